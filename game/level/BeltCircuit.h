#pragma once
// Conveyor belts of a level: which way each belt code carries its piece, where the piece lands
// (running off the board's edge wraps it to the opposite edge of the same row or column), and
// whether the level's belts form closed circuits. A belt step moves every belt cell's piece at
// once and stores each one on its destination, so it only keeps the board whole when every
// belt cell is the destination of exactly one belt cell; a level that breaks this is refused
// when it loads and reported by the level lint.
#include <string>
#include <vector>

#include "game/level/Level.h"

class BeltCircuit {
public:
    enum class Direction { None, Right, Down, Left, Up };

    /// Belt codes run from kFirstCode to kLastCode.
    static constexpr int kFirstCode = 1146;
    static constexpr int kLastCode = 1156;

    static bool isBeltCode(int code) { return code >= kFirstCode && code <= kLastCode; }
    /// The way a belt code carries its piece; None for any other code.
    static Direction directionOf(int code);
    /// The cell a belt of `code` on `cell` carries its piece to on a board of `width` x
    /// `height` (wrapping at the edge); -1 when `code` is not a belt code or `cell` is off the
    /// board.
    static int destinationOf(int cell, int code, int width, int height);
    /// Whether the belt on `cell` runs off the board's edge (its piece wraps round).
    static bool runsOffEdge(int cell, int code, int width, int height);

    /// The belt code of a cell record as the board keeps it: "r1" when it is a belt code, else
    /// "r2" when it is one, else 0.
    static int beltCodeOf(const LevelCell& cell);
    /// Per board cell (index = row x width + column) of `level`, its belt code or 0.
    static std::vector<int> beltCodesOf(const Level& level);

    /// Every way the level's belts fail to form closed circuits, one line each, naming board
    /// cells ("cell 12 (row 1, column 5)"): a belt that carries its piece onto a cell without a
    /// belt, a cell that two belts feed, a belt that nothing feeds, a belt over a hole. Empty
    /// when the level has no belts or they all form closed circuits.
    static std::vector<std::string> findProblems(const Level& level);
    /// The same for per-cell belt codes of a board of `width` x `height` whose piece codes
    /// (0 for a hole) are `pieces`.
    static std::vector<std::string> findProblems(const std::vector<int>& beltCodes, const std::vector<int>& pieces,
                                                 int width, int height);

    /// "cell 12 (row 1, column 5)" on a board `width` wide.
    static std::string describeCell(int cell, int width);
};
