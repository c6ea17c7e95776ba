#pragma once
// Many bot runs of one level in worker processes: run i plays with seed S + i, at most J
// workers at a time, each playing the runs it is given one after another (every run starts the
// game from scratch: engine, game and random generator are reset between runs, so a run gives
// the same result in a used worker as in a fresh process). Results come back through pipes as
// JSON lines and are handed over in run order, so the output depends neither on J nor on which
// worker finishes first. A run whose process dies (a crash, a signal) or that takes longer than
// its real-time limit (the process is stopped) costs only that run: a run lost in a worker that
// had played other runs is played again in a fresh process, and if it fails there too it is
// reported as failed (naming the signal) or timed out, with its seed.
//
// Before the first worker starts, the parent reads the level's object from its file once,
// decodes every picture of the content folder and plays the first run once itself (making the
// end dialogs it did not reach), so that the
// content caches (decoded pictures, parsed layouts and animations, rendered label text) are
// filled once and every worker starts from the same warm copy. Caches hold content only.
#include <functional>
#include <string>
#include <vector>

#include "hosts/sim/BotRun.h"

namespace pebbleton::sim {

struct BatchOptions {
    BotRunOptions run;  // the level, the level file, the stuck limit ...; the seed is the first
    int runs = 1;
    int jobs = 1;
    /// A folder to write each run's scenario into ("level-N-seed-S.json"); empty: none.
    std::string recordFolder;
    /// Write only the runs that did not win.
    bool recordFailuresOnly = false;
    /// Fill the content caches in the parent first (see above).
    bool warmCaches = true;
    /// Every run in a fresh process of its own (forked from the warm parent) instead of workers
    /// playing many runs each.
    bool freshProcessPerRun = false;
    /// Real seconds a run may take before its process is stopped and the run reported as timed
    /// out (a run caught in a loop inside one frame never comes back to the stuck check).
    double wallSeconds = 60.0;
    /// Called in the run's process just before the run plays, with its seed (tests use it to
    /// make a run crash or hang on purpose).
    std::function<void(unsigned seed)> beforeRun;
};

/// Runs the batch; `onResult(index, result)` is called in run order as results arrive.
/// False, with `error`, when processes cannot be made.
bool runBatch(const BatchOptions& options, const std::function<void(int, const BotRunResult&)>& onResult,
              std::string& error, const std::function<void(int done, int total)>& onProgress = {});

/// The record file of a run in `folder`.
std::string recordPathOf(const std::string& folder, int level, unsigned seed);

/// A share with its 95% Wilson score interval.
struct Proportion {
    double rate = 0.0, low = 0.0, high = 0.0;
    static Proportion of(int hits, int trials);
};

}  // namespace pebbleton::sim
