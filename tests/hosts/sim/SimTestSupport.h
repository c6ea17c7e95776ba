#pragma once
// Helpers for the simulator's tests: a temporary folder, scenario text run in-process, and the
// pebbleton-sim executable run as a child process with its output and exit status.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "hosts/sim/Scenario.h"

namespace simtest {

/// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pebbleton-sim-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    /// Writes `text` to `name` in the folder and returns the file's path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = (std::filesystem::path(path_) / name).string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::string path_;
};

/// The output of a scenario run in this process; `error` set when it failed.
struct ScenarioOutput {
    pe::JsonDocument document;
    std::string error;
    bool ok() const { return error.empty(); }
    const pe::JsonValue& snapshot(rapidjson::SizeType k) const { return document["snapshots"][k]; }
    const pe::JsonValue& final() const { return document["final"]; }
};

inline ScenarioOutput runScenarioText(const std::string& text, const std::string& folder = ".") {
    ScenarioOutput out;
    std::optional<pebbleton::sim::Scenario> scenario = pebbleton::sim::Scenario::parse(text, folder, out.error);
    if (!scenario) return out;
    pebbleton::sim::ScenarioRunner::run(*scenario, out.document, out.error);
    return out;
}

/// What a run of the pebbleton-sim executable printed, and how it ended.
struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out, err;
};

/// Runs pebbleton-sim with `args` (the words are shell-quoted), in `folder` when given.
inline ProgramRun runSim(const std::vector<std::string>& args, const std::string& folder = {}) {
    TempFolder scratch;
    const std::string outFile = scratch.path() + "/out", errFile = scratch.path() + "/err";
    std::string command = folder.empty() ? std::string() : "cd '" + folder + "' && ";
    command += "'" PEBBLETON_SIM_EXECUTABLE "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto slurp = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    return run;
}

}  // namespace simtest
