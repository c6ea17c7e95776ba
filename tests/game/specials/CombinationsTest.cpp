// Two special pieces swapped together: the cross of two stripes, the three-wide cross of a stripe
// and an area bomb, the six by six block of two area bombs; what they spare and what they score.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "SpecialsTestSupport.h"

namespace {

using specialstest::Board;
using specialstest::quiet;
using specialstest::SpecialsTest;

/// Swaps the piece on (row, column) with its neighbour to the right or below and waits for the
/// swap animation (0.15 s and the 0.2 s bounce) to end in the combination.
struct PairCase {
    const char* name;
    std::string touched, partner;  // codes of the touched piece and its partner
    int row, column;               // the touched cell
    bool downwards;                // partner below (else to the right)
};

inline void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class CombinationTest : public SpecialsTest {
protected:
    /// Opens a quiet 9 x 9 board with the two pieces, freezes the frame procedure and plays the
    /// swap to its end. Returns the partner cell.
    int swapPair(const PairCase& pair, Board board = Board{}) {
        if (board.rows.empty()) board = quiet();
        const int pr = pair.downwards ? pair.row + 1 : pair.row;
        const int pc = pair.downwards ? pair.column : pair.column + 1;
        specialstest::place(board.rows, pair.row, pair.column, pair.touched);
        specialstest::place(board.rows, pr, pc, pair.partner);
        if (!open(board)) return -1;
        freeze();
        const int a = cell(pair.row, pair.column), b = cell(pr, pc);
        swap(a, b);
        frames(30);  // the swap's 0.35 s have passed
        return b;
    }
};

// Orange specials: the quiet board has no orange piece, so the swap itself matches nothing.
const PairCase kStripePairs[] = {
    {"RowWithRow", "1306", "1306", 4, 3, false},
    {"RowWithColumn", "1306", "1316", 4, 3, false},
    {"ColumnWithRow", "1316", "1306", 4, 3, true},
    {"ColumnWithColumnOfAnotherColour", "1316", "1313", 2, 6, true},
};

class StripePairTest : public CombinationTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(StripePairTest, ClearOneRowAndOneColumnThroughThePartnerCell) {
    const PairCase& pair = GetParam();
    const int b = swapPair(pair);
    ASSERT_GE(b, 0);
    std::set<int> expected = rowCells(b / game->boardWidth);
    const std::set<int> column = columnCells(b % game->boardWidth);
    expected.insert(column.begin(), column.end());
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_FALSE(game->effectRunning);
    EXPECT_TRUE(game->actQueue.empty());
}

INSTANTIATE_TEST_SUITE_P(Orientations, StripePairTest, ::testing::ValuesIn(kStripePairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombinationTest, CrossScoresTenPlusTenPerCellOfDistanceFromTheCentre) {
    const int before = [&] {
        Board board = quiet();
        specialstest::place(board.rows, 4, 3, "1306");
        specialstest::place(board.rows, 4, 4, "1316");
        EXPECT_TRUE(open(board));
        freeze();
        return game->markLabelCursor;
    }();
    swap(cell(4, 3), cell(4, 4));
    frames(30);
    // The row from column 0, then the column from row 0 without the centre, met already.
    const std::vector<int> expected{50, 40, 30, 20, 10, 20, 30, 40, 50, 50, 40, 30, 20, 20, 30, 40, 50};
    EXPECT_EQ(popupsSince(before), expected);
}

TEST_F(CombinationTest, ColourBombAndFixedBlockInsideACrossStay) {
    Board board = quiet();
    specialstest::place(board.rows, 4, 0, "1341");
    specialstest::place(board.rows, 0, 4, "1161");
    const int b = swapPair({"", "1306", "1316", 4, 3, false}, board);
    ASSERT_EQ(b, cell(4, 4));
    EXPECT_EQ(piece(cell(4, 0))->getType(), 1341);
    EXPECT_EQ(piece(cell(4, 0))->getState(), 0);
    EXPECT_TRUE(piece(cell(4, 0))->isVisible());
    EXPECT_EQ(piece(cell(0, 4))->getState(), 0);
    EXPECT_EQ(cellsInState(1).size(), 17u - 2u);
}

TEST_F(CombinationTest, SpecialPieceInTheCrossFiresItsOwnPattern) {
    Board board = quiet();
    specialstest::place(board.rows, 0, 4, "1301");  // a row stripe at the top of the column
    const int b = swapPair({"", "1306", "1316", 4, 3, false}, board);
    ASSERT_EQ(b, cell(4, 4));
    std::set<int> expected = rowCells(4);
    for (const std::set<int>& line : {columnCells(4), rowCells(0)}) expected.insert(line.begin(), line.end());
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_FALSE(game->effectRunning);
}

TEST_F(CombinationTest, CrossBombOnAStripeClearsTheCrossAndTheStripeWithoutFiringIt) {
    Board board = quiet();
    specialstest::place(board.rows, 2, 6, "1316");  // a column stripe chosen by the booster
    ASSERT_TRUE(open(board));
    freeze();
    game->stripePairCells = {cell(2, 6), cell(2, 6)};
    game->action_13011311(0.f);
    std::set<int> expected = rowCells(2);
    const std::set<int> column = columnCells(6);
    expected.insert(column.begin(), column.end());
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_TRUE(game->actQueue.empty());
    EXPECT_FALSE(game->effectRunning);
}

TEST_F(CombinationTest, StripeAndAreaBombAtTheTopEdgeSweepTwoRowsAndThreeColumns) {
    const int b = swapPair({"", "1306", "1326", 0, 4, false});
    ASSERT_EQ(b, cell(0, 5));
    std::set<int> expected = block(0, 1, 0, 8);
    const std::set<int> columns = block(2, 8, 4, 6);
    expected.insert(columns.begin(), columns.end());
    EXPECT_EQ(cellsInState(1), expected);
}

TEST_F(CombinationTest, StripeAndAreaBombCarryOneDistanceThroughBothPasses) {
    const int before = [&] {
        Board board = quiet(3, 3);
        specialstest::place(board.rows, 1, 0, "1306");
        specialstest::place(board.rows, 1, 1, "1326");
        EXPECT_TRUE(open(board));
        freeze();
        return game->markLabelCursor;
    }();
    swap(cell(1, 0), cell(1, 1));
    frames(30);
    // Columns left to right, each top to bottom; the row band covers the whole 3 x 3 board. The
    // distance starts at 0, is set on the centre's row and column and is kept in between.
    const std::vector<int> expected{10, 20, 20, 20, 10, 20, 20, 20, 20};
    EXPECT_EQ(popupsSince(before), expected);
}

struct BombPairCase {
    const char* name;
    int height;
    int row, column;
    bool downwards;
    int r0, r1, c0, c1;  // the block swept
};

inline void PrintTo(const BombPairCase& c, std::ostream* os) { *os << c.name; }

const BombPairCase kBombPairs[] = {
    // Centre row of the touched cell, centre column of the partner: three above, two below,
    // three to the left, two to the right.
    {"MiddleOfTheBoard", 9, 4, 4, false, 1, 6, 2, 7},
    {"UpAndDown", 9, 4, 4, true, 1, 6, 1, 6},
    {"CentreOnRowOne", 9, 1, 4, false, 0, 3, 2, 7},
    {"BottomRightCorner", 9, 8, 7, false, 5, 8, 5, 8},
};

class BombPairTest : public CombinationTest, public ::testing::WithParamInterface<BombPairCase> {};

TEST_P(BombPairTest, SweepASixBySixBlockClippedToTheBoard) {
    const BombPairCase& pair = GetParam();
    const int b = swapPair({pair.name, "1326", "1326", pair.row, pair.column, pair.downwards},
                           quiet(9, pair.height));
    ASSERT_GE(b, 0);
    EXPECT_EQ(cellsInState(1), block(pair.r0, pair.r1, pair.c0, pair.c1));
}

INSTANTIATE_TEST_SUITE_P(Positions, BombPairTest, ::testing::ValuesIn(kBombPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombinationTest, MiddleBombPairSweepsThirtySixCells) {
    ASSERT_GE(swapPair({"", "1326", "1326", 4, 4, false}), 0);
    EXPECT_EQ(cellsInState(1).size(), 36u);
}

TEST_F(CombinationTest, BothLandingCellsTakeOneSnowHit) {
    Board board = quiet();
    board.layers = {{40, 1613}, {41, 1613}};  // three-level snow under both stripes
    const int b = swapPair({"", "1316", "1313", 4, 4, false}, board);
    ASSERT_EQ(b, 41);
    // The stripes are cleared by their own cross, which hits snow only under plain pieces: what
    // is left is the landing hit, one level on each cell.
    std::vector<int> levels;
    for (const GameCoin* snow : game->snowList)
        if (snow->getIndex() == 40 || snow->getIndex() == 41) levels.push_back(snow->getType());
    EXPECT_EQ(levels, (std::vector<int>{1612, 1612}));
}

}  // namespace
