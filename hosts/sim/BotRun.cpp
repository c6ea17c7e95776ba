/*
 * Plays one level from start to end with the bot and turns the outcome into text. playLevelOnce
 * loops over settling, accounting for the last swap, checking the board, looking for a dialog that
 * ends the level and making one more swap; once the session is open, every way out goes through
 * its finish step. The list of swaps it leaves is what scenarioOfRun turns into a replay.
 * toJsonLine and fromJsonLine carry a result between processes through one shared table of outcome
 * names, without the swaps or the end snapshot.
 */
#include "hosts/sim/BotRun.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Json.h"
#include "game/board/GameScene.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/services/GameConfig.h"
#include "game/shell/Popup.h"
#include "hosts/sim/Bot.h"
#include "hosts/sim/Scenario.h"
#include "hosts/sim/Snapshot.h"

namespace pebbleton::sim {
namespace {

using Outcome = BotRunResult::Outcome;

/// Swaps a run may make in all: refused swaps included, far more than any level's moves.
constexpr int kMostSwaps = 5000;

// Read in both directions: nameOf looks up the word, fromJsonLine the value. An outcome without a
// row here would be written as "?", which fromJsonLine then rejects.
constexpr std::pair<Outcome, const char*> kOutcomeNames[] = {
    {Outcome::Won, "won"}, {Outcome::Lost, "lost"}, {Outcome::Stuck, "stuck"},
    {Outcome::Broken, "broken"}, {Outcome::Failed, "failed"}, {Outcome::Stopped, "stopped"},
    {Outcome::TimedOut, "timedOut"},
};

template <class T>
bool isOnTop(const std::vector<Popup*>& dialogs) {
    // The empty test has to come first, since back() on an empty vector is undefined. The last
    // entry counts as the dialog on top.
    return !dialogs.empty() && dynamic_cast<T*>(dialogs.back()) != nullptr;
}

}  // namespace

const char* BotRunResult::nameOf(Outcome outcome) {
    for (const auto& [value, name] : kOutcomeNames)
        if (value == outcome) return name;
    return "?";
}

std::string BotRunResult::toJsonLine() const {
    pe::JsonDocument line(rapidjson::kObjectType);
    auto& allocator = line.GetAllocator();
    line.AddMember("level", level, allocator);
    line.AddMember("seed", seed, allocator);
    // StringRef keeps the pointer without copying, which works because the names are string
    // literals. The detail below belongs to the result, so it is copied into the document instead.
    line.AddMember("outcome", rapidjson::StringRef(nameOf(outcome)), allocator);
    line.AddMember("moves", movesUsed, allocator);
    line.AddMember("score", score, allocator);
    line.AddMember("stars", stars, allocator);
    // 100 frames are 1.6666... seconds and are written as 1.667. The exact frame count goes beside
    // it, and fromJsonLine rebuilds the time from that count.
    line.AddMember("time", std::round(static_cast<double>(frames) / 60.0 * 1000.0) / 1000.0, allocator);
    line.AddMember("frames", static_cast<int64_t>(frames), allocator);
    if (goalsMetOnMove >= 0) {
        line.AddMember("goalsMetOnMove", goalsMetOnMove, allocator);
    } else {
        line.AddMember("goalsMetOnMove", pe::JsonValue(rapidjson::kNullType), allocator);
    }
    if (outcome == Outcome::Stuck) line.AddMember("stuckAfterMove", stuckAfterMove, allocator);
    if (!detail.empty()) line.AddMember("detail", pe::JsonValue(detail.c_str(), allocator), allocator);
    return toJsonText(line);
}

// The outcome is matched before any other field is stored, so a false return leaves `result` as it
// was. Missing numbers fall back to defaults, with -1 for goalsMetOnMove because 0 means the goals
// were met before any move.
bool BotRunResult::fromJsonLine(const std::string& text, BotRunResult& result) {
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok() || !parsed.document.IsObject()) return false;
    const pe::JsonValue& line = parsed.document;
    const std::optional<std::string> outcome = pe::jsonString(line, "outcome");
    if (!outcome) return false;
    bool known = false;
    for (const auto& [value, name] : kOutcomeNames) {
        if (*outcome == name) {
            result.outcome = value;
            known = true;
        }
    }
    if (!known) return false;
    result.level = pe::jsonInt(line, "level").value_or(0);
    // Read as unsigned, since a seed such as 3000000000 does not fit a signed int.
    result.seed = line.HasMember("seed") && line["seed"].IsUint() ? line["seed"].GetUint() : 0;
    result.movesUsed = pe::jsonInt(line, "moves").value_or(0);
    result.score = pe::jsonInt(line, "score").value_or(0);
    result.stars = pe::jsonInt(line, "stars").value_or(0);
    result.frames = line.HasMember("frames") && line["frames"].IsInt64() ? line["frames"].GetInt64() : 0;
    result.virtualSeconds = static_cast<double>(result.frames) / 60.0;
    result.stuckAfterMove = pe::jsonInt(line, "stuckAfterMove").value_or(0);
    result.goalsMetOnMove = pe::jsonInt(line, "goalsMetOnMove").value_or(-1);
    result.detail = pe::jsonString(line, "detail").value_or("");
    return true;
}

BotRunResult playLevelOnce(const BotRunOptions& options) {
    BotRunResult result;
    result.level = options.level;
    result.seed = options.seed;

    SessionOptions sessionOptions;
    sessionOptions.level = options.level;
    sessionOptions.levelsFile = options.levelsFile;
    sessionOptions.levelObject = options.levelObject;
    sessionOptions.seed = options.seed;
    sessionOptions.moves = options.moves;
    sessionOptions.devResolution = options.devResolution;
    sessionOptions.verbose = options.verbose;
    sessionOptions.offscreen = options.offscreen;
    std::string error;
    std::unique_ptr<SimSession> session = SimSession::open(sessionOptions, error);
    if (!session) {
        result.outcome = Outcome::Failed;
        result.detail = error;
        return result;
    }

    Bot bot(options.seed);
    std::vector<BotMove> refused;  // swaps the game turned down on the board as it is
    int movesBefore = 0;
    int lowestMoves = 0;
    // Handed to settle to follow the counter while the board plays out. It keeps the lowest value
    // seen, so a counter that rises again later still shows that the swap cost a move. movesUsed
    // grows only after the settle, hence the 1 added here: with 4 moves used and the counter down
    // from 20 to 19, goals met now belong to move 5.
    const auto watchMoves = [&] {
        const GameScene* game = session->game();
        if (!game) return;
        lowestMoves = std::min(lowestMoves, game->getMoveCNT());
        // The move under way is counted once it has taken a move off the counter.
        if (result.goalsMetOnMove < 0 && game->goalsComplete)
            result.goalsMetOnMove = result.movesUsed + (lowestMoves < movesBefore ? 1 : 0);
    };
    // Everything is read while the session is still open, as it closes when playLevelOnce returns.
    // The snapshot is taken before atEnd runs, so nothing that callback does to the session shows
    // in it.
    const auto finish = [&](Outcome outcome, std::string detail = {}) {
        result.outcome = outcome;
        result.detail = std::move(detail);
        if (const GameScene* game = session->game()) result.score = game->getScoreCNT();
        if (outcome == Outcome::Won) result.stars = GameConfig::getInstance()->getLevelStar(options.level);
        result.frames = static_cast<long long>(session->driver().getFramesRun());
        result.virtualSeconds = session->time();
        if (options.snapshotAtEnd) {
            pe::JsonDocument document;
            result.endSnapshot = toJsonText(Snapshot::take(*session, "end", document.GetAllocator()));
        }
        if (options.atEnd) options.atEnd(*session);
        return result;
    };

    for (;;) {
        const bool rested = session->settle(options.stuckSeconds, watchMoves);
        // The first settle only brings the level to its opening rest, with no swap to account for.
        // This block stands before the stuck test so that a move which never came to rest is still
        // counted in stuckAfterMove.
        if (!result.swaps.empty()) {
            // The last swap counted when it took a move off the counter.
            if (lowestMoves < movesBefore) {
                ++result.movesUsed;
                // A counted move changes the board, so swaps turned down earlier may work now.
                refused.clear();
            } else {
                refused.push_back(BotMove{result.swaps.back().first, result.swaps.back().second});
            }
        }
        if (!rested) {
            result.stuckAfterMove = result.movesUsed;
            return finish(Outcome::Stuck, "no rest within " + std::to_string(int(options.stuckSeconds)) +
                                              " virtual seconds after move " + std::to_string(result.movesUsed));
        }
        GameScene* game = session->game();
        if (!game) return finish(Outcome::Broken, "the game scene left the screen (" + session->sceneName() + ")");
        if (const std::string broken = Bot::checkBoard(*game); !broken.empty()) return finish(Outcome::Broken, broken);

        const std::vector<Popup*> dialogs = session->dialogs();
        if (isOnTop<LevelSuccessDialog>(dialogs)) return finish(Outcome::Won);
        if (isOnTop<OutOfMovesDialog>(dialogs)) return finish(Outcome::Lost);
        if (!dialogs.empty()) {
            result.stuckAfterMove = result.movesUsed;
            return finish(Outcome::Stuck, "a dialog waits (" + SimSession::className(*dialogs.back()) + ")");
        }
        // Tested after the dialogs, so a level won or lost on exactly the last permitted move is
        // reported as such and not as stopped.
        if (options.stopAfterMoves >= 0 && result.movesUsed >= options.stopAfterMoves) return finish(Outcome::Stopped);
        if (static_cast<int>(result.swaps.size()) >= kMostSwaps) {
            result.stuckAfterMove = result.movesUsed;
            return finish(Outcome::Stuck, "no end after " + std::to_string(kMostSwaps) + " swaps");
        }

        std::vector<BotMove> moves = Bot::findMoves(*game);
        // A refused swap is recognised by its cells alone.
        for (BotMove& move : moves) {
            // The entries in `refused` have only their cells filled in, so BotMove's own
            // comparison, which also looks at preference, goal colour and row, would miss them.
            // One order of the cells is enough because findMoves always names the left or upper
            // cell first.
            for (const BotMove& no : refused)
                if (no.from == move.from && no.to == move.to) move.from = -1;
        }
        moves.erase(std::remove_if(moves.begin(), moves.end(), [](const BotMove& m) { return m.from < 0; }), moves.end());
        // The refused moves are already filtered out, hence the empty second list.
        const std::optional<BotMove> move = bot.choose(moves, {});
        if (!move) {
            result.stuckAfterMove = result.movesUsed;
            return finish(Outcome::Stuck, "the bot finds no move the game accepts after move " +
                                              std::to_string(result.movesUsed));
        }
        // Both start from the counter before the swap, so that only a drop caused by this swap
        // makes lowestMoves smaller than movesBefore.
        movesBefore = lowestMoves = game->getMoveCNT();
        result.swaps.emplace_back(move->from, move->to);
        session->swap(move->from, move->to);
    }
}

std::string scenarioOfRun(const BotRunOptions& options, const BotRunResult& result) {
    pe::JsonDocument scenario(rapidjson::kObjectType);
    auto& allocator = scenario.GetAllocator();
    scenario.AddMember("level", options.level, allocator);
    if (!options.levelsFile.empty()) scenario.AddMember("levels", pe::JsonValue(options.levelsFile.c_str(), allocator), allocator);
    scenario.AddMember("seed", options.seed, allocator);
    if (options.moves > 0) scenario.AddMember("moves", options.moves, allocator);
    scenario.AddMember("devResolution", options.devResolution, allocator);
    pe::JsonValue steps(rapidjson::kArrayType);
    const auto settle = [&] {
        pe::JsonValue step(rapidjson::kObjectType);
        step.AddMember("settle", options.stuckSeconds, allocator);
        steps.PushBack(step, allocator);
    };
    // Mirrors the loop of playLevelOnce, which settles before its first swap and after each one:
    // two swaps give settle, swap, settle, swap, settle, dump. Refused swaps are replayed too, as
    // they also took up frames in the run.
    settle();
    for (const auto& [from, to] : result.swaps) {
        pe::JsonValue cells(rapidjson::kArrayType);
        cells.PushBack(from, allocator).PushBack(to, allocator);
        pe::JsonValue step(rapidjson::kObjectType);
        step.AddMember("swap", cells, allocator);
        steps.PushBack(step, allocator);
        settle();
    }
    pe::JsonValue dump(rapidjson::kObjectType);
    dump.AddMember("dump", "end", allocator);
    steps.PushBack(dump, allocator);
    scenario.AddMember("steps", steps, allocator);
    return toJsonText(scenario);
}

}  // namespace pebbleton::sim
