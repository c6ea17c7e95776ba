// pebbleton-sim: the headless tool. Runs the game library with no window on a virtual clock,
// one subcommand per job.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "hosts/sim/Subcommands.h"

namespace {

// One row of the command table. The strings are plain pointers, so they must outlive the table, as
// literals do. The value returned by `run` becomes the exit status of the process.
struct Subcommand {
    const char* name;
    const char* synopsis;
    const char* summary;
    int (*run)(pebbleton::ArgCursor& args);
};

// The order here is the order in the help text. The count must match the rows: a sixth row does
// not compile with 5, and a larger count would leave rows with null names, which the lookup and
// the help both read.
constexpr std::array<Subcommand, 5> kSubcommands{{
    {"scenario", "FILE.json [--assets DIR]", "run a scripted scenario, print its snapshots as JSON",
     pebbleton::sim::runScenario},
    {"play", "--level N [--runs K] [--jobs J] [--seed S] [--moves M] [--json] [--record DIR [--record-failures]]",
     "let the bot play a level, print a summary", pebbleton::sim::runPlay},
    {"lint", "[FILES]", "check level files, print every problem", pebbleton::sim::runLint},
    {"preview", "--level N --out FILE.png [--after-moves K]", "render a level's board to a PNG",
     pebbleton::sim::runPreview},
    {"screenshot", "--out FILE.png [--frames N] [--width W --height H] [--assets DIR] [--seed S]",
     "render the demo scene offscreen after N frames", pebbleton::sim::runScreenshot},
}};

void printUsage(std::FILE* out) {
    std::fputs("usage: pebbleton-sim SUBCOMMAND [OPTIONS]\n\n"
               "Runs Pebbleton without a window, on a virtual clock (1/60 s a frame).\n\n"
               "subcommands:\n",
               out);
    for (const Subcommand& command : kSubcommands) {
        // The empty string padded to 11 columns puts the summary under the synopsis, two spaces
        // further in. A name longer than 11 characters would push its synopsis out of line.
        std::fprintf(out, "  %-11s %s\n  %-11s   %s\n", command.name, command.synopsis, "", command.summary);
    }
    std::fputs("\n'pebbleton-sim SUBCOMMAND --help' describes one subcommand.\n", out);
}

// The name must match exactly, case included. The result points into the static table and stays
// valid for the whole run.
const Subcommand* findSubcommand(std::string_view name) {
    for (const Subcommand& command : kSubcommands) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    pebbleton::ArgCursor args(argc, argv);
    const std::string first = args.take();
    if (first.empty() || first == "-h" || first == "--help" || first == "help") {
        // Asked-for help is a success on stdout; a missing subcommand prints the same text to
        // stderr with the usage status.
        printUsage(first.empty() ? stderr : stdout);
        return first.empty() ? pebbleton::kUsageExit : 0;
    }
    const Subcommand* command = findSubcommand(first);
    if (!command) {
        std::fprintf(stderr, "pebbleton-sim: unknown subcommand '%s' (try --help)\n", first.c_str());
        return pebbleton::kUsageExit;
    }
    try {
        return command->run(args);
    } catch (const pebbleton::UsageError& error) {
        std::fprintf(stderr, "pebbleton-sim %s: %s (try 'pebbleton-sim %s --help')\n", command->name, error.what(),
                     command->name);
        return pebbleton::kUsageExit;
    }
}
