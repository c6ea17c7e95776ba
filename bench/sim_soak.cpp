// The large soak: the bot plays every starter level many times in worker processes, as
// `pebbleton-sim play` does. Reports plays a second per core (plays per CPU second of the
// worker processes), plays a second on the whole machine, and how much faster than real time the
// game runs (virtual seconds played per CPU second, and per wall-clock second). Runs that were
// stuck or broke their board are counted too; the CI soak (tests/hosts/sim) fails on them.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hosts/sim/BatchPlay.h"

namespace {

constexpr int kStarterLevels = 30;

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_SoakStarterLevels(benchmark::State& state) {
    const int runsPerLevel = static_cast<int>(state.range(0));
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    long long plays = 0, frames = 0, troubled = 0, won = 0;
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        const double cpuBefore = childCpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        for (int level = 1; level <= kStarterLevels; ++level) {
            pebbleton::sim::BatchOptions options;
            options.run.level = level;
            options.runs = runsPerLevel;
            options.jobs = jobs;
            std::string error;
            const bool ok = pebbleton::sim::runBatch(
                options,
                [&](int, const pebbleton::sim::BotRunResult& run) {
                    using Outcome = pebbleton::sim::BotRunResult::Outcome;
                    ++plays;
                    frames += run.frames;
                    if (run.outcome == Outcome::Won) ++won;
                    if (run.outcome != Outcome::Won && run.outcome != Outcome::Lost) ++troubled;
                },
                error);
            if (!ok) state.SkipWithError(error.c_str());
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        cpu += childCpuSeconds() - cpuBefore;
    }
    const double virtualSeconds = double(frames) / 60.0;
    state.counters["plays"] = double(plays);
    state.counters["jobs"] = jobs;
    state.counters["plays_per_s_per_core"] = cpu > 0 ? double(plays) / cpu : 0.0;
    state.counters["plays_per_s"] = wall > 0 ? double(plays) / wall : 0.0;
    state.counters["virtual_to_real_per_core"] = cpu > 0 ? virtualSeconds / cpu : 0.0;
    state.counters["virtual_to_real"] = wall > 0 ? virtualSeconds / wall : 0.0;
    state.counters["win_rate"] = plays > 0 ? double(won) / double(plays) : 0.0;
    state.counters["stuck_or_broken"] = double(troubled);
}

}  // namespace

// 40 runs of each of the 30 starter levels: 1200 plays.
BENCHMARK(BM_SoakStarterLevels)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
