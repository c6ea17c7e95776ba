// What a clear does to the blockers beside it and under it: glass, strawberries, cats with
// grease, roasters and glass babies, one hit per cleared neighbour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::cleared;
using smallboard::codesOn;
using smallboard::goalLeft;
using smallboard::redress;
using smallboard::SmallBoardTest;

// An L of five in colour 1101 with its corner on cell 9, made by moving the piece on cell 2 down:
// arms 10, 11 to the right and 16, 23 below. Cell 17 touches two of its cells, 10 and 16.
constexpr int kMover = cellAt(0, 2);
constexpr int kCorner = cellAt(1, 2);
constexpr int kInside = cellAt(2, 3);

BoardLayout lShapedRunAround(int insidePiece, int insideLayer, std::vector<LevelGoal> goals) {
    BoardLayout layout;
    for (const int cell : {kMover, cellAt(1, 3), cellAt(1, 4), cellAt(2, 2), cellAt(3, 2)}) layout.pieces[cell] = 1101;
    layout.pieces[kInside] = insidePiece;
    if (insideLayer) layout.layers[kInside] = {insideLayer, 0};
    layout.goals = std::move(goals);
    return layout;
}

struct TwoHitCase {
    const char* name;
    int piece;  // on the cell inside the L
    int layer;
    int goalKind;
    int credits;     // goal credits of the two hits
    int pieceAfter;  // the piece left on the cell, 0 when the cell was cleared and refilled
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const TwoHitCase& c, std::ostream* os) { *os << c.name; }

class TwoNeighboursInOneRunTest : public SmallBoardTest, public ::testing::WithParamInterface<TwoHitCase> {};

TEST_P(TwoNeighboursInOneRunTest, EachClearedNeighbourTakesOneStrength) {
    const TwoHitCase& c = GetParam();
    GameScene* game = open(lShapedRunAround(c.piece, c.layer, {{c.goalKind, 5}}), true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);  // the move check has unlocked input
    ASSERT_TRUE(game->checkTwoCoin(kMover, kCorner));
    for (int frame = 0; frame < 600 && !game->isWaitingForPlayer(); ++frame) frames(1);

    EXPECT_EQ(game->getMoveCNT(), 19) << "the swap made the L";
    EXPECT_EQ(game->isCheckinGlass(kInside), -1);
    EXPECT_TRUE(game->glassList.empty());
    const int code = game->getCoinById(kInside)->getType();
    if (c.pieceAfter) {
        EXPECT_EQ(code, c.pieceAfter);
    } else {
        EXPECT_TRUE(code >= 1101 && code <= 1105) << "the blocker was cleared and its cell refilled, code " << code;
    }
    EXPECT_EQ(goalLeft(game, c.goalKind), 5 - c.credits);
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, TwoNeighboursInOneRunTest,
    ::testing::Values(TwoHitCase{"Glass1609", 1106, 1609, 1141, 0, 1106},
                      TwoHitCase{"Roaster1952OpensThenClears", 1952, 0, 1125, 1, 0},
                      TwoHitCase{"GlassBaby1912", 1912, 0, 1915, 1, 0},
                      TwoHitCase{"Strawberry1143", 1143, 0, 1142, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBoardTest, GlassOverAHitCellCracksAndThePieceUnderItStays) {
    constexpr int cell = cellAt(3, 3);
    BoardLayout layout;
    layout.layers[cell] = {1609, 0};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    const int piece = game->getCoinById(cell)->getType();

    const auto pieceStays = [&] {
        EXPECT_EQ(game->getCoinById(cell)->getType(), piece);
        EXPECT_EQ(game->getCoinById(cell)->getState(), 0);
        EXPECT_TRUE(game->getCoinById(cell)->isVisible());
    };
    game->DelSingleCoin(cell);
    EXPECT_EQ(codesOn(game->glassList, cell), std::vector<int>{1608});
    pieceStays();
    game->DelSingleCoin(cell);
    EXPECT_TRUE(codesOn(game->glassList, cell).empty());
    pieceStays();
}

TEST_F(SmallBoardTest, AStrawberryOf1145GivesFourCredits) {
    constexpr int strawberry = cellAt(3, 3);
    constexpr int neighbour = cellAt(3, 2);
    BoardLayout layout;
    layout.pieces[strawberry] = 1145;
    layout.goals = {{1142, 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    for (const int expected : {1144, 1143, 1142}) {
        game->DelSingleCoin(neighbour);
        redress(game, neighbour, 1101);
        EXPECT_EQ(game->getCoinById(strawberry)->getType(), expected);
        EXPECT_FALSE(cleared(game, strawberry));
    }
    game->DelSingleCoin(neighbour);
    EXPECT_TRUE(cleared(game, strawberry));
    landFlights();
    EXPECT_EQ(goalLeft(game, 1142), 1);
}

TEST_F(SmallBoardTest, ACatUnderGreaseIsClearedAndTheGreaseIsUntouched) {
    constexpr int cat = cellAt(2, 2);
    BoardLayout layout;
    layout.pieces[cat] = 1121;
    layout.layers[cat] = {1616, 0};
    layout.goals = {{1141, 2}, {1617, 2}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    game->DelSingleCoin(cellAt(2, 1));
    EXPECT_TRUE(cleared(game, cat));
    EXPECT_EQ(game->getCoinById(cat)->getType(), 1121) << "a cleared cat keeps its code";
    EXPECT_EQ(codesOn(game->greaseList, cat), std::vector<int>{1616});
    EXPECT_EQ(game->greaseTouched, 0.f);
    landFlights();
    EXPECT_EQ(goalLeft(game, 1141), 1);
    EXPECT_EQ(goalLeft(game, 1617), 2);
}

TEST_F(SmallBoardTest, GreaseBesideAClearGoesDownAndIsCreditedWhenRemoved) {
    constexpr int greased = cellAt(2, 2);
    BoardLayout layout;
    layout.layers[greased] = {1616, 0};
    layout.goals = {{1617, 2}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    game->DelSingleCoin(cellAt(2, 1));
    EXPECT_EQ(codesOn(game->greaseList, greased), std::vector<int>{1615});
    EXPECT_NE(game->greaseTouched, 0.f);
    game->DelSingleCoin(cellAt(2, 3));
    EXPECT_EQ(game->isThereGrease(greased), -1);
    EXPECT_EQ(game->greaseList.size(), game->greaseCells.size());
    EXPECT_FALSE(cleared(game, greased)) << "the piece under the grease stays";
    landFlights();
    EXPECT_EQ(goalLeft(game, 1617), 1);
}

TEST_F(SmallBoardTest, ABlockerOnTheEdgeIsHitOnlyFromItsBoardNeighbours) {
    // A strawberry in the top-left corner: neighbours right and below; nothing wraps to the row
    // above or the end of the previous row.
    BoardLayout layout;
    layout.pieces[0] = 1145;
    layout.pieces[cellAt(0, 6)] = 1145;  // the cell before cell 7 in cell order
    layout.goals = {{1142, 9}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    game->DelSingleCoin(cellAt(1, 0));
    EXPECT_EQ(game->getCoinById(0)->getType(), 1144);
    EXPECT_EQ(game->getCoinById(cellAt(0, 6))->getType(), 1145);
}

}  // namespace
