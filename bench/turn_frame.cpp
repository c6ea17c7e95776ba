// The turn engine's costs on a 9 x 9 starter level (level 4), headless at the fixed step:
// the frame procedure at rest and while a cascade plays, the cascade search of a full board,
// and a whole level played to its end by the move finder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "engine/app/HeadlessDriver.h"
#include "engine/scene/Director.h"
#include "game/board/GameScene.h"
#include "game/board/TurnBot.h"
#include "game/level/LevelManager.h"
#include "game/support/GameTestSupport.h"

namespace {

using gametest::GameHarness;

constexpr int kNineByNineLevel = 4;
constexpr float kDt = pe::HeadlessDriver::kFrameDelta;

/// A fresh engine running level `number`, its start dialog taken away; null if it cannot open.
GameScene* openLevel(int number) {
    GameHarness::restartEngine("bench");
    pe::Director::getInstance().setRenderer(nullptr);
    GameHarness::installRecordingAudio();
    GameHarness::freshProfile();
    std::srand(1);
    if (!LevelManager::getInstance()->setCurrentLevel(number)) return nullptr;
    GameScene* game = GameHarness::runGameScene();
    if (game) GameHarness::removeDialogs(*game);
    return game;
}

/// Frames until the game waits for the player (at most `limit`); whether it did.
bool runToRest(GameScene& game, int limit = 60 * 30) {
    for (int i = 0; i < limit; ++i) {
        pe::Director::getInstance().mainLoop(kDt);
        if (game.isWaitingForPlayer()) return true;
    }
    return false;
}

void BM_FrameProcedureAtRest(benchmark::State& state) {
    GameScene* game = openLevel(kNineByNineLevel);
    if (!game || !runToRest(*game)) {
        state.SkipWithError("level 4 did not open or come to rest");
        return;
    }
    for (auto _ : state) game->update(kDt);
    pe::Director::getInstance().reset();
}
BENCHMARK(BM_FrameProcedureAtRest)->Unit(benchmark::kMicrosecond);

/// The frame procedure alone, timed in every frame of play (swaps, clears, falls, refills and
/// cascades); the rest of each frame (actions, timers) runs untimed.
void BM_FrameProcedureDuringCascade(benchmark::State& state) {
    GameScene* game = openLevel(kNineByNineLevel);
    if (!game || !runToRest(*game)) {
        state.SkipWithError("level 4 did not open or come to rest");
        return;
    }
    game->unscheduleUpdate();  // the benchmark calls the frame procedure itself
    pe::Director& director = pe::Director::getInstance();
    long busyFrames = 0;
    for (auto _ : state) {
        if (game->completionShown || game->outOfMovesShown) {
            game = openLevel(kNineByNineLevel);
            game->unscheduleUpdate();
        }
        if (game->isWaitingForPlayer()) {
            const auto [a, b] = findTurnMove(*game);
            if (a >= 0) GameHarness::touchSwap(*game, a, b);
        }
        director.mainLoop(kDt);
        const auto start = std::chrono::steady_clock::now();
        game->update(kDt);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++busyFrames;
    }
    state.counters["frames"] = double(busyFrames);
    director.reset();
}
BENCHMARK(BM_FrameProcedureDuringCascade)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// The whole headless frame (input, actions, frame procedure, timers) while the turn plays.
void BM_HeadlessFrameDuringPlay(benchmark::State& state) {
    GameScene* game = openLevel(kNineByNineLevel);
    if (!game || !runToRest(*game)) {
        state.SkipWithError("level 4 did not open or come to rest");
        return;
    }
    pe::Director& director = pe::Director::getInstance();
    for (auto _ : state) {
        if (game->completionShown || game->outOfMovesShown) {
            state.PauseTiming();
            game = openLevel(kNineByNineLevel);
            state.ResumeTiming();
        }
        if (game->isWaitingForPlayer()) {
            const auto [a, b] = findTurnMove(*game);
            if (a >= 0) GameHarness::touchSwap(*game, a, b);
        }
        director.mainLoop(kDt);
    }
    director.reset();
}
BENCHMARK(BM_HeadlessFrameDuringPlay)->Unit(benchmark::kMicrosecond);

/// The cascade search of a full 9 x 9 board at rest (no run on it, so nothing changes).
void BM_CascadeSearchFullBoard(benchmark::State& state) {
    GameScene* game = openLevel(kNineByNineLevel);
    if (!game || !runToRest(*game)) {
        state.SkipWithError("level 4 did not open or come to rest");
        return;
    }
    for (auto _ : state) {
        game->checkDelCoinAll_2(0.1f);
        benchmark::DoNotOptimize(game->cascadeMatchCount);
    }
    state.counters["matches"] = double(game->cascadeMatchCount);
    pe::Director::getInstance().reset();
}
BENCHMARK(BM_CascadeSearchFullBoard)->Unit(benchmark::kMicrosecond);

/// Level 4 from its start to its end (won, or out of moves) at the fixed step, the move finder
/// playing whenever the game waits; reports how much faster than real time that runs.
void BM_LevelPlayedToItsEnd(benchmark::State& state) {
    double virtualSeconds = 0, wallSeconds = 0;
    long levels = 0, won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameScene* game = openLevel(kNineByNineLevel);
        state.ResumeTiming();
        if (!game) {
            state.SkipWithError("level 4 did not open");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        pe::Director& director = pe::Director::getInstance();
        while (!game->completionShown && !game->outOfMovesShown && frames < 60 * 900) {
            director.mainLoop(kDt);
            ++frames;
            if (game->isWaitingForPlayer()) {
                const auto [a, b] = findTurnMove(*game);
                if (a >= 0) GameHarness::touchSwap(*game, a, b);
            }
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        virtualSeconds += frames * double(kDt);
        ++levels;
        won += game->completionShown ? 1 : 0;
    }
    state.counters["virtual_s_per_level"] = virtualSeconds / double(levels);
    state.counters["x_real_time"] = wallSeconds > 0 ? virtualSeconds / wallSeconds : 0;
    state.counters["won"] = double(won) / double(levels);
    pe::Director::getInstance().reset();
}
BENCHMARK(BM_LevelPlayedToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace
