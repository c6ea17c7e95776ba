// lint: checks level files and prints every problem, naming the file and the level.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "hosts/sim/LevelLint.h"
#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {
namespace {

// Gathers level files from the command line, or from the asset folder when none are named, passes
// the text of each to LevelLint::checkFileText and turns the results into printed lines and an
// exit code. Problem lines go to stdout, while unreadable files and the closing count go to
// stderr, so stdout can be piped on as a plain list of problems. The asset folder is searched
// after the whole command line is read, so --assets works wherever it stands.
constexpr const char* kHelp = R"(usage: pebbleton-sim lint [FILES...] [--assets DIR]

Checks level files: required keys, array lengths and types, the board inside the 9 x 9 grid,
codes of the tile catalogue in the right layer, layers over holes, ice cakes inside the board,
goals the board can meet, moves to play, and belts that form closed circuits. Prints one line
per problem ("FILE: level N: problem") and exits 1 when there is any, 0 when there is none.

Without FILES it checks the shipped level files, data/level-*.json of the asset folder.

options:
  --assets DIR        read the shipped level files from DIR
)";

/// The shipped level files of the asset folder, in level order.
std::vector<std::string> shippedLevelFiles() {
    const std::filesystem::path folder = pe::FileUtils::getInstance().fullPathFor("data");
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    // With the error_code overload a folder that cannot be opened gives an empty loop instead of
    // an exception; the empty list that follows is what runLint reports.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (const int first = LevelLint::firstLevelOfFileName(path); first > 0) found.emplace_back(first, path);
    }
    // Pairs compare by level number first. Sorting the paths as text would put
    // level-1001-1100.json ahead of level-101-200.json.
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto& [first, path] : found) files.push_back(std::move(path));
    return files;
}

}  // namespace

int runLint(ArgCursor& args) {
    std::vector<std::string> files;
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--assets") {
            useAssetFolder(args.valueOf(arg));
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else {
            // A lone "-" lands here too, because the option test asks for more than one character.
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        files = shippedLevelFiles();
        if (files.empty()) {
            std::fprintf(stderr, "pebbleton-sim lint: no level files (data/level-*.json) in %s\n",
                         pe::FileUtils::getInstance().fullPathFor("data").c_str());
            return 1;
        }
    }

    int problemCount = 0;
    int filesWithProblems = 0;
    int unreadable = 0;
    for (const std::string& file : files) {
        std::error_code ignored;
        // The error_code form answers false for a missing path instead of throwing, and a folder
        // is turned away before any attempt to read it.
        const std::optional<std::string> text =
            std::filesystem::is_regular_file(file, ignored) ? pe::readWholeFile(file) : std::nullopt;
        if (!text) {
            std::fprintf(stderr, "pebbleton-sim lint: %s: cannot be read (missing or not a file)\n", file.c_str());
            ++unreadable;
            continue;
        }
        const std::vector<std::string> problems = LevelLint::checkFileText(*text, file);
        for (const std::string& problem : problems) std::printf("%s: %s\n", file.c_str(), problem.c_str());
        problemCount += static_cast<int>(problems.size());
        if (!problems.empty()) ++filesWithProblems;
    }
    // Pushes the problem lines out before the stderr summary, so the two keep their order when
    // both streams go to the same place.
    std::fflush(stdout);
    const auto plural = [](int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
    const std::string checked = plural(static_cast<int>(files.size()), "file");
    // An unreadable file fails the run even when no problem was found. With three files, one
    // holding two problems and one unreadable, the summary is "2 problems in 1 of 3 files, 1 not
    // read".
    if (problemCount == 0 && unreadable == 0) {
        std::fprintf(stderr, "pebbleton-sim lint: %s, no problems\n", checked.c_str());
        return 0;
    }
    std::string summary = plural(problemCount, "problem") + " in " + std::to_string(filesWithProblems) + " of " + checked;
    if (unreadable > 0) summary += ", " + std::to_string(unreadable) + " not read";
    std::fprintf(stderr, "pebbleton-sim lint: %s\n", summary.c_str());
    return 1;
}

}  // namespace pebbleton::sim
