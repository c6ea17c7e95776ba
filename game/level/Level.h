#pragma once
// One level as read from its level file: goals, moves, where the board sits in the 9 x 9 grid,
// what the refill produces per column, and the 81 cell records of the grid. Shared between the
// level manager and the scenes that play or show the level, by reference counting.
#include <array>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

/// One goal: a tile code to collect and how many of it.
struct LevelGoal {
    int kind = 0;
    int count = 0;
};

/// One cell of the 9 x 9 grid: the piece-layer code (0 for no cell) and two extra layer codes.
struct LevelCell {
    int boxID = 0;
    int r1 = 0;
    int r2 = 0;
};

class Level : public pe::Ref {
public:
    static constexpr int kGoalSlots = 4;
    static constexpr int kGridSize = 9;
    static constexpr int kTopHoleEntries = 9;
    static constexpr int kCellCount = kGridSize * kGridSize;

    /// A new empty record (no goals, empty lists), held by the returned pointer alone.
    static pe::RefPtr<Level> create();

    /// Fills this record from one level object of a level file; `number` becomes n. Returns false
    /// and leaves the record unchanged when the object cannot be read (see findProblem); then
    /// `problem`, if given, receives the first problem found.
    bool init(int n, const pe::JsonValue& levelObject, std::string* problem = nullptr);

    /// The first reason the level object cannot be played (a required key missing, an array too
    /// short, a value of the wrong type, a board outside the grid), or empty when it can.
    static std::string findProblem(const pe::JsonValue& levelObject);
    /// Every such reason, in the order of the object's keys (a level linter lists them all).
    static std::vector<std::string> findProblems(const pe::JsonValue& levelObject);

    int goalCount = 0;    // goal slots whose kind is not 0, packed to the front of goals
    int number = 0;       // the level number, 1 to 2000
    int moveCount = 0;    // moves the player has
    int width = 0;        // columns of the playing board
    int height = 0;       // rows of the playing board
    int firstColumn = 0;  // 1-based grid column of the board's left edge
    int firstRow = 0;     // 1-based grid row of the board's top edge
    std::array<LevelGoal, kGoalSlots> goals{};
    std::vector<int> topHole;      // kTopHoleEntries entries, one per board column
    std::vector<LevelCell> cells;  // kCellCount records, row by row from the top

private:
    Level() = default;
};
