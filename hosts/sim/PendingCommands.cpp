// Subcommands whose implementation has not been written yet.
#include <cstdio>

#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {

int notAvailableYet(const char* subcommand) {
    std::fprintf(stderr, "pebbleton-sim: %s is not available yet\n", subcommand);
    return kUsageExit;
}

int runPreview(ArgCursor&) { return notAvailableYet("preview"); }

}  // namespace pebbleton::sim
