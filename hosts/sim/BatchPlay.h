#pragma once
// Many bot runs of one level, each in a process of its own: run i plays with seed S + i, at most
// J processes at a time. Results come back through pipes as JSON lines and are handed over in
// run order, so the output does not depend on J or on which process finishes first. A process
// that dies (a crash, a signal) is a failed run naming the signal; one that takes longer than
// its real-time limit is stopped and reported as timed out.
//
// Before the first process starts, the parent opens the level once and closes it again, so that
// the content caches (decoded pictures, parsed layouts and animations, rendered label text) are
// filled once and every run starts from the same warm copy instead of decoding everything
// again. Caches hold content only; every run still starts the game from scratch.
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
