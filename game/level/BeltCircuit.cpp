/*
 * Works out which cell each belt feeds and reports where the belts fail to close into loops.
 * directionOf reads a code's way from a table, destinationOf turns it into a cell, with
 * runsOffEdge deciding when to wrap, and findProblems groups the belts by destination. The
 * overload taking a level only cuts the board out of the level's larger grid and hands the codes
 * to the other one. No state is kept between calls.
 */
#include "game/level/BeltCircuit.h"

#include <map>

namespace {

struct CodeDirection {
    int code;
    BeltCircuit::Direction direction;
};

// Codes in one direction differ only in their pictures.
constexpr CodeDirection kDirections[] = {
    {1146, BeltCircuit::Direction::Right}, {1147, BeltCircuit::Direction::Right},
    {1148, BeltCircuit::Direction::Down},  {1149, BeltCircuit::Direction::Down},
    {1150, BeltCircuit::Direction::Left},  {1151, BeltCircuit::Direction::Left},
    {1152, BeltCircuit::Direction::Up},    {1153, BeltCircuit::Direction::Up},
    {1154, BeltCircuit::Direction::Right}, {1155, BeltCircuit::Direction::Left},
    {1156, BeltCircuit::Direction::Up},
};

// Callers divide by the width right after this test, so a width of zero has to fail here.
bool onBoard(int cell, int width, int height) { return width > 0 && height > 0 && cell >= 0 && cell < width * height; }

}  // namespace

// Each code that isBeltCode accepts needs a table entry; without one, destinationOf would give -1
// for a cell that findProblems treats as a belt.
BeltCircuit::Direction BeltCircuit::directionOf(int code) {
    for (const CodeDirection& entry : kDirections) {
        if (entry.code == code) return entry.direction;
    }
    return Direction::None;
}

bool BeltCircuit::runsOffEdge(int cell, int code, int width, int height) {
    if (!onBoard(cell, width, height)) return false;
    const int row = cell / width, column = cell % width;
    switch (directionOf(code)) {
        case Direction::Right: return column == width - 1;
        case Direction::Down: return row == height - 1;
        case Direction::Left: return column == 0;
        case Direction::Up: return row == 0;
        case Direction::None: break;
    }
    return false;
}

int BeltCircuit::destinationOf(int cell, int code, int width, int height) {
    if (!onBoard(cell, width, height)) return -1;
    const int row = cell / width;
    const bool wraps = runsOffEdge(cell, code, width, height);
    // On a 9 x 9 board, Right from cell 17 wraps to 9 and Left from 9 wraps to 17; Down from 75
    // wraps to 3 and Up from 3 wraps to 75.
    switch (directionOf(code)) {
        case Direction::Right: return wraps ? row * width : cell + 1;
        case Direction::Down: return wraps ? cell % width : cell + width;
        case Direction::Left: return wraps ? (row + 1) * width - 1 : cell - 1;
        case Direction::Up: return wraps ? (height - 1) * width + cell % width : cell - width;
        case Direction::None: break;
    }
    return -1;
}

int BeltCircuit::beltCodeOf(const LevelCell& cell) {
    if (isBeltCode(cell.r1)) return cell.r1;
    if (isBeltCode(cell.r2)) return cell.r2;
    return 0;
}

std::vector<int> BeltCircuit::beltCodesOf(const Level& level) {
    std::vector<int> codes;
    if (level.width < 1 || level.height < 1) return codes;
    codes.reserve(static_cast<std::size_t>(level.width * level.height));
    for (int row = 0; row < level.height; ++row) {
        for (int column = 0; column < level.width; ++column) {
            // firstRow and firstColumn count from 1, and a grid row is kGridSize long whatever the
            // board's width.
            const std::size_t grid = static_cast<std::size_t>((level.firstRow - 1 + row) * Level::kGridSize +
                                                              level.firstColumn - 1 + column);
            // A cell without a record still adds a 0, which keeps list positions equal to board
            // cells. A negative index becomes a huge unsigned number and fails the same test.
            codes.push_back(grid < level.cells.size() ? beltCodeOf(level.cells[grid]) : 0);
        }
    }
    return codes;
}

std::string BeltCircuit::describeCell(int cell, int width) {
    if (width < 1) return "cell " + std::to_string(cell);
    return "cell " + std::to_string(cell) + " (row " + std::to_string(cell / width) + ", column " +
           std::to_string(cell % width) + ")";
}

std::vector<std::string> BeltCircuit::findProblems(const Level& level) {
    std::vector<int> pieces;
    if (level.width >= 1 && level.height >= 1) {
        for (int row = 0; row < level.height; ++row) {
            for (int column = 0; column < level.width; ++column) {
                const std::size_t grid = static_cast<std::size_t>((level.firstRow - 1 + row) * Level::kGridSize +
                                                                  level.firstColumn - 1 + column);
                pieces.push_back(grid < level.cells.size() ? level.cells[grid].boxID : 0);
            }
        }
    }
    return findProblems(beltCodesOf(level), pieces, level.width, level.height);
}

std::vector<std::string> BeltCircuit::findProblems(const std::vector<int>& beltCodes, const std::vector<int>& pieces,
                                                   int width, int height) {
    std::vector<std::string> problems;
    if (width < 1 || height < 1) return problems;
    const int cells = width * height;
    const auto beltAt = [&](int cell) {
        return cell >= 0 && cell < static_cast<int>(beltCodes.size()) ? beltCodes[static_cast<std::size_t>(cell)] : 0;
    };
    // Cells past the end of the piece list do not count as holes. There is no lower bound test, so
    // the cell must not be negative.
    const auto isHole = [&](int cell) {
        return cell < static_cast<int>(pieces.size()) && pieces[static_cast<std::size_t>(cell)] == 0;
    };

    // Each belt has one destination, so if every destination is a belt and every belt is fed once,
    // the belts can only form closed loops. The checks below look for breaches of that.
    std::map<int, std::vector<int>> feeders;  // destination -> the belt cells that carry onto it
    for (int cell = 0; cell < cells; ++cell) {
        const int code = beltAt(cell);
        if (code == 0) continue;
        const int destination = destinationOf(cell, code, width, height);
        feeders[destination].push_back(cell);
        if (isHole(cell)) problems.push_back("the belt on " + describeCell(cell, width) + " lies over a hole");
        if (beltAt(destination) == 0) {
            problems.push_back("the belt on " + describeCell(cell, width) + " carries its piece onto " +
                               describeCell(destination, width) + ", which has no belt");
        }
    }
    for (const auto& [destination, from] : feeders) {
        // Belts that meet on a cell without a belt were each reported above, so they are not
        // reported again.
        if (from.size() < 2 || beltAt(destination) == 0) continue;
        std::string sources;
        for (std::size_t k = 0; k < from.size(); ++k) {
            // Three sources read as "x, y and z", in ascending cell order.
            sources += (k == 0 ? "" : k + 1 == from.size() ? " and " : ", ") + describeCell(from[k], width);
        }
        problems.push_back("the belt on " + describeCell(destination, width) + " is fed by the belts on " + sources);
    }
    for (int cell = 0; cell < cells; ++cell) {
        // A belt can feed itself: on a board one cell wide, a Right belt wraps onto its own cell
        // and counts as fed.
        if (beltAt(cell) != 0 && feeders.count(cell) == 0)
            problems.push_back("the belt on " + describeCell(cell, width) + " is fed by no belt");
    }
    return problems;
}
