// The soak: the bot plays every starter level many times, each run in a process of its own.
// Every run checks the board invariant whenever the board rests (a broken board ends the run),
// and no run may be stuck. The win rates are printed for the record; the larger soak with its
// speed figures is bench/sim_soak.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "hosts/sim/BatchPlay.h"

namespace {

// The hand-made first ten, the ten that bring in the blockers, the ten that start with special
// pieces to combine, the six whose blockers spread or climb at the end of a move, and the four with
// conveyor belts.
constexpr int kStarterLevels = 40;
constexpr int kRunsPerLevel = 10;

TEST(SoakTest, StarterLevelsPlayWithoutStuckRunsOrBrokenBoards) {
    for (int level = 1; level <= kStarterLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        pebbleton::sim::BatchOptions options;
        options.run.level = level;
        options.run.seed = 1;
        options.runs = kRunsPerLevel;
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        int won = 0;
        std::string error;
        ASSERT_TRUE(pebbleton::sim::runBatch(
            options,
            [&](int, const pebbleton::sim::BotRunResult& run) {
                using Outcome = pebbleton::sim::BotRunResult::Outcome;
                EXPECT_TRUE(run.outcome == Outcome::Won || run.outcome == Outcome::Lost)
                    << run.toJsonLine() << "\n  to look at it: pebbleton-sim play --level " << run.level << " --seed "
                    << run.seed << " --runs 1 --record DIR, then pebbleton-sim scenario DIR/level-" << run.level
                    << "-seed-" << run.seed << ".json";
                if (run.outcome == Outcome::Won) ++won;
            },
            error))
            << error;
        std::printf("level %d: won %d of %d\n", level, won, kRunsPerLevel);
    }
}

}  // namespace
