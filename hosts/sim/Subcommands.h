#pragma once
// pebbleton-sim's subcommands. Each takes the arguments after its name and returns the exit
// status; a command line it cannot understand throws UsageError (main prints it, exit 2).
// A new subcommand: write its run function in its own file, declare it here and add it to the
// table in main.cpp.
#include "hosts/common/CommandLine.h"

namespace pebbleton::sim {

int runScenario(ArgCursor& args);
int runPlay(ArgCursor& args);
int runLint(ArgCursor& args);
int runPreview(ArgCursor& args);
int runScreenshot(ArgCursor& args);

}  // namespace pebbleton::sim
