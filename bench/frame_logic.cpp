// The whole frame except drawing (Director::mainLoop with no renderer: input, actions, the frame
// procedure, timers, the autorelease pool) on a 9 x 9 board, frame by frame through whole levels
// the move finder plays: swaps, special pieces, effects, falls, refills and cascades.
//
// The same seed plays the same frames, so each repeat times the same frame sequence; a frame's
// figure is the fastest of its repeats (what the code costs, without the machine's noise). The
// benchmark reports the worst and the median of those figures, the frames over 10 us, and the
// frame where the worst one falls. The frame that opens the out-of-moves dialog builds the
// dialog from its layout file, a screen change rather than play: it is reported on its own
// (dialog_us), outside the other figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/app/HeadlessDriver.h"
#include "engine/scene/Director.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/board/TurnBot.h"
#include "game/level/LevelManager.h"
#include "game/support/GameTestSupport.h"

namespace {

using gametest::GameHarness;

constexpr float kDt = pe::HeadlessDriver::kFrameDelta;
constexpr int kRepeats = 25;  // on a shared machine fewer repeats leave single frames noisy
constexpr int kFrameLimit = 60 * 600;

/// A fresh engine running level `number` with seed `seed`, its start dialog taken away.
GameScene* openLevel(int number, unsigned seed) {
    GameHarness::restartEngine("bench");
    pe::Director::getInstance().setRenderer(nullptr);
    GameHarness::installRecordingAudio();
    GameHarness::freshProfile();
    std::srand(seed);
    if (!LevelManager::getInstance()->setCurrentLevel(number)) return nullptr;
    GameScene* game = GameHarness::runGameScene();
    if (game) GameHarness::removeDialogs(*game);
    return game;
}

/// Plays level `number` with `seed` to its end (or the frame limit), timing every frame; the
/// times in microseconds, frame by frame. `dialogFrame` is the frame that opened the
/// out-of-moves dialog, or -1.
std::vector<double> timePlay(int number, unsigned seed, int& dialogFrame) {
    std::vector<double> times;
    dialogFrame = -1;
    GameScene* game = openLevel(number, seed);
    if (!game) return times;
    times.reserve(kFrameLimit);
    pe::Director& director = pe::Director::getInstance();
    while (!game->completionShown && !game->outOfMovesShown && int(times.size()) < kFrameLimit) {
        if (game->isWaitingForPlayer()) {
            const auto [a, b] = findTurnMove(*game);
            if (a >= 0) GameHarness::touchSwap(*game, a, b);
        }
        const auto start = std::chrono::steady_clock::now();
        director.mainLoop(kDt);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (game->outOfMovesShown) dialogFrame = int(times.size()) - 1;
    director.reset();
    return times;
}

/// Level `state.range(0)`, seeds 1 to `state.range(1)`: each play repeated, every frame's fastest
/// repeat taken, then the worst and the median over all frames of all plays.
void BM_FrameLogicWholeLevels(benchmark::State& state) {
    const int level = int(state.range(0));
    const int seeds = int(state.range(1));
    std::vector<double> fastest;  // every frame of every play, its fastest repeat
    std::vector<int> frameSeed, frameIndex;
    double dialog = 0;  // the slowest frame that opened a dialog
    for (auto _ : state) {
        fastest.clear();
        frameSeed.clear();
        frameIndex.clear();
        for (int seed = 1; seed <= seeds; ++seed) {
            int dialogFrame = -1, repeatDialogFrame = -1;
            std::vector<double> best = timePlay(level, unsigned(seed), dialogFrame);
            if (best.empty()) {
                state.SkipWithError("the level did not open");
                return;
            }
            for (int r = 1; r < kRepeats; ++r) {
                const std::vector<double> again = timePlay(level, unsigned(seed), repeatDialogFrame);
                if (again.size() != best.size()) {
                    state.SkipWithError("a repeat played a different number of frames");
                    return;
                }
                for (size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], again[i]);
            }
            for (size_t i = 0; i < best.size(); ++i) {
                if (int(i) == dialogFrame) {
                    dialog = std::max(dialog, best[i]);
                    continue;
                }
                fastest.push_back(best[i]);
                frameSeed.push_back(seed);
                frameIndex.push_back(int(i));
            }
        }
    }
    const auto worst = std::max_element(fastest.begin(), fastest.end());
    std::vector<double> sorted = fastest;
    std::sort(sorted.begin(), sorted.end());
    const auto quantile = [&](double q) { return sorted[size_t(q * double(sorted.size() - 1))]; };
    state.counters["frames"] = double(fastest.size());
    state.counters["median_us"] = quantile(0.5);
    state.counters["p99_us"] = quantile(0.99);
    state.counters["worst_us"] = *worst;
    state.counters["worst_seed"] = frameSeed[size_t(worst - fastest.begin())];
    state.counters["worst_frame"] = frameIndex[size_t(worst - fastest.begin())];
    state.counters["dialog_us"] = dialog;
    state.counters["over_10us"] = double(std::count_if(fastest.begin(), fastest.end(), [](double t) { return t > 10.0; }));
}
// Level 4: a 9 x 9 board of plain pieces the move finder clears with special pieces first, so
// its plays are full of effects and cascades.
BENCHMARK(BM_FrameLogicWholeLevels)->Args({4, 3})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/// One whole frame at rest on level 4 after `state.range(0)` moves of the move finder (their
/// finished effects still on the board), waiting for the player's next move.
void BM_FrameLogicAtRest(benchmark::State& state) {
    GameScene* game = openLevel(4, 1);
    pe::Director& director = pe::Director::getInstance();
    const auto rest = [&] {
        for (int i = 0; i < 60 * 60; ++i) {
            director.mainLoop(kDt);
            if (game->isWaitingForPlayer()) return true;
        }
        return false;
    };
    bool ready = game && rest();
    for (int move = 0; ready && move < int(state.range(0)); ++move) {
        const auto [a, b] = findTurnMove(*game);
        if (a < 0) break;
        GameHarness::touchSwap(*game, a, b);
        ready = rest();
    }
    if (!ready) {
        state.SkipWithError("level 4 did not come to rest");
        return;
    }
    for (auto _ : state) director.mainLoop(kDt);
    director.reset();
}
BENCHMARK(BM_FrameLogicAtRest)->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// The butterfly's search for a target elsewhere when no piece qualifies: the whole run of
/// random draws the rules allow (50001), the longest piece of work a frame can be given.
void BM_ButterflyTargetSearchExhausted(benchmark::State& state) {
    GameScene* game = openLevel(4, 1);
    if (!game) {
        state.SkipWithError("level 4 did not open");
        return;
    }
    // No piece at rest: none qualifies, so every draw is made.
    for (GameCoin* piece : game->coinList) piece->setState(tile::state::kMoving);
    for (auto _ : state) benchmark::DoNotOptimize(game->getOtherTarforButterfly());
    for (GameCoin* piece : game->coinList) piece->setState(tile::state::kResting);
    pe::Director::getInstance().reset();
}
BENCHMARK(BM_ButterflyTargetSearchExhausted)->Unit(benchmark::kMicrosecond);

}  // namespace
