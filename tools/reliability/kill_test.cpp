// The profile kill test: a child process saves the profile over and over, each save a new
// generation of every value, and is killed (SIGKILL) at a random moment; then the profile must
// still read, hold exactly the last saved generation or the one being saved, and the next store
// to open it must leave no temporary behind. Repeated N times on one profile folder.
//
//   pebbleton-kill-test [--kills N] [--dir DIR] [--seed S] [--most-delay-us U]
//
// Prints one summary line; exit status 0 when every kill left a sound profile, 1 otherwise
// (each fault is named on stderr), 2 for a command line it does not understand.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/settings/JsonFileSettingsStore.h"

namespace {

namespace fs = std::filesystem;

/// Values of one generation: every key is derived from the generation number, so a profile that
/// mixes two saves (or loses one) shows at once.
constexpr int kIntegerKeys = 40;
constexpr std::size_t kBlobBytes = 48 * 1024;

void writeGeneration(pe::SettingsStore& store, int generation) {
    for (int k = 0; k < kIntegerKeys; ++k) store.setIntegerForKey("level" + std::to_string(k), generation * 1000 + k);
    store.setBoolForKey("odd", generation % 2 == 1);
    store.setDataForKey("blob", pe::SettingsData(kBlobBytes, static_cast<std::uint8_t>(generation)));
    store.setIntegerForKey("generation", generation);
}

/// The generation the profile holds whole, or nothing (with the reason) when it holds none.
std::optional<int> generationOf(const pe::SettingsStore& store, std::string& why) {
    if (!store.hasKey("generation")) {
        why = "no generation key";
        return std::nullopt;
    }
    const int generation = store.getIntegerForKey("generation");
    for (int k = 0; k < kIntegerKeys; ++k) {
        if (store.getIntegerForKey("level" + std::to_string(k), -1) != generation * 1000 + k) {
            why = "level" + std::to_string(k) + " is not of generation " + std::to_string(generation);
            return std::nullopt;
        }
    }
    if (store.getBoolForKey("odd", generation % 2 == 0) != (generation % 2 == 1) ||
        store.getDataForKey("blob") != pe::SettingsData(kBlobBytes, static_cast<std::uint8_t>(generation))) {
        why = "odd or blob is not of generation " + std::to_string(generation);
        return std::nullopt;
    }
    return generation;
}

std::vector<fs::path> temporariesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("settings.json.tmp-", 0) == 0) found.push_back(entry.path());
    return found;
}

/// The child: saves generation first, first + 1, ... for ever, writing each generation number
/// to `out` once its save has returned (the parent then knows it is on disk).
[[noreturn]] void saveForEver(const fs::path& file, int first, int out) {
    pe::setLogSink([](pe::LogLevel, const std::string&) {});
    pe::JsonFileSettingsStore store(file);
    for (int generation = first;; ++generation) {
        writeGeneration(store, generation);
        if (!store.flush()) std::_Exit(3);
        if (::write(out, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) std::_Exit(4);
    }
}

struct Figures {
    int kills = 0;
    int midSave = 0;      // kills after which a temporary was left (the kill cut a save short)
    int newValues = 0;    // the profile held the generation being saved
    int oldValues = 0;    // the profile held the last generation saved
    int faults = 0;
};

int usage(const char* message) {
    std::fprintf(stderr, "pebbleton-kill-test: %s\nusage: pebbleton-kill-test [--kills N] [--dir DIR] [--seed S] [--most-delay-us U]\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 200;
    unsigned seed = 1;
    int mostDelayUs = 20000;
    fs::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::printf("usage: pebbleton-kill-test [--kills N] [--dir DIR] [--seed S] [--most-delay-us U]\n"
                        "Kills a process that saves the profile N times (default 200) at random moments (up to U\n"
                        "microseconds after it starts saving, default 20000), then checks the profile each time.\n");
            return 0;
        }
        if (i + 1 >= argc) return usage(("'" + arg + "' needs a value").c_str());
        const std::string value = argv[++i];
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool isNumber = !value.empty() && *end == '\0' && number > 0 && number <= 100000000;
        if (arg == "--dir") folder = value;
        else if (!isNumber) return usage(("'" + arg + " " + value + "': not a whole number from 1 to 100000000").c_str());
        else if (arg == "--kills") kills = static_cast<int>(number);
        else if (arg == "--seed") seed = static_cast<unsigned>(number);
        else if (arg == "--most-delay-us") mostDelayUs = static_cast<int>(number);
        else return usage(("unknown option '" + arg + "'").c_str());
    }
    const bool ownFolder = folder.empty();
    if (ownFolder) {
        std::string pattern = (fs::temp_directory_path() / "pebbleton-kill-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return usage("cannot make a temporary folder");
        folder = pattern;
    }
    fs::create_directories(folder);
    const fs::path file = folder / "settings.json";
    pe::setLogSink([](pe::LogLevel, const std::string&) {});

    int saved = 0;  // the last generation known to be on disk
    {
        pe::JsonFileSettingsStore store(file);
        writeGeneration(store, saved);
        if (!store.flush()) return usage(("cannot save a profile in " + folder.string()).c_str());
    }

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, mostDelayUs);
    Figures figures;
    const auto fault = [&](const std::string& what) {
        ++figures.faults;
        std::fprintf(stderr, "kill %d: %s\n", figures.kills, what.c_str());
    };
    const auto started = std::chrono::steady_clock::now();
    for (; figures.kills < kills; ++figures.kills) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return usage("cannot make a pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            saveForEver(file, saved + 1, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Every generation the child reported is on disk; the last report is the newest.
        int reported = 0;
        while (::read(pipeEnds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) saved = reported;
        ::close(pipeEnds[0]);
        if (!WIFSIGNALED(status)) fault("the saving process ended by itself (status " + std::to_string(status) + ")");

        if (!temporariesIn(folder).empty()) ++figures.midSave;
        pe::JsonFileSettingsStore store(file);
        if (!store.corruptFileMovedTo().empty()) {
            fault("the profile did not read and was moved aside to " + store.corruptFileMovedTo().string());
            return 1;
        }
        if (store.inUseElsewhere()) fault("the profile is still locked after its writer died");
        std::string why;
        const std::optional<int> generation = generationOf(store, why);
        if (!generation) {
            fault("torn profile: " + why);
        } else if (*generation == saved) {
            ++figures.oldValues;
        } else if (*generation == saved + 1) {
            ++figures.newValues;
            saved = *generation;
        } else {
            fault("the profile holds generation " + std::to_string(*generation) + ", the last saved was " +
                  std::to_string(saved));
        }
        if (const auto left = temporariesIn(folder); !left.empty())
            fault(std::to_string(left.size()) + " temporaries left after the store opened, e.g. " + left.front().string());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("pebbleton-kill-test: %d kills in %.1f s, %d cut a save short; the profile held the old values "
                "%d times, the new %d times; %d generations saved; faults %d (torn, lost, stale temporaries)\n",
                figures.kills, seconds, figures.midSave, figures.oldValues, figures.newValues, saved, figures.faults);
    if (ownFolder) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return figures.faults == 0 ? 0 : 1;
}
