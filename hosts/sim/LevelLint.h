#pragma once
// The level lint: everything the level manager refuses (required keys, array lengths, types, a
// board outside the grid), plus what loads but cannot be played as meant: codes that are not in
// the tile catalogue or sit in the wrong layer, layers over holes, ice cakes that run off the
// board, goals that the board can never meet (a kind with no source on the board, more to
// collect than the board holds, a duplicate kind, a count below 1), no goals or no moves, and
// belts that do not form closed circuits.
#include <string>
#include <string_view>
#include <vector>

#include "game/level/Level.h"

namespace pebbleton::sim {

class LevelLint {
public:
    /// The content problems of a level that reads, one line each (without the level number).
    static std::vector<std::string> checkLevel(const Level& level);

    /// Every problem of a level file, one line each: "level N: problem" for a level, or the
    /// problem alone for the file as a whole. Level numbers count from the first number of a
    /// shipped file name ("level-101-200.json"), else from 1. A file with a shipped name must
    /// hold exactly 100 levels and name a block of 100; other files (a scenario's "levels") may
    /// hold fewer.
    static std::vector<std::string> checkFileText(std::string_view text, const std::string& fileName);

    /// The first level number of a shipped level file name, 0 when `fileName` is not one.
    static int firstLevelOfFileName(const std::string& fileName);
};

}  // namespace pebbleton::sim
