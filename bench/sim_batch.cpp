// Batch play as `pebbleton-sim play` does it, timed on the wall clock from the call to the last
// result (the parent's warm-up and the workers' start included):
//   BM_OneJob        one worker plays a 30-move level (level 7) 200 times: virtual seconds
//                    played per real second (`play --jobs 1`);
//   BM_ThousandPlays 1000 plays of the same level on 12 workers: the seconds it takes.
// Both also run with a fresh process per run (`--fresh-processes`) for comparison.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <chrono>

#include "hosts/sim/BatchPlay.h"

namespace {

constexpr int kThirtyMoveLevel = 7;

/// CPU seconds of the waited-for worker processes so far.
double workerCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// CPU seconds of this process so far (the parent's warm-up).
double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measured {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;  // the workers' and the parent's

    double virtualSeconds = 0.0;
    long long troubled = 0;
};

Measured playBatch(int runs, int jobs, bool fresh, benchmark::State& state) {
    pebbleton::sim::BatchOptions options;
    options.run.level = kThirtyMoveLevel;
    options.runs = runs;
    options.jobs = jobs;
    options.freshProcessPerRun = fresh;
    Measured measured;
    long long frames = 0;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    const double cpuBefore = workerCpuSeconds() + ownCpuSeconds();
    const bool ok = pebbleton::sim::runBatch(
        options,
        [&](int, const pebbleton::sim::BotRunResult& run) {
            using Outcome = pebbleton::sim::BotRunResult::Outcome;
            frames += run.frames;
            if (run.outcome != Outcome::Won && run.outcome != Outcome::Lost) ++measured.troubled;
        },
        error);
    measured.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    measured.cpuSeconds = workerCpuSeconds() + ownCpuSeconds() - cpuBefore;
    measured.virtualSeconds = double(frames) / 60.0;
    if (!ok) state.SkipWithError(error.c_str());
    return measured;
}

void BM_OneJob(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    Measured all;
    for (auto _ : state) {
        const Measured m = playBatch(200, 1, fresh, state);
        all.wallSeconds += m.wallSeconds;
        all.virtualSeconds += m.virtualSeconds;
        all.cpuSeconds += m.cpuSeconds;
        all.troubled += m.troubled;
    }
    state.counters["virtual_to_real"] = all.wallSeconds > 0 ? all.virtualSeconds / all.wallSeconds : 0.0;
    // The same per CPU second: what one idle core gives, whatever else the machine is doing.
    state.counters["virtual_to_cpu"] = all.cpuSeconds > 0 ? all.virtualSeconds / all.cpuSeconds : 0.0;
    state.counters["stuck_or_broken"] = double(all.troubled);
    state.SetLabel(fresh ? "fresh process per run" : "workers");
}

void BM_ThousandPlays(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    double seconds = 0.0, cpu = 0.0;
    long long troubled = 0;
    for (auto _ : state) {
        const Measured m = playBatch(1000, 12, fresh, state);
        seconds += m.wallSeconds;
        cpu += m.cpuSeconds;
        troubled += m.troubled;
        state.SetIterationTime(m.wallSeconds);
    }
    state.counters["seconds"] = seconds / double(state.iterations());
    // CPU seconds of all processes: divided by 12 it is what 12 idle cores would take.
    state.counters["cpu_seconds"] = cpu / double(state.iterations());
    state.counters["stuck_or_broken"] = double(troubled);
    state.SetLabel(fresh ? "fresh process per run" : "workers");
}

}  // namespace

BENCHMARK(BM_OneJob)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ThousandPlays)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
