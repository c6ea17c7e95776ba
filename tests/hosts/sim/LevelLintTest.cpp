// The level lint: one table of level changes and the problem each must raise, and the file-level
// rules (numbering from the file name, the count of a shipped file, unreadable text).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelBuilder.h"
#include "hosts/sim/LevelLint.h"

namespace {

using simtest::LevelBuilder;

// These tests feed level files, as text, to LevelLint::checkFileText and compare the problem lines
// it returns. Most of the work is a table: each case alters a fresh plain 5 x 5 LevelBuilder,
// which is written out as a file of one level and must raise one given problem or none. The tests
// after the table cover what one change cannot show: several belt faults at once, level numbers
// taken from the file name, and rules about the file as a whole. The helper here only joins
// problem lines so that a failed check can print them.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct LintCase {
    const char* name;
    std::function<void(LevelBuilder&)> change;
    /// A part of the one problem expected; empty: no problem.
    std::string problem;
};

/// Test logs name a case by its name rather than its bytes.
void PrintTo(const LintCase& c, std::ostream* out) { *out << c.name; }

// The fixture holds no state; each case builds its own level, so the cases can run in any order.
class LevelLintCaseTest : public ::testing::TestWithParam<LintCase> {};

TEST_P(LevelLintCaseTest, RaisesExactlyTheExpectedProblem) {
    LevelBuilder level(5, 5);
    GetParam().change(level);
    // The name "levels.json" carries no level range, so numbering starts at 1, which the "level 1:
    // " check below relies on.
    const std::vector<std::string> problems = pebbleton::sim::LevelLint::checkFileText(level.file(), "levels.json");
    if (GetParam().problem.empty()) {
        EXPECT_TRUE(problems.empty()) << joined(problems);
        return;
    }
    // Exactly one problem is allowed, so a case's change must not break a second rule by accident.
    // ASSERT also guards the reads of problems[0].
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find("level 1: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
}

// Cells are numbered row x 5 + column on the board, but the file's candyBox array is 9 wide: board
// cell 7 is row 1, column 2, hence index 1 x 9 + 2 = 11 in the message. Goal cases often come in
// pairs around a limit. The two strawberry pieces yield 5, so a goal of 5 passes and 6 fails; the
// two cakes yield 4, so 4 passes and 5 fails. One white stone leaves 25 - 1 = 24 cells to paint.
const LintCase kLintCases[] = {
    {"APlainLevel", [](LevelBuilder&) {}, ""},
    {"UnknownPieceCode", [](LevelBuilder& l) { l.piece(7, 1107); },
     "\"candyBox\"[11] (board cell 7 (row 1, column 2)): \"boxID\" 1107 is not a piece code"},
    {"LayerCodeAsPiece", [](LevelBuilder& l) { l.piece(0, 1608); }, "\"boxID\" 1608 is a layer code, not a piece code"},
    {"PieceCodeAsLayer", [](LevelBuilder& l) { l.layers(3, 1101); }, "\"r1\" 1101 is a piece code, not a layer code"},
    {"UnknownLayerCode", [](LevelBuilder& l) { l.layers(3, 0, 1700); }, "\"r2\" 1700 is not a layer code"},
    {"LayerOverAHole", [](LevelBuilder& l) { l.piece(12, 0).layers(12, 1608); }, "\"r1\" 1608 lies over a hole"},
    {"EveryLayerKindIsKnown",
     [](LevelBuilder& l) {
         // Each call sets r1 and, where given, r2 of one cell, so codes are tried in both layer
         // slots.
         l.layers(0, 1601, 1607).layers(1, 1606, 1611).layers(2, 1620, 1613).layers(3, 1608, 1610);
         l.layers(4, 1614).layers(5, 1615, 1616).layers(6, 1661);
     },
     ""},
    {"EveryPieceKindIsKnown",
     [](LevelBuilder& l) {
         const int codes[] = {1106, 1121, 1122, 1145, 1161, 1206, 1306, 1316, 1326, 1336, 1341, 1504, 1906, 1913, 1952};
         // The bound must match the 15 codes listed above. They fill the top three rows, cells 0
         // to 14, and leave the bottom two rows plain.
         for (int k = 0; k < 15; ++k) l.piece(k, codes[k]);
     },
     ""},
    {"RefillWithAnUnknownCode", [](LevelBuilder& l) { l.topHole[2] = 7; },
     "\"topHoleBox\".\"topHole\"[2] 7 is neither 0 (random colours) nor a piece code"},
    {"RefillOutsideTheBoardIsIgnored", [](LevelBuilder& l) { l.topHole[7] = 7; }, ""},
    {"RefillWithCream", [](LevelBuilder& l) { l.topHole[0] = 1501; }, ""},
    {"IceCakeRunsOffTheBoard", [](LevelBuilder& l) { l.layers(23, 1663); },
     "the ice cake 1663 spans 3 x 3 cells and runs off the board"},
    {"IceCakeInsideTheBoard", [](LevelBuilder& l) { l.layers(12, 1666); }, ""},
    {"NoMoves", [](LevelBuilder& l) { l.moves = 0; }, "\"target\".\"moveCount\" 0 leaves no move to play"},
    {"MovesThatNeverRunOut", [](LevelBuilder& l) { l.moves = -1; }, ""},
    {"NoGoals", [](LevelBuilder& l) { l.goals({0, 0, 0, 0}, {0, 0, 0, 0}); }, "no goals"},
    {"UnknownGoalKind", [](LevelBuilder& l) { l.goals({1101, 1234, 0, 0}, {5, 5, 0, 0}); },
     "goal 2 (kind 1234) is not a goal kind"},
    {"GoalCountBelowOne", [](LevelBuilder& l) { l.goals({1102, 0, 0, 0}, {0, 0, 0, 0}); },
     "goal 1 (kind 1102) asks for 0, at least 1 needed"},
    {"DuplicateGoalKind", [](LevelBuilder& l) { l.goals({1101, 1102, 1101, 0}, {5, 5, 5, 0}); },
     "goal 3 (kind 1101) repeats goal 1"},
    {"CatGoalWithoutCats", [](LevelBuilder& l) { l.goals({1141, 0, 0, 0}, {1, 0, 0, 0}); },
     "goal 1 (kind 1141) can never be met: the board has no cats"},
    {"CatGoalAboveTheCats", [](LevelBuilder& l) { l.goals({1141, 0, 0, 0}, {3, 0, 0, 0}).piece(3, 1121).piece(9, 1121); },
     "it asks for 3 but the board yields only 2 (cats (1121))"},
    {"StrawberriesCountEveryStrength",
     [](LevelBuilder& l) { l.goals({1142, 0, 0, 0}, {5, 0, 0, 0}).piece(3, 1145).piece(9, 1142); }, ""},
    {"StrawberriesFallShort",
     [](LevelBuilder& l) { l.goals({1142, 0, 0, 0}, {6, 0, 0, 0}).piece(3, 1145).piece(9, 1142); },
     "asks for 6 but the board yields only 5"},
    {"CakesCountEveryStrength", [](LevelBuilder& l) { l.goals({1601, 0, 0, 0}, {4, 0, 0, 0}).layers(1, 1620).layers(2, 1601); },
     ""},
    {"CakesFallShort", [](LevelBuilder& l) { l.goals({1601, 0, 0, 0}, {5, 0, 0, 0}).layers(1, 1620).layers(2, 1601); },
     "asks for 5 but the board yields only 4"},
    {"SixthColourOnlyFromTheFile", [](LevelBuilder& l) { l.goals({1106, 0, 0, 0}, {3, 0, 0, 0}).piece(0, 1106); },
     "asks for 3 but the board yields only 1 (pieces of colour 6)"},
    {"SixthColourFromTheTop", [](LevelBuilder& l) {
         // The board starts with colours 1 to 4 only and has 25 cells, so a goal of 30 pieces of
         // 1106 can pass only if the lint counts the refill as a supply.
         l.goals({1106, 0, 0, 0}, {30, 0, 0, 0});
         // A fixed block under the top two cells keeps the refill from stacking three alike.
         l.topHole[4] = 1106;
         // Cell 14 is row 2, column 4, which leaves just cells 4 and 9 above the block.
         l.piece(14, 1161);
     },
     ""},
    {"ColourGoalCountsChainedAndSpecialPieces", [](LevelBuilder& l) {
         // The goal equals the number of pieces placed, one each of 1206, 1306 and 1906. If any of
         // the three were not counted as the sixth colour, the yield would be 2 and the case would
         // fail.
         l.goals({1106, 0, 0, 0}, {3, 0, 0, 0}).piece(0, 1206).piece(6, 1306).piece(12, 1906);
     },
     ""},
    {"WhiteStoneGoalWithoutAStone", [](LevelBuilder& l) { l.goals({1607, 0, 0, 0}, {3, 0, 0, 0}); },
     "the board has no white stone (1607) to paint from"},
    {"WhiteStoneGoalAboveTheCells", [](LevelBuilder& l) { l.goals({1607, 0, 0, 0}, {25, 0, 0, 0}).layers(0, 1607); },
     "asks for 25 but the board yields only 24 (cells left to paint)"},
    {"GreaseGoalWithoutGrease", [](LevelBuilder& l) { l.goals({1617, 0, 0, 0}, {3, 0, 0, 0}); }, "has no grease"},
    {"GreaseSpreads", [](LevelBuilder& l) { l.goals({1616, 0, 0, 0}, {40, 0, 0, 0}).layers(4, 1616); }, ""},
    {"DevilsSpread", [](LevelBuilder& l) { l.goals({1122, 0, 0, 0}, {40, 0, 0, 0}).piece(4, 1122); }, ""},
    {"CreamGoalWithoutCream", [](LevelBuilder& l) { l.goals({1502, 0, 0, 0}, {1, 0, 0, 0}).piece(0, 1501); },
     "the board has no cream 1502"},
    {"IceCakeGoal", [](LevelBuilder& l) { l.goals({1505, 0, 0, 0}, {2, 0, 0, 0}).layers(0, 1661, 1611).layers(10, 1664); },
     ""},
    {"MiceComeByThemselves", [](LevelBuilder& l) { l.goals({1614, 0, 0, 0}, {9, 0, 0, 0}); }, ""},
    {"MonkeysComeByThemselves", [](LevelBuilder& l) { l.goals({1702, 0, 0, 0}, {9, 0, 0, 0}); }, ""},
    {"MonkeysNeverComeBesideMice", [](LevelBuilder& l) { l.goals({1614, 1702, 0, 0}, {9, 9, 0, 0}); },
     "goal 2 (kind 1702) can never be met: the board has no monkeys on the board at the start (1901-1906), and "
     "none join: with belts, mice, monkeys and mouse markers the level runs only every other one"},
    {"MarkersLetMiceAndMonkeysTakeTurns", [](LevelBuilder& l) { l.goals({1614, 1702, 0, 0}, {9, 9, 0, 0}).layers(12, 1614); },
     ""},
    {"MiceNeverComeOnABeltLevel", [](LevelBuilder& l) {
         l.goals({1614, 0, 0, 0}, {3, 0, 0, 0});
         // Belts fill the whole of row 1 and so close a circuit, as the case ARowOfBeltsIsACircuit
         // shows. The belts raise no problem of their own and only the goal is reported.
         for (int cell = 5; cell < 10; ++cell) l.layers(cell, 1146);
     },
     "goal 1 (kind 1614) can never be met: the board has no mice carried at the start (layer 1614), and none join"},
    {"MiceOnABeltLevelComeOnlyAsMarkers", [](LevelBuilder& l) {
         // The two markers are the only mice, so 2 stand against the 3 asked for. The monkey goal
         // of 9 must raise nothing, since a second problem would fail the case.
         l.goals({1614, 1702, 0, 0}, {3, 9, 0, 0}).layers(12, 1614).layers(13, 1614);  // four steps apply
         for (int cell = 5; cell < 10; ++cell) l.layers(cell, 1146);
     },
     "it asks for 3 but the board yields only 2 (mice carried at the start"},
    {"MiceNeverJoinABottomRowOfHoles", [](LevelBuilder& l) {
         l.goals({1614, 0, 0, 0}, {3, 0, 0, 0});
         // Cells 20 to 24 are the bottom row.
         for (int cell = 20; cell < 25; ++cell) l.piece(cell, 0);
     },
     "none join: the bottom row never holds a piece"},
    {"StripesNeedALineOfFour", [](LevelBuilder& l) {
         // What is left is a 3 x 3 block, a column of three at cells 4, 9 and 14, a row of three
         // at cells 20 to 22, and cell 24. That is enough to play on, so the missing line of four
         // is the one problem.
         l.goals({1706, 0, 0, 0}, {2, 0, 0, 0});
         // Holes along column 3 and row 3: runs of three at most.
         for (const int cell : {3, 8, 13, 15, 16, 17, 18, 19, 23}) l.piece(cell, 0);
     },
     "room for a line of four"},
    {"BombsNeedAnLOrT", [](LevelBuilder& l) {
         l.goals({1403, 0, 0, 0}, {2, 0, 0, 0});
         // Row 0 stays whole; below it every odd cell becomes a hole, which gives a checkerboard.
         // Lines of three exist only in row 0, and the cells hanging from it, 6 and 8, make
         // columns of two, so no L or T fits.
         for (int cell = 5; cell < 25; cell += 2) l.piece(cell, 0);
     },
     "room for an L or T of five"},
    {"EveryPieceFixed", [](LevelBuilder& l) {
         // Every cell gets a code from 1201 to 1204, so none is left that a swap could move.
         for (int cell = 0; cell < 25; ++cell) l.piece(cell, 1201 + cell % 4);
     },
     "no two neighbouring cells hold pieces that can be swapped"},
    {"EveryOtherPieceUnderGlass", [](LevelBuilder& l) {
         // On a board of odd width, a step sideways or down changes a cell number from even to odd
         // or back. Glass on the even cells thus leaves each uncovered piece with covered
         // neighbours only. With an even width this loop would fill columns instead.
         for (int cell = 0; cell < 25; cell += 2) l.layers(cell, 1608);
     },
     "no two neighbouring cells hold pieces that can be swapped"},
    {"NoRoomForARun", [](LevelBuilder& l) { l = LevelBuilder(2, 2); }, "no move can ever be made"},
    {"ThreeInALineWithNothingBeside", [](LevelBuilder& l) { l = LevelBuilder(1, 3); }, "another beside them"},
    {"OneWideColumnCanPlay", [](LevelBuilder& l) { l = LevelBuilder(1, 5); }, ""},
    {"PlainRefillInAColumnOfThree", [](LevelBuilder& l) { l.topHole[1] = 1102; }, "refills column 1 with one colour"},
    {"PlainRefillOverHolesStillStacks", [](LevelBuilder& l) {
         // The hole at cell 6 does not split the column for the refill: the problem must still be
         // raised, unlike with the fixed block in the next case.
         l.topHole[1] = 1102;
         l.piece(6, 0);
     },
     "refills column 1 with one colour"},
    {"PlainRefillAboveAFixedBlock", [](LevelBuilder& l) {
         l.topHole[1] = 1102;
         // The block at cell 11 is in row 2, so only cells 1 and 6 can be refilled from the top.
         // Two pieces of one colour are not yet a run of three.
         l.piece(11, 1161);
     },
     ""},
    {"ColourBombRefill", [](LevelBuilder& l) { l.topHole[3] = 1341; }, "refills column 3 with a special piece"},
    {"StripeRefill", [](LevelBuilder& l) { l.topHole[0] = 1301; }, "with a special piece"},
    {"ARowOfBeltsIsACircuit", [](LevelBuilder& l) {
         // Cells 5 to 9 carry their pieces to the right, and the level passes only because the
         // last belt hands its piece round to the first, from cell 9 to cell 5.
         for (int cell = 5; cell < 10; ++cell) l.layers(cell, 1146);
     },
     ""},
    {"ALoopOfBeltsIsACircuit", [](LevelBuilder& l) {
         // The four belts form a 2 x 2 ring: cell 0 feeds 1, 1 feeds 6, 6 feeds 5 and 5 feeds 0.
         l.layers(0, 1147).layers(1, 1148).layers(6, 1151).layers(5, 1153);
     },
     ""},
    {"AColumnOfUpBeltsWraps", [](LevelBuilder& l) {
         // The belts of column 4 sit in r2 with r1 left at 0, so belts are also recognised in the
         // second layer slot. The top cell 4 has to feed the bottom cell 24 for the circuit to
         // close.
         for (int cell = 4; cell < 25; cell += 5) l.layers(cell, 0, 1156);
     },
     ""},
};

// The case name becomes part of the gtest test name, so names in the table must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, LevelLintCaseTest, ::testing::ValuesIn(kLintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelLintTest, BrokenBeltsNameEveryCellThatBreaksTheCircuit) {
    LevelBuilder level(5, 5);
    level.layers(0, 1146).layers(2, 1150).layers(1, 1148);  // 0 and 2 both feed 1, 1 feeds 6
    const std::vector<std::string> problems =
        pebbleton::sim::LevelLint::checkFileText(level.file(), "levels.json");
    // The problems are searched as one joined text, so the test does not depend on the order in
    // which the lint reports them.
    const std::string text = joined(problems);
    EXPECT_NE(text.find("the belt on cell 1 (row 0, column 1) carries its piece onto cell 6 (row 1, column 1), "
                        "which has no belt"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("the belt on cell 1 (row 0, column 1) is fed by the belts on cell 0 (row 0, column 0) and "
                        "cell 2 (row 0, column 2)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("the belt on cell 0 (row 0, column 0) is fed by no belt"), std::string::npos) << text;
    EXPECT_NE(text.find("the belt on cell 2 (row 0, column 2) is fed by no belt"), std::string::npos) << text;
    // The four problems are one belt leading nowhere (cell 1), one belt fed twice (cell 1 again)
    // and two belts fed by none (cells 0 and 2). The exact count makes sure that nothing is
    // reported twice.
    EXPECT_EQ(problems.size(), 4u) << text;
}

TEST(LevelLintTest, NumbersLevelsFromTheShippedFileName) {
    LevelBuilder broken(5, 5);
    broken.moves = 0;
    std::string text = "[";
    // The broken level has index 41, counted from zero, in a file whose name starts at 201, so it
    // is level 201 + 41 = 242. The other 99 plain levels are needed because a file named like a
    // shipped one must hold 100; fewer would raise a further problem.
    for (int k = 0; k < 100; ++k) text += std::string(k ? "," : "") + (k == 41 ? broken.json() : LevelBuilder().json());
    text += "]";
    const std::vector<std::string> problems =
        pebbleton::sim::LevelLint::checkFileText(text, "assets/data/level-201-300.json");
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0].rfind("level 242: ", 0), 0u) << problems[0];
}

TEST(LevelLintTest, FileRules) {
    struct Case {
        const char* name;
        std::string file, text, problem;
    };
    const LevelBuilder plain;
    // Each case breaks one file rule. The file level-1-50.json is given 100 levels so that its
    // count is right and only its name can be at fault, while three levels are wrong or fine
    // depending on the name alone.
    const std::vector<Case> cases = {
        {"a shipped file holds 100 levels", "level-1-100.json", plain.file(3), "the file holds 3 level objects, 100 expected"},
        {"other files may hold fewer", "my-levels.json", plain.file(3), ""},
        {"an empty file", "my-levels.json", "[]", "the file holds no level objects"},
        {"a name the game never reads", "level-1-50.json", plain.file(100), "does not name a block of 100 levels"},
        {"not JSON", "my-levels.json", "[{", "not valid JSON"},
        {"not an array", "my-levels.json", "{}", "the root is an object"},
        {"a missing key", "my-levels.json", "[{\"target\": {}}]", "level 1: \"target\".\"targetBoxID\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = pebbleton::sim::LevelLint::checkFileText(c.text, c.file);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            // Only the first problem is compared, since a damaged file may raise more than one.
            // ASSERT keeps problems[0] from being read when the list is empty, at the cost of
            // skipping the remaining cases.
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << joined(problems);
        }
    }
}

// The result is the first number of the range, with any folder ignored, and 0 for a name without
// such a range. The ".bak" case shows that the pattern must reach the end of the name.
TEST(LevelLintTest, FirstLevelOfFileName) {
    EXPECT_EQ(pebbleton::sim::LevelLint::firstLevelOfFileName("assets/data/level-101-200.json"), 101);
    EXPECT_EQ(pebbleton::sim::LevelLint::firstLevelOfFileName("level-1-100.json"), 1);
    EXPECT_EQ(pebbleton::sim::LevelLint::firstLevelOfFileName("levels.json"), 0);
    EXPECT_EQ(pebbleton::sim::LevelLint::firstLevelOfFileName("level-1-100.json.bak"), 0);
}

}  // namespace
