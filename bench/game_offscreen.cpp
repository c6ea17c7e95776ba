// A level's frame drawn by the software renderer into a 720 x 1280 offscreen picture, for boards
// of 5 x 5 to 9 x 9 cells: the move finder plays, and each frame's drawing alone is timed (the
// game's own frame runs untimed beforehand). Counters: the median, 90th percentile and worst
// frame in milliseconds over all frames drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "game/board/GameScene.h"
#include "game/board/TurnBot.h"
#include "game/level/LevelManager.h"
#include "game/support/GameTestSupport.h"

namespace {

using gametest::GameHarness;

constexpr float kDt = 0.016666668f;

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

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

/// Arguments: the level and its board's width (for the report).
void BM_OffscreenLevelFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    GameScene* game = openLevel(level);
    if (!game) {
        state.SkipWithError("the level did not open");
        return;
    }
    pe::Director& director = pe::Director::getInstance();
    pe::OffscreenRenderer renderer(720, 1280, director.getView());
    if (!renderer.isValid()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        if (game->completionShown || game->outOfMovesShown) game = openLevel(level);
        if (game->isWaitingForPlayer()) {
            const auto [a, b] = findTurnMove(*game);
            if (a >= 0) GameHarness::touchSwap(*game, a, b);
        }
        director.mainLoop(kDt);
        const auto start = std::chrono::steady_clock::now();
        renderer.clear(pe::Color4B(0, 0, 0, 255));
        director.drawScene(renderer);
        benchmark::DoNotOptimize(renderer.getSurface());  // flushes the queued drawing
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000.0);
    }
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["p90_ms"] = percentile(frames, 0.9);
    state.counters["worst_ms"] = percentile(frames, 1.0);
    state.counters["board"] = double(state.range(1));
    const auto& stats = renderer.getStats();
    const double drawn = double(frames.size());
    state.counters["copies"] = double(stats.copies + stats.flippedCopies) / drawn;
    state.counters["rotated"] = double(stats.rotatedCopies) / drawn;
    state.counters["triangles"] = double(stats.geometry + stats.geometryFills) / drawn;
    state.counters["fills"] = double(stats.rectFills) / drawn;
    director.reset();
}
// Levels 8 (5 x 5), 1 (6 x 6), 2 (8 x 8), 4 (9 x 9); 600 frames: ten seconds of play.
BENCHMARK(BM_OffscreenLevelFrame)
    ->Args({8, 5})->Args({1, 6})->Args({2, 8})->Args({4, 9})
    ->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
