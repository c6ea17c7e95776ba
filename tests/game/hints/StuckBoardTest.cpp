// Boards on which the reshuffle could keep the level from ending: a winning move that leaves no
// move while its goal pieces are still in the air, a piece that other work moves during the
// shake, and boards on which no exchange of pieces can ever make a move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/blockers/SmallBoard.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/screens/ShufflingAlert.h"
#include "game/turn/TurnTestSupport.h"

namespace {

using namespace turntest;

constexpr int kBlock = 1161;

/// Counts the reshuffles the game starts, frame by frame.
struct ReshuffleCounter {
    int started = 0;
    bool was = false;
    void look(const GameScene& game) {
        if (game.shuffling && !was) ++started;
        was = game.shuffling;
    }
};

TEST_F(TurnTest, AWinningMoveThatLeavesNoMoveEndsInTheSuccessDialogWithoutAReshuffle) {
    // One row of pieces over fixed blocks. The swap makes the red run that meets the goal; the
    // refill brings G B G beside the yellow piece, on which no swap makes a run.
    Board board;
    board.rows = {"R R Y R", "1161 1161 1161 1161"};
    board.goals = {{R, 3}};
    board.moves = 5;
    board.topHole = {G, B, G, Y};
    ASSERT_NE(open(board), nullptr);
    swap(cell(0, 2), cell(0, 3));

    ReshuffleCounter counter;
    const int framesToDialog = runUntil(
        [&] {
            counter.look(*game);
            return !childrenOfType<LevelSuccessDialog>().empty();
        },
        60 * 15);
    EXPECT_NE(framesToDialog, -1) << "the success dialog never opened";
    EXPECT_EQ(counter.started, 0) << "a reshuffle started while the winning pieces were in the air";
    EXPECT_TRUE(childrenOfType<ShufflingAlert>().empty());
    EXPECT_FALSE(game->outOfMovesShown);
    EXPECT_FALSE(game->isThereMovingCoin()) << "a piece was left moving";
}

}  // namespace

namespace {

using smallboard::BoardLayout;
using smallboard::SmallBoardTest;

TEST_F(SmallBoardTest, TheExchangeLeavesAlonePiecesThatOtherWorkMovesDuringTheShake) {
    // Plain pieces on the corners and the centre of a board of fixed blocks: no move.
    BoardLayout layout = smallboard::piecesAmongBlocks();
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    game->shuffling = true;
    game->workforHintNewly();
    ASSERT_FALSE(game->shuffleSecond.empty());
    const int a = game->shuffleFirst[0];
    const int b = game->shuffleSecond[0];
    GameCoin* pieceA = game->getCoinById(a);
    GameCoin* pieceB = game->getCoinById(b);

    // Half-way through the shake another piece of work takes piece A over: a 0.5 s move onto
    // its own cell, which ends by putting it to rest.
    seconds(0.9);
    pieceA->stopAllActions();
    pieceA->setState(3);
    pieceA->runAction(pe::Sequence::create(pe::MoveTo::create(0.5f, game->getCoinPos(a)),
                                           pe::CallFunc::create([pieceA] { pieceA->setState(0); })));
    seconds(0.6);  // past the exchange and the end of the reshuffle
    EXPECT_EQ(pieceA->getState(), 0) << "its move was stopped: stranded in state 3";
    EXPECT_EQ(game->getCoinById(a), pieceA);
    EXPECT_EQ(game->getCoinById(b), pieceB) << "its partner was not exchanged either";
    EXPECT_EQ(pieceB->getPosition(), game->getCoinPos(b)) << "and is back on its cell";
    EXPECT_EQ(pieceA->getPosition(), game->getCoinPos(a));
    EXPECT_FALSE(game->shuffling);
}

TEST_F(SmallBoardTest, OnlyAPieceReallyInTheAirHoldsTheReshuffle) {
    BoardLayout layout = smallboard::piecesAmongBlocks();
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    // A goal flight taken over on its way (its piece reused for other work) never landed to
    // clear the mark.
    game->goalFlightActive = true;
    EXPECT_NE(framesUntil([game] { return game->shuffling; }, 60), -1) << "the reshuffle waits for a flight that is gone";

    // A piece that is flying holds it until it lands.
    game->unscheduleUpdate();
    seconds(2.0);
    game->scheduleUpdate();
    GameCoin* flyer = game->getNewEffCoin();
    flyer->setVisible(true);
    flyer->setState(3);
    flyer->runAction(pe::Sequence::create(pe::DelayTime::create(1.0f), pe::CallFunc::create([flyer] {
                                              flyer->setVisible(false);
                                              flyer->setState(0);
                                          })));
    ASSERT_FALSE(game->shuffling);
    const int started = framesUntil([game] { return game->shuffling; }, 120);
    EXPECT_GT(started, 55) << "a reshuffle started while a piece was in the air";
}

TEST_F(SmallBoardTest, AReshuffleUnderWayStopsWhenTheGoalsAreMet) {
    BoardLayout layout = smallboard::piecesAmongBlocks();
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    std::vector<GameCoin*> before(game->coinList.begin(), game->coinList.end());
    game->shuffling = true;
    game->workforHintNewly();
    seconds(0.6);
    game->goalsComplete = true;  // as when the last goal piece lands
    seconds(1.0);
    EXPECT_FALSE(game->shuffling);
    EXPECT_FALSE(game->reshuffleDone);
    for (int cell = 0; cell < 9; ++cell) {
        EXPECT_EQ(game->getCoinById(cell), before[std::size_t(cell)]) << "exchanged after the goals were met: " << cell;
        EXPECT_EQ(game->getCoinById(cell)->getPosition(), game->getCoinPos(cell)) << "left off its cell: " << cell;
        EXPECT_EQ(game->getCoinById(cell)->getNumberOfRunningActions(), 0u) << cell;
    }
}

}  // namespace

namespace {

using namespace turntest;

struct DeadBoardCase {
    const char* name;
    std::vector<std::string> rows;
    bool recolourable;  // some colouring of its plain pieces makes a move
};

void PrintTo(const DeadBoardCase& c, std::ostream* os) { *os << c.name; }

class DeadBoardTest : public TurnTest, public ::testing::WithParamInterface<DeadBoardCase> {};

TEST_P(DeadBoardTest, TheGameLeavesTheEndlessReshuffle) {
    const DeadBoardCase& c = GetParam();
    Board board;
    board.rows = c.rows;
    ASSERT_NE(open(board), nullptr);
    ASSERT_FALSE(game->workforHint(false)) << "the board starts without a move";

    ReshuffleCounter counter;
    const int took = runUntil(
        [&] {
            counter.look(*game);
            return game->outOfMovesShown || (!game->inputLocked && !game->shuffling && game->workforHint(false));
        },
        60 * 30);
    ASSERT_NE(took, -1) << "still reshuffling after 30 s";
    EXPECT_LE(counter.started, GameScene::kReshufflesBeforeRedraw + 1);
    expectBoardInvariant();
    if (c.recolourable) {
        EXPECT_FALSE(game->outOfMovesShown);
        EXPECT_FALSE(game->hasReadyMadeRun()) << "the recoloured board offers a move, not a free run";
        return;
    }
    // The level ends as out of moves, without offering moves that could not be played.
    ASSERT_TRUE(game->outOfMovesShown);
    ASSERT_NE(runUntil([this] { return !childrenOfType<OutOfMovesDialog>().empty(); }, 60 * 5), -1);
    seconds(1.0);
    OutOfMovesDialog* dialog = childrenOfType<OutOfMovesDialog>().front();
    for (const char* name : {"failBuy_but", "video_but", "plus5"}) {
        const pe::Node* part = screens::findPart(dialog, name, "ui/FailBuy.csb");
        ASSERT_NE(part, nullptr) << name;
        EXPECT_FALSE(part->isVisible()) << name;
    }
    releaseKey(pe::KeyCode::Back);  // the dialog answers the back key
    seconds(1.0);
    EXPECT_EQ(OutOfMovesDialog::_instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DeadBoardTest,
    ::testing::Values(DeadBoardCase{"TwoOfEachColour", {"R Y G", "B P O", "R Y G"}, true},
                      DeadBoardCase{"OneWideColumn", {"R", "Y", "R", "Y", "G"}, true},
                      DeadBoardCase{"EveryCellFixedButOne", {"1161 1161 1161", "1161 R 1161", "1161 1161 1161"}, false},
                      DeadBoardCase{"TwoCells", {"R Y"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
