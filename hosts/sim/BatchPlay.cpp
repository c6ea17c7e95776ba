#include "hosts/sim/BatchPlay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/base/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "game/level/LevelManager.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/screens/ShufflingAlert.h"

namespace pebbleton::sim {
namespace {

using Clock = std::chrono::steady_clock;

/// A worker process: it reads run numbers from `commands` and answers each with the run's
/// result line on `results`, until `commands` closes.
struct Worker {
    pid_t pid = -1;
    int commands = -1;  // the parent's end: run numbers go out
    int results = -1;   // the parent's end: result lines come in
    int played = 0;     // runs this process has finished
    int index = -1;     // the run under way, -1 when idle
    std::string output;
    Clock::time_point deadline;
};

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void playAndReport(const BatchOptions& options, int index, int results) {
    BotRunOptions run = options.run;
    run.seed = options.run.seed + static_cast<unsigned>(index);
    if (options.beforeRun) options.beforeRun(run.seed);
    const BotRunResult result = playLevelOnce(run);
    if (!options.recordFolder.empty() &&
        (!options.recordFailuresOnly || result.outcome != BotRunResult::Outcome::Won)) {
        const std::string path = recordPathOf(options.recordFolder, run.level, run.seed);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << scenarioOfRun(run, result) << "\n";
        if (!file) std::fprintf(stderr, "pebbleton-sim play: cannot write %s\n", path.c_str());
    }
    std::fflush(stderr);
    const std::string line = result.toJsonLine() + "\n";
    writeAll(results, line.data(), line.size());
}

/// In the worker: play the runs asked for, one after another, then leave at once (the parent's
/// exit handlers and buffers are not this process's to run).
[[noreturn]] void serve(const BatchOptions& options, int commands, int results) {
    std::int32_t index = 0;
    while (readAll(commands, &index, sizeof index)) playAndReport(options, index, results);
    std::fflush(stderr);
    ::_exit(0);
}

/// Decodes every picture of the content folder into the picture cache, on several threads:
/// whatever a run shows (the map, the board, every piece and effect, every dialog) is then
/// decoded once, in the parent, before any worker starts.
void preloadPictures() {
    namespace fs = std::filesystem;
    const fs::path root = pe::FileUtils::getInstance().getAssetRoot();
    std::vector<std::string> pictures;
    std::error_code problem;
    for (fs::recursive_directory_iterator it(root, problem), end; !problem && it != end; it.increment(problem)) {
        if (it->path().extension() == ".png") pictures.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(pictures.begin(), pictures.end());  // the same order, and the same log, every time
    pe::TextureCache::getInstance().preloadImages(pictures, std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
}

/// Reads the level's object once, so that no run reads and parses the level file again, decodes
/// the pictures and plays the level once in this process: the content caches stay filled.
void warmUp(BatchOptions& options) {
    BotRunOptions& run = options.run;
    LevelManager* levels = LevelManager::getInstance();
    levels->setLevelFileOverride(run.levelsFile);
    const std::string fileName = run.levelsFile.empty() ? LevelManager::levelFileName(run.level) : run.levelsFile;
    const std::optional<std::string> text = pe::FileUtils::getInstance().getStringFromFile(fileName);
    // A level that cannot be read is left to the runs, which report it.
    if (text && LevelManager::levelFromText(run.level, fileName, *text)) {
        const pe::JsonParseResult parsed = pe::parseJson(*text);
        auto object = std::make_shared<pe::JsonDocument>();
        object->CopyFrom(parsed.document[static_cast<rapidjson::SizeType>(LevelManager::levelPosition(run.level))],
                         object->GetAllocator());
        run.levelObject = std::move(object);
    }
    levels->setLevelFileOverride("");
    if (!options.warmCaches) return;

    preloadPictures();
    // The first run played here fills the other caches (layouts, animations, label text) with
    // what a run shows, and the end dialogs and the shuffle notice are made (not shown) as it
    // ends.
    BotRunOptions warm = run;
    warm.atEnd = [level = run.level](SimSession&) {
        OutOfMovesDialog::create();
        LevelSuccessDialog::createWithLevel(level, 0, 1, 0);
        ShufflingAlert::create();
    };
    playLevelOnce(warm);
}

BotRunResult failedRun(const BatchOptions& options, int index, BotRunResult::Outcome outcome, std::string detail) {
    BotRunResult result;
    result.level = options.run.level;
    result.seed = options.run.seed + static_cast<unsigned>(index);
    result.outcome = outcome;
    result.detail = std::move(detail);
    return result;
}

std::string deathOf(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("the run's process died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "the run's process ended without a result (exit status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
}

std::string timeLimitText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return std::string("no end within ") + text + " real seconds; the run's process was stopped";
}

void reap(pid_t pid, int* status = nullptr) {
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

/// Ignores SIGPIPE while it lives: a worker that died must not take the parent with it when a
/// run number is sent to it.
class IgnoreBrokenPipes {
public:
    IgnoreBrokenPipes() { previous_ = ::signal(SIGPIPE, SIG_IGN); }
    ~IgnoreBrokenPipes() { ::signal(SIGPIPE, previous_); }
    IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
    IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

private:
    void (*previous_)(int) = SIG_DFL;
};

}  // namespace

std::string recordPathOf(const std::string& folder, int level, unsigned seed) {
    return (std::filesystem::path(folder) /
            ("level-" + std::to_string(level) + "-seed-" + std::to_string(seed) + ".json"))
        .string();
}

Proportion Proportion::of(int hits, int trials) {
    if (trials <= 0) return {};
    const double n = trials, p = hits / n, z = 1.959963984540054;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

bool runBatch(const BatchOptions& batchOptions, const std::function<void(int, const BotRunResult&)>& onResult,
              std::string& error, const std::function<void(int, int)>& onProgress) {
    BatchOptions options = batchOptions;
    warmUp(options);
    std::fflush(stdout);
    std::fflush(stderr);
    const IgnoreBrokenPipes ignoreBrokenPipes;

    std::vector<Worker> workers;
    std::deque<int> pending;  // runs not started yet, in order
    std::deque<int> retries;  // runs to play again in a fresh process (see below)
    for (int k = 0; k < options.runs; ++k) pending.push_back(k);
    std::map<int, BotRunResult> finished;  // waiting for the runs before them
    int handedOver = 0, done = 0;
    const int jobs = std::max(1, options.jobs);
    const auto limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(0.001, options.wallSeconds)));

    const auto stop = [](Worker& worker, bool kill) {
        if (kill) ::kill(worker.pid, SIGKILL);
        ::close(worker.commands);
        ::close(worker.results);
        reap(worker.pid);
    };
    // On a failure the runs under way are not wanted any more.
    const auto abandon = [&](std::string why) {
        for (Worker& worker : workers) stop(worker, true);
        error = std::move(why);
        return false;
    };
    const auto finish = [&](int index, BotRunResult result) {
        finished.emplace(index, std::move(result));
        ++done;
        if (onProgress) onProgress(done, options.runs);
    };
    const auto spawn = [&]() -> bool {
        int commands[2], results[2];
        if (::pipe(commands) != 0) return false;
        if (::pipe(results) != 0) {
            ::close(commands[0]);
            ::close(commands[1]);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            for (const int fd : {commands[0], commands[1], results[0], results[1]}) ::close(fd);
            return false;
        }
        if (pid == 0) {
            ::close(commands[1]);
            ::close(results[0]);
            for (const Worker& other : workers) {
                ::close(other.commands);
                ::close(other.results);
            }
            serve(options, commands[0], results[1]);
        }
        ::close(commands[0]);
        ::close(results[1]);
        Worker worker;
        worker.pid = pid;
        worker.commands = commands[1];
        worker.results = results[0];
        workers.push_back(std::move(worker));
        return true;
    };
    const auto assign = [&](Worker& worker, int index) {
        const std::int32_t number = index;
        worker.index = index;
        worker.output.clear();
        worker.deadline = Clock::now() + limit;
        if (writeAll(worker.commands, &number, sizeof number)) return true;
        worker.index = -1;  // the process is gone: its end shows below, the run waits for another
        return false;
    };
    // A run that crashed or hung in a process that had played other runs before is played again
    // in a fresh one, so that its result is the one a process of its own gives.
    const auto lost = [&](std::size_t k, BotRunResult::Outcome outcome, std::string detail) {
        Worker& worker = workers[k];
        if (worker.played > 0) {
            retries.push_back(worker.index);
        } else {
            finish(worker.index, failedRun(options, worker.index, outcome, std::move(detail)));
        }
        workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
    };

    while (handedOver < options.runs) {
        // Every run waiting for a fresh process gets one; then idle workers take the next runs
        // and new workers start while there are runs left and room for them.
        for (std::size_t waiting = retries.size(); waiting > 0; --waiting) {
            if (!spawn()) return abandon(std::string("cannot start a process: ") + std::strerror(errno));
            const int index = retries.front();
            retries.pop_front();
            if (!assign(workers.back(), index)) retries.push_back(index);
        }
        for (Worker& worker : workers) {
            if (worker.index >= 0 || pending.empty()) continue;
            const int index = pending.front();
            pending.pop_front();
            if (!assign(worker, index)) pending.push_front(index);
        }
        while (!pending.empty() && static_cast<int>(workers.size()) < jobs) {
            if (!spawn()) return abandon(std::string("cannot start a process: ") + std::strerror(errno));
            const int index = pending.front();
            pending.pop_front();
            if (!assign(workers.back(), index)) pending.push_front(index);
        }
        // Workers with nothing left to do leave.
        if (pending.empty() && retries.empty()) {
            for (std::size_t k = workers.size(); k-- > 0;) {
                if (workers[k].index >= 0) continue;
                stop(workers[k], false);
                workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }

        std::vector<pollfd> polls;
        Clock::time_point soonest = Clock::time_point::max();
        for (const Worker& worker : workers) {
            polls.push_back(pollfd{worker.results, POLLIN, 0});
            if (worker.index >= 0) soonest = std::min(soonest, worker.deadline);
        }
        if (!polls.empty()) {
            const auto wait = soonest == Clock::time_point::max()
                                  ? 60'000LL
                                  : std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
            if (::poll(polls.data(), polls.size(), static_cast<int>(std::clamp<long long>(wait, 0, 60'000))) < 0) {
                if (errno != EINTR) return abandon(std::string("cannot wait for the runs: ") + std::strerror(errno));
                continue;
            }
        }
        for (std::size_t k = polls.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& worker = workers[k];
            char buffer[4096];
            const ssize_t n = ::read(worker.results, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                worker.output.append(buffer, static_cast<std::size_t>(n));
                const std::size_t end = worker.output.find('\n');
                if (end == std::string::npos) continue;
                BotRunResult result;
                if (worker.index >= 0 && BotRunResult::fromJsonLine(worker.output.substr(0, end), result)) {
                    finish(worker.index, std::move(result));
                    worker.index = -1;
                    ++worker.played;
                    worker.output.erase(0, end + 1);
                    if (options.freshProcessPerRun) {
                        stop(worker, false);
                        workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
                    }
                    continue;
                }
                // Not a result line: the process is not to be trusted with more runs.
                ::kill(worker.pid, SIGKILL);
            }
            // The process ended (or was stopped above).
            ::close(worker.commands);
            ::close(worker.results);
            int status = 0;
            reap(worker.pid, &status);
            if (worker.index >= 0) {
                lost(k, BotRunResult::Outcome::Failed, deathOf(status));
            } else {
                workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t k = workers.size(); k-- > 0;) {
            Worker& worker = workers[k];
            if (worker.index < 0 || worker.deadline > now) continue;
            stop(worker, true);
            lost(k, BotRunResult::Outcome::TimedOut, timeLimitText(options.wallSeconds));
        }
        for (auto it = finished.find(handedOver); it != finished.end(); it = finished.find(handedOver)) {
            onResult(handedOver, it->second);
            finished.erase(it);
            ++handedOver;
        }
    }
    for (Worker& worker : workers) stop(worker, false);
    return true;
}

}  // namespace pebbleton::sim
