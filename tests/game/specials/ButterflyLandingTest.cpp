// Butterfly landings on a board that goes on playing under the flight: another effect clears the
// reserved target and other work takes the cell over, so the butterfly arrives on a piece still
// moving in, or on the centre of a special piece being made.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SpecialsTestSupport.h"

namespace {

using specialstest::Board;
using specialstest::quiet;
using specialstest::SpecialsTest;

constexpr int kRed = 1101;
constexpr int kBlue = 1104;
constexpr int kOrange = 1106;
constexpr int kBlueColumnStripe = 1314;
constexpr int kOrangeColumnStripe = 1316;
constexpr int kOrangeAreaBomb = 1326;
constexpr int kRedButterfly = 1331;
constexpr int kBlueButterfly = 1334;
constexpr int kCarriedBombTag = kOrangeAreaBomb * 10;
constexpr int kMoving = 3;

class ButterflyLandingTest : public SpecialsTest {
protected:
    /// Nothing moves, converges, fires or flies, no cell waits to be filled, and the player may
    /// move again.
    bool waitsForThePlayer() const {
        return !game->isThereMovingCoin() && !game->isThereEmptyCoin() && game->actCounters.empty() &&
               !game->effectRunning && !game->boardRefilled && !game->isThereFly() && !game->goalFlightActive &&
               game->actQueue.empty() && !game->inputLocked;
    }
    /// coinList holds one distinct piece per cell, every piece's index is its cell, and every
    /// piece rests where its cell is.
    void expectBoardInvariant() const {
        ASSERT_EQ(static_cast<int>(game->coinList.size()), cells());
        const std::set<const GameCoin*> distinct(game->coinList.begin(), game->coinList.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), cells());
        for (int i = 0; i < cells(); ++i) {
            EXPECT_EQ(piece(i)->getIndex(), i) << "cell " << i;
            EXPECT_EQ(piece(i)->getState(), 0) << "cell " << i;
            expectOnItsCell(piece(i), i);
        }
    }
    /// The piece stands on the centre of `cell`.
    void expectOnItsCell(const GameCoin* coin, int cell) const {
        const pe::Vec2 at = coin->getPosition(), home = game->getCoinPos(cell);
        EXPECT_FLOAT_EQ(at.x, home.x) << "cell " << cell;
        EXPECT_FLOAT_EQ(at.y, home.y) << "cell " << cell;
    }
};

TEST_F(ButterflyLandingTest, CarriedBombLandingWhileTheTargetCellRefillsLetsTheFallingPieceLand) {
    Board board = quiet();
    board.goals = {{kOrange, 99}};
    // The one orange plain piece, the butterfly's only target, at the foot of column 2.
    specialstest::place(board.rows, 8, 2, "O");
    // Row 4 waits for an orange piece in column 4 to make a line of four; in it, a column stripe
    // over the target's column.
    specialstest::place(board.rows, 4, 2, std::to_string(kOrangeColumnStripe));
    specialstest::place(board.rows, 4, 3, "O");
    specialstest::place(board.rows, 4, 4, std::to_string(kRedButterfly));
    specialstest::place(board.rows, 4, 5, "O");
    specialstest::place(board.rows, 3, 4, std::to_string(kOrangeAreaBomb));
    ASSERT_TRUE(open(board));
    const int target = cell(8, 2);

    // The butterfly swapped up with the bomb carries it; the bomb, come down into row 4, completes
    // the line.
    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([&] { return flyersTagged(kCarriedBombTag) == 1; }), -1);
    EXPECT_EQ(piece(target)->getState(), 4);

    // The frame procedure runs on: the line's stripe clears column 2 while the butterfly flies,
    // the column refills from the top, and the butterfly arrives while the new piece is still
    // falling into the target cell.
    ASSERT_NE(runUntil([&] { return flyersTagged(kCarriedBombTag) == 0; }), -1);
    EXPECT_EQ(piece(target)->getState(), kMoving);
    // The carried bomb still goes off round the cell and takes the pieces resting there.
    for (const int i : {cell(7, 1), cell(8, 1)}) EXPECT_EQ(piece(i)->getState(), 1) << "cell " << i;

    ASSERT_NE(runUntil([&] { return waitsForThePlayer(); }, 30 * 60), -1)
        << "no rest; the piece on the target cell is in state " << piece(target)->getState();
    expectBoardInvariant();
    EXPECT_TRUE(piece(target)->isVisible());
}

TEST_F(ButterflyLandingTest, TrioLandingOnAPieceFallingIntoItsTargetLetsItLand) {
    Board board = quiet();
    board.goals = {{kRed, 30}};
    specialstest::place(board.rows, 4, 4, std::to_string(kRedButterfly));
    specialstest::place(board.rows, 4, 5, std::to_string(kBlueButterfly));
    ASSERT_TRUE(open(board));
    // Only the flights and the drop started below run.
    freeze();
    swap(cell(4, 4), cell(4, 5));
    ASSERT_NE(runUntil([&] { return flyersTagged(GameScene::kButterflyTrioTag) == 3; }), -1);
    // A reserved target with a resting piece above it.
    int target = -1;
    for (const int i : cellsInState(4))
        if (i >= game->boardWidth && piece(i - game->boardWidth)->getState() == 0) target = i;
    ASSERT_NE(target, -1);

    // Late in the flight another effect clears the target and the piece above drops into it.
    frames(static_cast<int>((GameScene::kButterflyFlightTime - 0.2f) / specialstest::kDt));
    ASSERT_EQ(flyersTagged(GameScene::kButterflyTrioTag), 3);
    game->DelSingleCoin(target);
    game->moveUpDeadCoin_black(0.f);
    GameCoin* falling = piece(target);
    ASSERT_EQ(falling->getState(), kMoving);

    ASSERT_NE(runUntil([&] { return flyersTagged(GameScene::kButterflyTrioTag) == 0; }), -1);
    EXPECT_EQ(falling->getState(), kMoving);
    ASSERT_NE(runUntil([&] { return !game->isThereMovingCoin(); }), -1);
    EXPECT_EQ(falling->getIndex(), target);
    EXPECT_EQ(falling->getState(), 0);
    EXPECT_TRUE(falling->isVisible());
    expectOnItsCell(falling, target);
    EXPECT_EQ(game->dropsInFlight, 0);
}

TEST_F(ButterflyLandingTest, LandingOnTheCentreOfASpecialPieceBeingMadeLetsItBeMade) {
    Board board = quiet();
    board.goals = {{kOrange, 99}};
    // The one orange plain piece, the butterfly's only target; blue pieces round it wait for a
    // blue piece on its cell to make a line of four.
    specialstest::place(board.rows, 4, 4, "O");
    specialstest::place(board.rows, 4, 2, "B");
    specialstest::place(board.rows, 4, 3, "B");
    specialstest::place(board.rows, 4, 5, "B");
    specialstest::place(board.rows, 8, 8, std::to_string(kRedButterfly));
    ASSERT_TRUE(open(board));
    const int target = cell(4, 4);
    // Only the flight and the work started below run until the butterfly has landed.
    freeze();
    game->butterflyCell = cell(8, 8);
    game->butterflyPartner = -1;
    game->action_1331(0.1f, -1);
    ASSERT_EQ(flyersTagged(GameScene::kButterflyAloneTag), 1);
    ASSERT_EQ(piece(target)->getState(), 4);

    // Late in the flight another effect clears the target, a blue piece comes to rest on the cell
    // and the cascade search finds the line of four there: the cell is a creation centre.
    frames(static_cast<int>((GameScene::kButterflyFlightTime - 0.15f) / specialstest::kDt));
    ASSERT_EQ(flyersTagged(GameScene::kButterflyAloneTag), 1);
    game->DelSingleCoin(target);
    game->setNewCoin(piece(target), kBlue);
    piece(target)->setState(0);
    piece(target)->setVisible(true);
    ASSERT_EQ(game->checkinOtherPlace(kBlue, target, 1), 4);
    ASSERT_TRUE(game->isCreationCentre(target));

    ASSERT_NE(runUntil([&] { return flyersTagged(GameScene::kButterflyAloneTag) == 0; }), -1);
    EXPECT_TRUE(piece(target)->isVisible());
    EXPECT_EQ(piece(target)->getState(), 4);
    // Every piece of the line arrives at the centre, the centre included.
    ASSERT_NE(runUntil([&] { return game->actCounters.size() == 1 && game->actCounters[0] == 0; }), -1);

    game->scheduleUpdate();
    ASSERT_NE(runUntil([&] { return waitsForThePlayer(); }, 30 * 60), -1)
        << "no rest; the centre is in state " << piece(target)->getState();
    EXPECT_EQ(piece(target)->getType(), kBlueColumnStripe);
    expectBoardInvariant();
}

}  // namespace
