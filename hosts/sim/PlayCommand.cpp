// play: the bot plays a level many times, each run in its own process, and sums the runs up.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/BatchPlay.h"
#include "hosts/sim/Scenario.h"
#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {
namespace {

// Parses the play options into one BatchOptions, then calls runBatch once per level and tallies
// the results that its callback receives. Checks that involve several options wait until the whole
// line is read, so options may come in any order. Each result is added to a Tally for its level,
// printed on stdout when that level is done, and to a second Tally over all levels, which supplies
// the closing stderr lines and the exit code. Progress and elapsed time stay on stderr.
constexpr const char* kHelp = R"(usage: pebbleton-sim play --level N [OPTIONS]

The bot plays level N: it waits until the game waits for the player, then swaps two pieces
through the touch handlers (touch a piece, move into its neighbour, let go), choosing among the
moves the game counts as possible: special pieces first, then runs of a colour a goal still
needs, then lower rows. It never buys moves: a run ends won (the success dialog) or lost (the
out-of-moves dialog). A run that does not come back to rest within 120 virtual seconds after a
move is stuck; one that takes more than 60 real seconds is stopped and reported as timed out.
Run i plays with seed S + i; worker processes play the runs one after another, each run
starting the game from scratch, so the output is the same for the same command, whatever the
number of jobs. A run whose worker crashes or hangs is played again in a fresh process; if it
fails there too it is reported with its seed and the batch goes on.

Each JSON line names the move on which the run met the level's goals ("goalsMetOnMove", null
when it never did). With --moves M every run has M moves; the win rate for a budget of M' <= M
moves is then about the share of runs whose goals were met on move M' or earlier (the runs are
the same up to there but for the moves-left display).

options:
  --level N            the level to play (required); a range A-B or a list like 1,5,41-60
                       plays each level in turn, printing what one command per level would
  --runs K             how many runs (default 10)
  --jobs J             runs played at the same time (default: the number of processors)
  --seed S             seed of the first run (default 1); the last run's seed S + K - 1 must
                       not pass 4294967295
  --moves M            play the level with M moves (1 to 999) instead of its file's count
  --fresh-processes    play every run in a fresh process of its own (slower; the same output)
  --json               one JSON line per run, then one summary line
  --record DIR         write each run as a scenario file DIR/level-N-seed-S.json that
                       'pebbleton-sim scenario' replays exactly
  --record-failures    with --record: only the runs that were not won
  --levels FILE        a level file in place of the shipped ones (level N is its element
                       (N - 1) mod 100)
  --stuck-seconds T    the stuck limit in virtual seconds (default 120)
  --wall-seconds T     the real-time limit of one run in seconds (default 60)
  --assets DIR         read the content from DIR
  --verbose            pass the game's informational log lines to stderr
)";

// Running sums over runs; add() raises runs and one outcome counter per result, so the outcome
// counters add up to runs. The totals are long long because a million runs scoring 5,000 each
// already pass the range of a 32-bit int.
struct Tally {
    int runs = 0, won = 0, lost = 0, stuck = 0, broken = 0, failed = 0, timedOut = 0;
    long long movesAll = 0, movesWon = 0, scoreAll = 0, scoreWon = 0, frames = 0;
    // Indexed by star count. Won runs without a star go to index 0, which the summaries do not
    // print, though those runs still count in the average per won run.
    int stars[4] = {0, 0, 0, 0};
    std::vector<BotRunResult> troubled;  // stuck, broken and failed runs

    void add(const BotRunResult& r) {
        ++runs;
        movesAll += r.movesUsed;
        scoreAll += r.score;
        frames += r.frames;
        switch (r.outcome) {
            case BotRunResult::Outcome::Won:
                ++won;
                movesWon += r.movesUsed;
                scoreWon += r.score;
                // The clamp keeps the index inside the array: 5 stars would count as 3, and a
                // negative number as 0.
                ++stars[std::clamp(r.stars, 0, 3)];
                return;
            case BotRunResult::Outcome::Lost:
            // A stopped run counts as lost, so it is not listed as trouble and does not affect the
            // exit code.
            case BotRunResult::Outcome::Stopped: ++lost; return;
            case BotRunResult::Outcome::Stuck: ++stuck; break;
            case BotRunResult::Outcome::Broken: ++broken; break;
            case BotRunResult::Outcome::Failed: ++failed; break;
            case BotRunResult::Outcome::TimedOut: ++timedOut; break;
        }
        // Reached by the outcomes that break out of the switch, timed-out runs included; won and
        // lost runs have returned by now. The whole result is kept because describeTrouble needs
        // its seed and detail.
        troubled.push_back(r);
    }
};

// A count of 0 gives 0.0 instead of a division by zero, as for the averages per won run when
// nothing was won.
double mean(long long total, int count) { return count > 0 ? double(total) / count : 0.0; }

// Builds "OUTCOME: level 12, seed 7: DETAIL"; a stuck run gets ", after move 5" behind the seed.
std::string describeTrouble(const BotRunResult& r) {
    std::string text = std::string(BotRunResult::nameOf(r.outcome)) + ": level " + std::to_string(r.level) + ", seed " +
                       std::to_string(r.seed);
    if (r.outcome == BotRunResult::Outcome::Stuck) text += ", after move " + std::to_string(r.stuckAfterMove);
    return text + ": " + r.detail;
}

void printSummary(const Tally& t, int level, unsigned firstSeed) {
    const Proportion rate = Proportion::of(t.won, t.runs);
    // The last seed is the first plus runs - 1, so 10 runs from seed 1 show "seeds 1 to 10". The
    // max keeps an empty tally from turning -1 into a huge unsigned number.
    std::printf("level %d: %d run%s, seeds %u to %u\n", level, t.runs, t.runs == 1 ? "" : "s", firstSeed,
                firstSeed + unsigned(std::max(0, t.runs - 1)));
    std::printf("  won %d, lost %d, stuck %d, broken %d, failed %d", t.won, t.lost, t.stuck, t.broken, t.failed);
    if (t.timedOut > 0) std::printf(", timed out %d", t.timedOut);
    std::printf("\n");
    // The rate and its bounds are fractions, scaled to percent here but not in the JSON summary:
    // 37.0% here is 0.3700 there.
    std::printf("  win rate %.1f%% (95%% interval %.1f%% to %.1f%%)\n", 100 * rate.rate, 100 * rate.low, 100 * rate.high);
    std::printf("  moves used: %.1f a run, %.1f a won run\n", mean(t.movesAll, t.runs), mean(t.movesWon, t.won));
    std::printf("  score: %.0f a run, %.0f a won run\n", mean(t.scoreAll, t.runs), mean(t.scoreWon, t.won));
    // The average weights each count by its stars: two runs with 1 star, one with 2 and one with 3
    // give 7 / 4 = 1.75.
    std::printf("  stars of won runs: 1 star %d, 2 stars %d, 3 stars %d (%.2f a won run)\n", t.stars[1], t.stars[2],
                t.stars[3], mean(t.stars[1] + 2LL * t.stars[2] + 3LL * t.stars[3], t.won));
    // Frames count as 60 to a virtual second, so a mean of 7200 frames prints as 120.0 s.
    std::printf("  virtual time: %.1f s a run\n", mean(t.frames, t.runs) / 60.0);
    for (const BotRunResult& r : t.troubled) std::printf("  %s\n", describeTrouble(r).c_str());
}

void printJsonSummary(const Tally& t, int level, unsigned firstSeed, int moves) {
    const Proportion rate = Proportion::of(t.won, t.runs);
    // Leaves both the inner and the outer object open so that the optional fields below can be
    // appended; the last printf closes them with "}}".
    std::printf("{\"summary\":{\"level\":%d,\"runs\":%d,\"firstSeed\":%u,\"won\":%d,\"lost\":%d,\"stuck\":%d,"
                "\"broken\":%d,\"failed\":%d,\"winRate\":%.4f,\"interval95\":[%.4f,%.4f],\"movesPerRun\":%.2f,"
                "\"movesPerWin\":%.2f,\"scorePerRun\":%.1f,\"scorePerWin\":%.1f,\"stars\":[%d,%d,%d],"
                "\"secondsPerRun\":%.2f",
                level, t.runs, firstSeed, t.won, t.lost, t.stuck, t.broken, t.failed, rate.rate, rate.low, rate.high,
                mean(t.movesAll, t.runs), mean(t.movesWon, t.won), mean(t.scoreAll, t.runs), mean(t.scoreWon, t.won),
                t.stars[1], t.stars[2], t.stars[3], mean(t.frames, t.runs) / 60.0);
    if (t.timedOut > 0) std::printf(",\"timedOut\":%d", t.timedOut);
    if (moves > 0) std::printf(",\"moveBudget\":%d", moves);
    std::printf("}}\n");
}

/// "[#######.............]  37/100" on one line of a terminal.
void drawProgress(int done, int total) {
    constexpr int kWidth = 30;
    // Integer division rounds down, so 37 of 100 runs fill 37 * 30 / 100 = 11 cells and the bar is
    // full only when done reaches total. A total of 0 shows a full bar and avoids dividing by
    // zero.
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    std::fprintf(stderr, "\r[%s%s] %d/%d runs", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(kWidth - filled), '.').c_str(), done, total);
    // Once the last run is in, the line is erased so that whatever is printed next starts on a
    // clean line.
    if (done == total) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

/// "12", "41-60" or a list of them, "1,5,41-60": the levels in the order given.
std::vector<int> levelsOf(const std::string& text) {
    const auto bad = [&] {
        return UsageError("--level: '" + text + "' is not a level from 1 to " + std::to_string(LevelManager::kLastLevel) +
                          ", a range A-B of them or a list of those separated by commas");
    };
    std::vector<int> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t dash = part.find('-');
        // Without a dash, substr(0, npos) takes the whole part, so "12" becomes the range 12 to
        // 12, while "41-60" splits into 41 and 60.
        const std::optional<long> first = parseInteger(part.substr(0, dash), 1, LevelManager::kLastLevel);
        const std::optional<long> last =
            dash == std::string::npos ? first : parseInteger(part.substr(dash + 1), 1, LevelManager::kLastLevel);
        // The empty checks must come before the comparison, which dereferences both values. A
        // backward range such as 60-41 is refused; 5-5 is a single level.
        if (!first || !last || *last < *first) throw bad();
        // Levels are neither sorted nor made unique: "1-3,2" gives 1, 2, 3, 2 and plays level 2
        // twice.
        for (long level = *first; level <= *last; ++level) levels.push_back(int(level));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return levels;
}

}  // namespace

// Bad arguments leave through UsageError before any run starts; a record folder that cannot be
// made or a failed batch returns 1.
int runPlay(ArgCursor& args) {
    BatchOptions options;
    options.runs = 10;
    // hardware_concurrency may return 0 when the number is unknown, so at least one job is
    // assumed.
    options.jobs = std::max(1u, std::thread::hardware_concurrency());
    bool json = false, levelGiven = false;
    std::vector<int> levels;
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--level") {
            // A repeated --level replaces the earlier list instead of adding to it.
            levels = levelsOf(args.valueOf(arg));
            levelGiven = true;
        } else if (arg == "--runs") {
            options.runs = int(args.integerOf(arg, 1, 1'000'000));
        } else if (arg == "--jobs") {
            options.jobs = int(args.integerOf(arg, 1, 1024));
        } else if (arg == "--seed") {
            options.run.seed = unsigned(args.integerOf(arg, 0, 4294967295L));
        } else if (arg == "--moves") {
            options.run.moves = int(args.integerOf(arg, 1, Scenario::kMostMoves));
        } else if (arg == "--wall-seconds") {
            options.wallSeconds = double(args.integerOf(arg, 1, 86400));
        } else if (arg == "--fresh-processes") {
            options.freshProcessPerRun = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--record") {
            options.recordFolder = args.valueOf(arg);
        } else if (arg == "--record-failures") {
            options.recordFailuresOnly = true;
        } else if (arg == "--levels") {
            const std::string file = args.valueOf(arg);
            std::error_code ignored;
            // The text read here is dropped; the read is a trial, so that a bad path is a usage
            // error now and not a failure in the middle of a batch.
            if (!std::filesystem::is_regular_file(file, ignored) || !pe::readWholeFile(file))
                throw UsageError("--levels: '" + file + "' cannot be read");
            // An absolute path means the same file from any working directory. In /work,
            // "a/../b.json" becomes "/work/b.json".
            options.run.levelsFile = std::filesystem::absolute(file).lexically_normal().string();
        } else if (arg == "--stuck-seconds") {
            options.run.stuckSeconds = double(args.integerOf(arg, 1, 86400));
        } else if (arg == "--assets") {
            useAssetFolder(args.valueOf(arg));
        } else if (arg == "--verbose") {
            options.run.verbose = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (!levelGiven) throw UsageError("--level N is required");
    // Run i plays seed S + i: the seeds must not wrap past the generator's largest seed.
    constexpr unsigned long long kLargestSeed = 4294967295ULL;
    // The cast makes the sum 64 bits wide, so it cannot wrap before the comparison. From seed
    // 4294967290, 6 runs end exactly on the largest seed and pass, while 10 would end on
    // 4294967299 and are refused.
    if (options.run.seed + static_cast<unsigned long long>(options.runs) - 1 > kLargestSeed)
        throw UsageError("--seed " + std::to_string(options.run.seed) + " with --runs " + std::to_string(options.runs) +
                         ": the last run's seed would be " +
                         std::to_string(options.run.seed + static_cast<unsigned long long>(options.runs) - 1) +
                         ", past the largest seed 4294967295");
    if (options.recordFailuresOnly && options.recordFolder.empty())
        throw UsageError("--record-failures needs --record DIR");
    if (!options.recordFolder.empty()) {
        std::error_code problem;
        std::filesystem::create_directories(options.recordFolder, problem);
        // The folder test decides, not the error code, so a folder that already exists is
        // accepted.
        if (!std::filesystem::is_directory(options.recordFolder)) {
            std::fprintf(stderr, "pebbleton-sim play: --record: cannot make the folder %s\n",
                         options.recordFolder.c_str());
            return 1;
        }
    }
    // More jobs than runs would have nothing to do: 16 jobs for 10 runs become 10, which is also
    // the number in the closing line.
    options.jobs = std::min(options.jobs, options.runs);

    // The progress bar uses carriage returns and an escape code, so it is drawn only when stderr
    // is a terminal; otherwise runBatch gets an empty function.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    Tally all;  // every level's runs, for the closing lines on stderr
    for (const int level : levels) {
        // The loop changes nothing but the level, so each level starts again from the same first
        // seed, as separate commands would.
        options.run.level = level;
        Tally tally;
        std::string error;
        const bool ok = runBatch(
            options,
            [&](int, const BotRunResult& result) {
                tally.add(result);
                all.add(result);
                if (json) {
                    std::printf("%s\n", result.toJsonLine().c_str());
                    // Flushed per line so that a program reading the pipe sees each run as it is
                    // delivered.
                    std::fflush(stdout);
                }
            },
            error, terminal ? std::function<void(int, int)>(drawProgress) : std::function<void(int, int)>());
        // The first failing batch ends the command: summaries of earlier levels are already out,
        // but the closing lines are skipped.
        if (!ok) {
            std::fprintf(stderr, "pebbleton-sim play: %s\n", error.c_str());
            return 1;
        }
        if (json) {
            printJsonSummary(tally, level, options.run.seed, options.run.moves);
        } else {
            printSummary(tally, level, options.run.seed);
        }
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Real time varies from run to run, so it goes to stderr and the output stays the same.
    std::fprintf(stderr, "pebbleton-sim play: %d run%s in %.1f s on %d process%s (%.2f runs a second, %.0f x real time)\n",
                 all.runs, all.runs == 1 ? "" : "s", seconds, options.jobs, options.jobs == 1 ? "" : "es",
                 seconds > 0 ? all.runs / seconds : 0.0, seconds > 0 ? all.frames / 60.0 / seconds : 0.0);
    for (const BotRunResult& r : all.troubled) std::fprintf(stderr, "pebbleton-sim play: %s\n", describeTrouble(r).c_str());
    // Lost runs are a normal result and leave the exit code at 0; a single stuck, broken, failed
    // or timed-out run on any level makes it 1.
    return all.stuck + all.broken + all.failed + all.timedOut > 0 ? 1 : 0;
}

}  // namespace pebbleton::sim
