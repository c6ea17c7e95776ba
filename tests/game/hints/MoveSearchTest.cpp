// The search for a possible move and the hint that shows it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/blockers/SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::SmallBoardTest;

// One row of the table below. The board is the fixture's pattern with the listed cells replaced,
// so an empty map leaves the pattern itself. The hint is compared as an ordered list: the piece to
// move comes first, and a case without a move expects an empty list.
struct MoveCase {
    const char* name;
    std::map<int, int> pieces;  // over the pattern, which has no move
    bool found;
    std::vector<int> hint;  // the piece to move first
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveSearchTest : public SmallBoardTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveSearchTest, FindsTheMoveAndNamesItsPieces) {
    const MoveCase& c = GetParam();
    BoardLayout layout;
    layout.pieces = c.pieces;
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // Both calls must give the same answer and differ only in what they leave in hintCells. Where
    // no move exists, the last comparison also checks that a failed search names no cells.
    EXPECT_EQ(game->workforHint(false), c.found);
    EXPECT_TRUE(game->hintCells.empty()) << "only a shown hint names its cells";
    EXPECT_EQ(game->workforHint(true), c.found);
    EXPECT_EQ(game->hintCells, c.hint);
}

// Cells 1 and 7 are the neighbours right of and below the corner cell 0. The stripes are 1302
// and 1313, of the colours the pattern has on their cells, so they make no run of their own.
INSTANTIATE_TEST_SUITE_P(
    SpecialPieces, MoveSearchTest,
    ::testing::Values(
        MoveCase{"NoMoveOnThePattern", {}, false, {}},
        MoveCase{"ColourBombBesideAPlainPiece", {{cellAt(3, 3), 1341}}, true, {cellAt(3, 3), cellAt(2, 3)}},
        MoveCase{"ColourBombWithOnlyThePieceBelow", {{0, 1341}, {1, 1501}}, true, {0, 7}},
        MoveCase{"ColourBombBesideCreamAndAHole", {{0, 1341}, {1, 1501}, {7, 0}}, false, {}},
        MoveCase{"TwoSpecialPiecesSideBySide", {{cellAt(4, 2), 1302}, {cellAt(4, 3), 1313}}, true,
                 {cellAt(4, 2), cellAt(4, 3)}},
        MoveCase{"OneSpecialPieceAlone", {{cellAt(4, 2), 1302}}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBoardTest, AChainedPieceOfTheHintDoesNotBounce) {
    // Moving cell 30 down makes 37 a run with 36 (chained) and 35.
    BoardLayout layout;
    // A row is 7 cells wide, so these are cells 35, 36 and 30. Pieces 1102 and 1202 count as the
    // same colour, which is why the chained one can complete the run.
    layout.pieces = {{cellAt(5, 0), 1102}, {cellAt(5, 1), 1202}, {cellAt(4, 2), 1102}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    ASSERT_TRUE(game->workforHint(true));
    // The order is the piece that moves, then the rest of the run outward from its destination: 30
    // goes to 37, next to it lies 36, then 35.
    ASSERT_EQ(game->hintCells, (std::vector<int>{cellAt(4, 2), cellAt(5, 1), cellAt(5, 0)}));
    GameCoin* chained = game->getCoinById(cellAt(5, 1));
    // The chained piece is named in the hint but gets neither the bounce action nor the tag; the
    // other two get both.
    EXPECT_EQ(chained->getNumberOfRunningActions(), 0u);
    EXPECT_NE(chained->getTag(), GameScene::kHintTag);
    for (const int cell : {cellAt(4, 2), cellAt(5, 0)}) {
        EXPECT_EQ(game->getCoinById(cell)->getTag(), GameScene::kHintTag) << cell;
        EXPECT_EQ(game->getCoinById(cell)->getNumberOfRunningActions(), 1u) << cell;
    }

    // A value other than zero, so that the zero expected at the end shows that the finished bounce
    // resets the idle time.
    game->hintIdleTime = 2.f;
    seconds(3.1);
    for (const int cell : {cellAt(4, 2), cellAt(5, 0)}) {
        const GameCoin* piece = game->getCoinById(cell);
        EXPECT_EQ(piece->getTag(), -1) << cell;
        EXPECT_EQ(piece->getNumberOfRunningActions(), 0u) << cell;
        EXPECT_NEAR(piece->getPositionY(), game->getCoinPos(cell).y, 0.01f) << "the bounce ends where it began";
    }
    EXPECT_EQ(game->hintIdleTime, 0.f);
}

TEST_F(SmallBoardTest, StoppingAHintPutsItsPiecesBackOnTheirCells) {
    BoardLayout layout;
    layout.pieces = {{cellAt(5, 0), 1102}, {cellAt(5, 1), 1102}, {cellAt(4, 2), 1102}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->workforHint(true));
    // Copied because the move check below empties hintCells, and the loop at the end still needs
    // the cells.
    const std::vector<int> bouncing = game->hintCells;
    seconds(0.3);  // halfway up
    ASSERT_TRUE(game->workforHint(false)) << "the move check, which empties hintCells";

    // The list of hint cells is already empty here, so stopHint must find the bouncing pieces
    // without it. They are stopped off their cells, hence the exact comparison of positions below.
    game->stopHint();
    for (const int cell : bouncing) {
        const GameCoin* piece = game->getCoinById(cell);
        EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(piece->getPosition(), game->getCoinPos(cell));
        EXPECT_NE(piece->getTag(), GameScene::kHintTag);
    }
}

TEST_F(SmallBoardTest, NoBounceWhileASpecialEffectRuns) {
    BoardLayout layout;
    layout.pieces = {{cellAt(3, 3), 1341}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    // Set after the board is open and before the search. The flag holds back the bounce alone: the
    // move is still found and its cells are still named.
    game->effectRunning = true;

    EXPECT_TRUE(game->workforHint(true));
    // Without this check the loop below would pass on an empty list without looking at a single
    // piece.
    EXPECT_FALSE(game->hintCells.empty());
    for (const int cell : game->hintCells) EXPECT_EQ(game->getCoinById(cell)->getNumberOfRunningActions(), 0u);
}

}  // namespace
