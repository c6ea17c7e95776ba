// Conveyor belts: the direction of every belt code, where a piece lands (wrapping at the edges),
// the closed-circuit check, and a level with broken belts refused when it loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/BeltCircuit.h"
#include "game/level/LevelManager.h"

namespace {

using Direction = BeltCircuit::Direction;

// Eleven codes, 1146 to 1156, are belts, and their directions do not follow one another in order:
// 1154, 1155 and 1156 run right, left and up. The codes just outside the range, 1145 and 1157, and
// 0 must give None, and isBeltCode has to agree with directionOf for every entry.
TEST(BeltCircuitTest, EveryBeltCodeHasItsDirection) {
    const std::vector<std::pair<int, Direction>> table = {
        {1146, Direction::Right}, {1147, Direction::Right}, {1154, Direction::Right}, {1148, Direction::Down},
        {1149, Direction::Down},  {1150, Direction::Left},  {1151, Direction::Left},  {1155, Direction::Left},
        {1152, Direction::Up},    {1153, Direction::Up},    {1156, Direction::Up},    {1145, Direction::None},
        {1157, Direction::None},  {0, Direction::None},
    };
    for (const auto& [code, direction] : table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(BeltCircuit::directionOf(code), direction);
        EXPECT_EQ(BeltCircuit::isBeltCode(code), direction != Direction::None);
    }
}

TEST(BeltCircuitTest, DestinationsWrapToTheOppositeEdge) {
    struct Case {
        const char* name;
        // Cells count row by row, so cell 7 is row 1, column 3; running right it wraps to column 0
        // of the same row, cell 4. A destination of -1 means there is none, for a code that is not
        // a belt or a cell outside the board, and then offEdge is false too.
        int cell, code, destination;
        bool offEdge;
    };
    // A board 4 wide and 3 high: cells 0..11.
    const std::vector<Case> cases = {
        {"right inside the row", 5, 1146, 6, false},   {"right off the last column", 7, 1146, 4, true},
        {"down inside the column", 2, 1148, 6, false}, {"down off the last row", 9, 1149, 1, true},
        {"left inside the row", 6, 1150, 5, false},    {"left off column 0", 4, 1155, 7, true},
        {"up inside the column", 10, 1152, 6, false},  {"up off row 0", 3, 1156, 11, true},
        {"not a belt", 5, 1101, -1, false},            {"off the board", 12, 1146, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeltCircuit::destinationOf(c.cell, c.code, 4, 3), c.destination);
        EXPECT_EQ(BeltCircuit::runsOffEdge(c.cell, c.code, 4, 3), c.offEdge);
    }
}

TEST(BeltCircuitTest, BeltCodeOfACellPrefersR1) {
    // With belts in both places the second value wins over the third. The third counts only when
    // the second is no belt, as with 1608, and 0 is the answer when neither is one.
    EXPECT_EQ(BeltCircuit::beltCodeOf(LevelCell{1101, 1146, 1150}), 1146);
    EXPECT_EQ(BeltCircuit::beltCodeOf(LevelCell{1101, 1608, 1152}), 1152);
    EXPECT_EQ(BeltCircuit::beltCodeOf(LevelCell{1101, 1608, 0}), 0);
}

TEST(BeltCircuitTest, ClosedCircuitsHaveNoProblems) {
    // A 3 x 3 board: a loop round the edge cells 0-1-2-5-8-7-6-3, and the centre without a belt.
    const std::vector<int> belts = {1146, 1146, 1148, 1152, 0, 1148, 1152, 1150, 1150};
    // Every cell holds a piece, so no belt lies over a hole and only the circuit itself is judged.
    // A board without belts passes as well.
    const std::vector<int> pieces(9, 1101);
    EXPECT_TRUE(BeltCircuit::findProblems(belts, pieces, 3, 3).empty());
    EXPECT_TRUE(BeltCircuit::findProblems(std::vector<int>(9, 0), pieces, 3, 3).empty());
}

// The messages are compared word for word and in order, so a change of wording or of the order of
// the checks in findProblems shows up here. In the second case cell 1 is reported before cell 0:
// the order is not simply that of the cells.
TEST(BeltCircuitTest, BrokenCircuitsAreNamedCellByCell) {
    struct Case {
        const char* name;
        std::vector<int> belts, pieces;
        std::vector<std::string> problems;
    };
    // Used where the belts alone are at fault. The hole case has a closed circuit, 0 to 1 and
    // wrapping back to 0, so the hole is its only problem.
    const std::vector<int> full(4, 1101);
    // A board 2 x 2: cells 0 1 / 2 3.
    const std::vector<Case> cases = {
        {"one belt alone", {1146, 0, 0, 0}, full,
         {"the belt on cell 0 (row 0, column 0) carries its piece onto cell 1 (row 0, column 1), which has no belt",
          "the belt on cell 0 (row 0, column 0) is fed by no belt"}},
        {"two belts into one", {1146, 1148, 0, 1152}, full,
         {"the belt on cell 1 (row 0, column 1) is fed by the belts on cell 0 (row 0, column 0) and cell 3 (row 1, "
          "column 1)",
          "the belt on cell 0 (row 0, column 0) is fed by no belt"}},
        {"a belt over a hole", {1146, 1146, 0, 0}, {0, 1101, 1101, 1101},
         {"the belt on cell 0 (row 0, column 0) lies over a hole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeltCircuit::findProblems(c.belts, c.pieces, 2, 2), c.problems);
    }
}

TEST(BeltCircuitTest, ALevelWithBrokenBeltsIsUnavailable) {
    // Builds a level text of 81 cells in which only the first two hold a piece, and only their
    // belts vary between the calls.
    const auto levelFile = [](int beltOfCell0, int beltOfCell1) {
        std::string text = R"([{"target": {"targetBoxID": [1101, 0, 0, 0], "targetBoxCount": [5, 0, 0, 0], "moveCount": 9},
            "boardSize": [1, 1, 2, 1], "topHoleBox": {"topHole": [0, 0, 0, 0, 0, 0, 0, 0, 0]}, "candyBox": [)";
        for (int k = 0; k < 81; ++k) {
            const int belt = k == 0 ? beltOfCell0 : k == 1 ? beltOfCell1 : 0;
            text += std::string(k ? ", " : "") + "{\"boxID\": " + (k < 2 ? "1101" : "0") + ", \"r1\": " +
                    std::to_string(belt) + "}";
        }
        return text + "]}]";
    };
    // Both belts run right: cell 0 feeds cell 1, which wraps round to cell 0, so the circuit is
    // closed. Below, cell 1 has no belt and cell 0 carries its piece onto it; as nothing else in
    // the text differs, the refusal comes from the belts.
    EXPECT_TRUE(LevelManager::levelFromText(1, "belts.json", levelFile(1146, 1146)));
    EXPECT_FALSE(LevelManager::levelFromText(1, "belts.json", levelFile(1146, 0)));
}

}  // namespace
