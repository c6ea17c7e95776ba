#include "game/level/EndlessRefill.h"

#include "game/board/TileCodes.h"

namespace {

/// The record of board cell (row, column), or null off the grid.
const LevelCell* cellAt(const Level& level, int row, int column) {
    const int grid = (level.firstRow - 1 + row) * Level::kGridSize + level.firstColumn - 1 + column;
    if (grid < 0 || grid >= static_cast<int>(level.cells.size())) return nullptr;
    return &level.cells[static_cast<std::size_t>(grid)];
}

/// Whether the refill of `column` can stack three pieces in a line: the refill falls through
/// the column from the top (over holes) down to its first fixed piece, and a run needs three
/// cells one above the other.
bool stacksThree(const Level& level, int column) {
    int stacked = 0;
    for (int row = 0; row < level.height; ++row) {
        const LevelCell* cell = cellAt(level, row, column);
        if (!cell) return false;
        if (cell->boxID == tile::kHole) {
            stacked = 0;
            continue;
        }
        if (tile::isFixedPiece(cell->boxID)) return false;
        if (++stacked >= 3) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> EndlessRefill::findProblems(const Level& level) {
    std::vector<std::string> problems;
    for (int column = 0; column < level.width && column < static_cast<int>(level.topHole.size()); ++column) {
        const int code = level.topHole[static_cast<std::size_t>(column)];
        const std::string entry =
            "\"topHoleBox\".\"topHole\"[" + std::to_string(column) + "] " + std::to_string(code);
        if (tile::isPlain(code) && stacksThree(level, column)) {
            problems.push_back(entry + " refills column " + std::to_string(column) +
                               " with one colour and the column stacks three pieces: every run cleared there "
                               "comes back, so the board never comes to rest");
        } else if (tile::isSpecial(code)) {
            problems.push_back(entry + " refills column " + std::to_string(column) +
                               " with a special piece: the end-of-level bonus fires each one and the refill "
                               "brings another, so a won level never ends");
        }
    }
    return problems;
}
