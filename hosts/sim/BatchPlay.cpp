#include "hosts/sim/BatchPlay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace pebbleton::sim {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int fd = -1;
    int index = 0;
    std::string output;
    Clock::time_point deadline;
};

/// In the child: play, write the record if asked, send the result line, leave at once (the
/// parent's exit handlers and buffers are not this process's to run).
[[noreturn]] void playInChild(const BatchOptions& options, int index, int fd) {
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
    const std::string line = result.toJsonLine() + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::write(fd, line.data() + sent, line.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::fflush(stderr);
    ::_exit(0);
}

/// Opens the level once in this process and closes it: the content caches stay filled.
void warmContentCaches(const BotRunOptions& run) {
    SessionOptions options;
    options.level = run.level;
    options.levelsFile = run.levelsFile;
    options.seed = run.seed;
    options.devResolution = run.devResolution;
    options.verbose = run.verbose;
    std::string ignored;  // a level that cannot open fails again, and is reported, in its runs
    if (std::unique_ptr<SimSession> session = SimSession::open(options, ignored)) session->settle(5.0);
}

BotRunResult timedOut(const BatchOptions& options, const Child& child) {
    BotRunResult result;
    result.level = options.run.level;
    result.seed = options.run.seed + static_cast<unsigned>(child.index);
    result.outcome = BotRunResult::Outcome::TimedOut;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options.wallSeconds);
    result.detail = std::string("no end within ") + seconds + " real seconds; the run's process was stopped";
    return result;
}

BotRunResult resultOf(const BatchOptions& options, const Child& child, int status) {
    BotRunResult result;
    const std::string line = child.output.substr(0, child.output.find('\n'));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && BotRunResult::fromJsonLine(line, result)) return result;
    result.level = options.run.level;
    result.seed = options.run.seed + static_cast<unsigned>(child.index);
    result.outcome = BotRunResult::Outcome::Failed;
    if (WIFSIGNALED(status)) {
        result.detail = std::string("the run's process died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
                        strsignal(WTERMSIG(status)) + ")";
    } else {
        result.detail = "the run's process ended without a result (exit status " +
                        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    }
    return result;
}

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

bool runBatch(const BatchOptions& options, const std::function<void(int, const BotRunResult&)>& onResult,
              std::string& error, const std::function<void(int, int)>& onProgress) {
    if (options.warmCaches) warmContentCaches(options.run);
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<Child> running;
    std::map<int, BotRunResult> finished;  // waiting for the runs before them
    int next = 0, handedOver = 0, done = 0;
    const int jobs = std::max(1, options.jobs);
    // On a failure the runs under way are not wanted any more.
    const auto abandon = [&](std::string why) {
        for (const Child& child : running) {
            ::kill(child.pid, SIGTERM);
            ::close(child.fd);
            ::waitpid(child.pid, nullptr, 0);
        }
        error = std::move(why);
        return false;
    };

    while (handedOver < options.runs) {
        while (next < options.runs && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) return abandon(std::string("cannot make a pipe: ") + std::strerror(errno));
            const pid_t pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                return abandon(std::string("cannot start a process: ") + std::strerror(errno));
            }
            if (pid == 0) {
                ::close(fds[0]);
                for (const Child& other : running) ::close(other.fd);
                playInChild(options, next, fds[1]);
            }
            ::close(fds[1]);
            const auto limit = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(std::max(0.001, options.wallSeconds)));
            running.push_back(Child{pid, fds[0], next, {}, Clock::now() + limit});
            ++next;
        }

        std::vector<pollfd> polls;
        Clock::time_point soonest = Clock::time_point::max();
        for (const Child& child : running) {
            polls.push_back(pollfd{child.fd, POLLIN, 0});
            soonest = std::min(soonest, child.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
        if (::poll(polls.data(), polls.size(), static_cast<int>(std::clamp<long long>(wait, 0, 60'000))) < 0) {
            if (errno == EINTR) continue;
            return abandon(std::string("cannot wait for the runs: ") + std::strerror(errno));
        }
        for (std::size_t k = polls.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& child = running[k];
            char buffer[4096];
            const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
            if (n > 0) {
                child.output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ::close(child.fd);
            int status = 0;
            while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            finished.emplace(child.index, resultOf(options, child, status));
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            ++done;
            if (onProgress) onProgress(done, options.runs);
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t k = running.size(); k-- > 0;) {
            Child& child = running[k];
            if (child.deadline > now) continue;
            ::kill(child.pid, SIGKILL);
            ::close(child.fd);
            while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            finished.emplace(child.index, timedOut(options, child));
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            ++done;
            if (onProgress) onProgress(done, options.runs);
        }
        for (auto it = finished.find(handedOver); it != finished.end(); it = finished.find(handedOver)) {
            onResult(handedOver, it->second);
            finished.erase(it);
            ++handedOver;
        }
    }
    return true;
}

}  // namespace pebbleton::sim
