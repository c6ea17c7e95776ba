// Blockers that are collected rather than broken: cakes under the pieces, ice cakes under snow,
// cream at the bottom exit, and white stones painted by runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::cleared;
using smallboard::codesOn;
using smallboard::goalLeft;
using smallboard::redress;
using smallboard::SmallBoardTest;

/// Clears the piece on `cell` as a single hit and puts a new piece there, `times` times.
void hitRepeatedly(GameScene* game, int cell, int times) {
    // Each round ends with a redress: the hit leaves the piece in state 1, and the same code in
    // state 0 puts the cell back to rest for the next hit and keeps the pattern without runs.
    for (int k = 0; k < times; ++k) {
        const int code = game->getCoinById(cell)->getType();
        game->DelSingleCoin(cell);
        ASSERT_EQ(game->getCoinById(cell)->getState(), 1);
        redress(game, cell, code);
    }
}

using CollectionTest = SmallBoardTest;

// Each hit takes the cake one step down, 1620 to 1606 to 1601 to gone, and each step is worth one
// credit, so three hits bring the goal of 3 to 0. The second cake then shows that a met goal also
// stops the steps, though the piece above it is still cleared.
TEST_F(CollectionTest, ACakeOf1620GivesThreeCreditsAndNoneOnceTheGoalIsMet) {
    constexpr int strong = cellAt(2, 2);
    constexpr int weaker = cellAt(4, 4);
    BoardLayout layout;
    layout.layers[strong] = {1620, 0};
    layout.layers[weaker] = {1606, 0};
    layout.goals = {{1601, 3}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    for (const int expected : {1606, 1601}) {
        hitRepeatedly(game, strong, 1);
        EXPECT_EQ(codesOn(game->cakeList, strong), std::vector<int>{expected});
    }
    hitRepeatedly(game, strong, 1);
    EXPECT_TRUE(codesOn(game->cakeList, strong).empty());
    landFlights();
    EXPECT_EQ(goalLeft(game, 1601), 0);

    hitRepeatedly(game, weaker, 1);
    EXPECT_EQ(codesOn(game->cakeList, weaker), std::vector<int>{1606}) << "no cake step once the goal is met";
    landFlights();
    EXPECT_EQ(goalLeft(game, 1601), 0);
}

TEST_F(CollectionTest, AThreeByThreeIceCakeIsFreedOnlyWhenNoneOfItsCellsHasSnow) {
    constexpr int corner = cellAt(2, 2);
    BoardLayout layout;
    std::vector<int> covered;
    for (int row = 2; row < 5; ++row)
        for (int column = 2; column < 5; ++column) {
            // Filled row by row, 16 17 18, 23 24 25, 30 31 32, because the comparison with
            // iceCakeCells also checks the order.
            covered.push_back(cellAt(row, column));
            layout.layers[cellAt(row, column)] = {1611, 0};
        }
    // Replaces the corner's entry from the loop, so the snow is repeated here beside the ice cake.
    layout.layers[corner] = {1663, 1611};
    layout.goals = {{1505, 2}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->iceCakeList.size(), 1u);
    EXPECT_EQ(game->iceCakeCells(1663, corner), covered);

    // Stops one short of the ninth cell: the eight hits leave 8 snowy cells, then 7, down to 1,
    // and the ice cake must survive each of them.
    for (std::size_t k = 0; k + 1 < covered.size(); ++k) {
        hitRepeatedly(game, covered[k], 1);
        EXPECT_EQ(game->iceCakeList.size(), 1u) << "snow is left on " << covered.size() - k - 1 << " cells";
    }
    hitRepeatedly(game, covered.back(), 1);
    EXPECT_TRUE(game->iceCakeList.empty());
    landFlights();
    EXPECT_EQ(goalLeft(game, 1505), 1) << "one credit per ice cake, whatever its size";
}

// The single hit on cell 1 must take both entries out of iceCakeList. A pass that skipped the
// entry after a removed one would leave the second ice cake behind. Two credits bring the goal
// from 3 to 1.
TEST_F(CollectionTest, TwoIceCakesFreedByOneSnowRemovalAreBothCollected) {
    // 1661 covers cells 0 and 1, 1664 covers cells 1 and 8; only the shared cell 1 has snow.
    BoardLayout layout;
    layout.layers[0] = {1661, 0};
    layout.layers[1] = {1664, 1611};
    layout.goals = {{1505, 3}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->iceCakeList.size(), 2u);

    hitRepeatedly(game, 1, 1);
    EXPECT_TRUE(game->iceCakeList.empty());
    landFlights();
    EXPECT_EQ(goalLeft(game, 1505), 1);
}

TEST_F(CollectionTest, AnIceCakeReachingPastTheRightEdgeCoversOnlyItsCellsOnTheBoard) {
    // A 3 x 3 ice cake anchored in the next-to-last column: its third column would be the start
    // of the next rows, which hold snow of their own.
    constexpr int corner = cellAt(0, 5);
    BoardLayout layout;
    // Cells 5, 6, 12, 13, 19 and 20. Counting on from the corner past the row's end would also
    // give 5 + 2 = 7, then 14 and 21, the three wrapped cells below.
    const std::vector<int> covered = {cellAt(0, 5), cellAt(0, 6), cellAt(1, 5), cellAt(1, 6), cellAt(2, 5), cellAt(2, 6)};
    for (const int cell : covered) layout.layers[cell] = {1611, 0};
    layout.layers[corner] = {1666, 1611};
    // This snow is never hit, so a shape that took in these cells would keep the ice cake from
    // being freed.
    for (const int wrapped : {cellAt(1, 0), cellAt(2, 0), cellAt(3, 0)}) layout.layers[wrapped] = {1613, 0};
    layout.goals = {{1505, 2}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->iceCakeCells(1666, corner), covered);
    EXPECT_EQ(game->iceCakeCells(1663, cellAt(6, 6)), std::vector<int>{cellAt(6, 6)}) << "nothing below the board";

    for (const int cell : covered) hitRepeatedly(game, cell, 1);
    EXPECT_TRUE(game->iceCakeList.empty());
    EXPECT_FALSE(game->isThereCheckCoin_IceCakebyTar(cellAt(1, 0)));
}

TEST_F(CollectionTest, CreamLeavesAtTheBottomOfItsColumnOnceItsMouseIsCaught) {
    constexpr int bottom = cellAt(6, 3);
    constexpr int above = cellAt(5, 1);
    BoardLayout layout;
    layout.pieces[bottom] = 1501;
    layout.pieces[above] = 1501;
    // Puts the mouse on the bottom cream. The cream above gets none, so its row is what holds it
    // back.
    layout.layers[bottom] = {1614, 0};
    layout.goals = {{1501, 2}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    GameCoin* cream = game->getCoinById(bottom);
    ASSERT_TRUE(GameScene::hasMouse(cream));

    game->WorkCreamComp(cream);
    EXPECT_TRUE(cream->isVisible()) << "a cream carrying a mouse stays";
    game->WorkCreamComp(game->getCoinById(above));
    EXPECT_TRUE(game->getCoinById(above)->isVisible()) << "a cream above the bottom stays";

    // One hit does both: it takes the mouse and, as the cream is already on the bottom row, lets
    // it go without another WorkCreamComp call here.
    game->DelSingleCoin(bottom);  // catches the mouse
    EXPECT_FALSE(GameScene::hasMouse(cream));
    EXPECT_TRUE(cleared(game, bottom));
    landFlights();
    EXPECT_EQ(goalLeft(game, 1501), 1);
}

TEST_F(CollectionTest, OnlyACreamIsCollectedAtTheBottomExit) {
    constexpr int bottom = cellAt(6, 2);
    BoardLayout layout;
    // The goal asks for the colour of the piece on the exit, 1101 + (6 + 2) mod 5 = 1104, so a
    // plain piece collected there would show in the count.
    layout.goals = {{smallboard::baseColour(6, 2), 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    game->WorkCreamComp(game->getCoinById(bottom));
    EXPECT_TRUE(game->getCoinById(bottom)->isVisible());
    landFlights();
    EXPECT_EQ(goalLeft(game, smallboard::baseColour(6, 2)), 5);
}

TEST_F(CollectionTest, ARunTouchingAWhiteStonePaintsAllItsCellsAndOneThatDoesNotPaintsNothing) {
    BoardLayout layout;
    layout.layers[cellAt(5, 0)] = {1607, 0};
    layout.goals = {{1607, 10}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    // checkinOtherPlace is given the colour and the last cell but not the whole run, so the three
    // pieces have to be on the board before the call.
    const auto runOfThree = [&](std::vector<int> cells, int code) {
        for (const int cell : cells) redress(game, cell, code);
        game->checkinOtherPlace(code, cells.back(), 1);
    };

    runOfThree({cellAt(1, 4), cellAt(1, 5), cellAt(1, 6)}, 1103);
    EXPECT_EQ(game->whiteStoneList.size(), 1u);
    // This run includes the stone on (5, 0). The two other cells get new stones, 1 + 2 = 3, and
    // those two are credited, 10 - 2 = 8; the stone already there earns nothing.
    runOfThree({cellAt(5, 0), cellAt(5, 1), cellAt(5, 2)}, 1102);
    for (const int cell : {cellAt(5, 0), cellAt(5, 1), cellAt(5, 2)}) EXPECT_TRUE(game->isThereWhiteStone(cell)) << cell;
    EXPECT_EQ(game->whiteStoneList.size(), 3u);
    landFlights();
    EXPECT_EQ(goalLeft(game, 1607), 8);
}

TEST_F(CollectionTest, QueriesAnswerForTheirOwnCellOnly) {
    BoardLayout layout;
    layout.pieces[cellAt(1, 3)] = 1502;
    layout.layers[cellAt(3, 1)] = {1606, 1612};
    layout.layers[cellAt(4, 4)] = {1662, 1611};
    layout.layers[cellAt(5, 5)] = {1611, 0};
    layout.goals = {{1505, 1}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // The cream on (1, 3) answers for a cell lower in its column, but not for its own cell or for
    // the column beside it.
    EXPECT_TRUE(game->isThereTopCream(cellAt(4, 3)));
    EXPECT_FALSE(game->isThereTopCream(cellAt(1, 3)));
    EXPECT_FALSE(game->isThereTopCream(cellAt(4, 2)));
    // The first argument is a goal code, not the layer's own code: 1601 finds the 1606 cake and
    // 1505 the 1662 ice cake.
    EXPECT_TRUE(game->isThereCheck_botCake(1601, cellAt(3, 1)));
    EXPECT_FALSE(game->isThereCheck_botCake(1601, cellAt(4, 4)));
    EXPECT_TRUE(game->isThereCheck_botCake(1505, cellAt(4, 4)));
    EXPECT_FALSE(game->isThereCheck_botCake(1505, cellAt(5, 5))) << "only the ice cake's top-left cell";
    EXPECT_FALSE(game->isThereCheck_botCake(1607, cellAt(3, 1)));
    // True needs both an ice cake over the cell and snow on it. The ice cake anchored on (4, 4)
    // reaches (5, 5), which has snow; the next two cells lack one or the other.
    EXPECT_TRUE(game->isThereCheckCoin_IceCakebyTar(cellAt(5, 5)));
    EXPECT_FALSE(game->isThereCheckCoin_IceCakebyTar(cellAt(4, 5))) << "covered but without snow";
    EXPECT_FALSE(game->isThereCheckCoin_IceCakebyTar(cellAt(3, 1))) << "snow but no ice cake";
    EXPECT_TRUE(game->isThereSnow(cellAt(3, 1)));
    EXPECT_EQ(game->getTarIndex(1505), 0);
    EXPECT_EQ(game->getTarIndex(1601), -1);
}

}  // namespace

void SmallBoardTest_redress(GameScene* game, int cell, int code) { redress(game, cell, code); }
