// scenario: plays a scripted scenario and prints its snapshots as one JSON document.
#include <cstdio>
#include <string>

#include "hosts/sim/Scenario.h"
#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {
namespace {

constexpr const char* kHelp = R"(usage: pebbleton-sim scenario FILE.json [--assets DIR] [--verbose]

Opens the scenario's level over the level map (as the level-start dialog would), plays its steps
on the virtual clock and prints one JSON document: {"snapshots": [...], "final": {...}}.

scenario file:
  {"level": 1,                       the level to open (required)
   "levels": "levels.json",          a level file used in place of the shipped ones (level N is
                                     its element (N - 1) mod 100; relative to the scenario)
   "seed": 7,                        seed of the random generator (default 1)
   "devResolution": 1280,            the screen class: 1280, or 2160 for a tall screen
   "profile": {"gold": 10},          settings values on a fresh profile (numbers, true/false,
                                     base64 bytes)
   "host": {"hasRewardVideoAds": false, "rewardVideos": true, "missing": ["showBanner"]},
   "steps": [...]}                   (required)

steps:
  {"settle": S}             until the game waits for the player, at most S virtual seconds
  {"wait": S}               S virtual seconds
  {"swap": [a, b]}          touch cell a's piece, move into cell b's, let go
  {"touch": [x, y]}         a tap at a design point (720 x 1280, y up)
  {"drag": [[x, y], ...]}   a touch along the points
  {"key": "back"}           the back key (or "backspace")
  {"press": "name"}         a tap on the first visible button of that name in the top-most
                            dialog, else in the scene
  {"dump": "label"}         a snapshot

options:
  --assets DIR        read the content from DIR
  --verbose           pass the game's informational log lines to stderr
)";

}  // namespace

// Parses the arguments, loads the scenario, runs it and prints the result. Standard output carries
// the JSON document alone, while failures go to stderr with exit code 1, so the output can be
// piped into another program. Wrong usage is thrown as a UsageError.
int runScenario(ArgCursor& args) {
    std::string file;
    bool verbose = false;
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--assets") {
            useAssetFolder(args.valueOf(arg));
        } else if (arg == "--verbose") {
            // Held in a local because the scenario that will carry it is not loaded until the
            // arguments are read.
            verbose = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The length test lets a lone "-" through, which is then taken as a file name.
            throw UsageError("unknown option '" + arg + "'");
        } else if (file.empty()) {
            file = arg;
        } else {
            // A second file is refused instead of replacing the first, and both names are quoted
            // so the stray argument is easy to spot.
            throw UsageError("one scenario file at a time ('" + file + "', then '" + arg + "')");
        }
    }
    if (file.empty()) throw UsageError("the scenario FILE.json is required");

    std::string error;
    std::optional<Scenario> scenario = Scenario::load(file, error);
    // The messages from load and run do not name the scenario file, so it is put in front here and
    // below.
    if (!scenario) {
        std::fprintf(stderr, "pebbleton-sim scenario: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // The scenario format has no member for this, so the command line decides it, and it must be
    // set before run opens the session.
    scenario->options.verbose = verbose;
    pe::JsonDocument output;
    // A step that fails late suppresses the document altogether, including snapshots that earlier
    // dump steps had taken.
    if (!ScenarioRunner::run(*scenario, output, error)) {
        std::fprintf(stderr, "pebbleton-sim scenario: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", toJsonText(output).c_str());
    return 0;
}

}  // namespace pebbleton::sim
