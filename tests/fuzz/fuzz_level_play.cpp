// A whole level played by the bot for a few moves: the input is a level file and the bot plays
// its first level. The game refuses the level at load, or plays it: after each move the board
// comes back to rest and holds its invariant (Bot::checkBoard: one piece per cell, each of the
// tile catalogue).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/BotRun.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

/// Moves the bot plays; the run stops at the first rest after them.
constexpr int kMoves = 3;
/// Virtual seconds the game has to come back to rest after a move: the bot's own limit (a level
/// won early spends its moves left on a long bonus).
constexpr double kStuckSeconds = pebbleton::sim::SimSession::kStuckSeconds;

using pebbleton::sim::BotRunResult;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pe::LogCapture quiet;
    const std::string file = fuzz::writeInput("levels.json", text);
    if (!LevelManager::levelFromText(1, file, text)) return 0;

    pebbleton::sim::BotRunOptions options;
    options.levelsFile = file;
    options.stuckSeconds = kStuckSeconds;
    options.stopAfterMoves = kMoves;
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    switch (run.outcome) {
    case BotRunResult::Outcome::Won:
    case BotRunResult::Outcome::Lost:
    case BotRunResult::Outcome::Stopped:
        break;
    default:
        fuzz::fail(std::string("the level loads but the run ended ") + BotRunResult::nameOf(run.outcome) + ": " +
                   run.detail);
    }
    return 0;
}
