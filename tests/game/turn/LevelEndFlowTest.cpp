// How the frame procedure ends a level: the out-of-moves wait, longer while a goal flight is in
// the air, and the level-complete animation after the goals are met.
#include "TurnTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/services/GameConfig.h"

namespace {

using namespace turntest;

Board lastMove(std::vector<Goal> goals) {
    Board board;
    board.rows = {
        "Y G B P Y G B P Y",
        "B P Y G B P Y G B",
        "Y G B P Y G B P Y",
        "B P R R B P Y G B",
        "Y G B P R G B P Y",
    };
    board.goals = std::move(goals);
    board.moves = 1;
    return board;
}

/// Frames from the last move until the out-of-moves dialog opens, or -1.
int framesToOutOfMoves(const GameScene* game) {
    int frames = 0;
    while (!game->outOfMovesShown && frames < 60 * 20) {
        pe::Director::getInstance().mainLoop(kDt);
        ++frames;
    }
    return game->outOfMovesShown ? frames : -1;
}

TEST_F(TurnTest, OutOfMovesWaitsLongerWhileAGoalFlightIsInTheAir) {
    // Same board and move: the run is red; with a red goal its pieces fly to the counter.
    ASSERT_NE(open(lastMove({{Y, 50}})), nullptr);
    swap(cell(4, 4), cell(3, 4));
    const int withoutFlight = framesToOutOfMoves(game);
    ASSERT_NE(withoutFlight, -1);
    EXPECT_FLOAT_EQ(game->endCheckDelay, 0.1f);
    EXPECT_EQ(played(SoundManager::LevelEnd), 1);
    EXPECT_TRUE(game->inputLocked);

    resetEngine();
    SetUp();
    ASSERT_NE(open(lastMove({{R, 50}})), nullptr);
    swap(cell(4, 4), cell(3, 4));
    const int withFlight = framesToOutOfMoves(game);
    ASSERT_NE(withFlight, -1);
    EXPECT_FLOAT_EQ(game->endCheckDelay, 1.4f);
    // The dialog waits 1.3 s longer, give or take a frame at each threshold.
    EXPECT_NEAR(withFlight - withoutFlight, 78, 2);
}

TEST_F(TurnTest, MetGoalsEndInTheLevelCompleteAnimationOnce) {
    ASSERT_NE(open(lastMove({{R, 3}})), nullptr);
    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([this] { return game->completionShown; }, 60 * 10), -1);
    EXPECT_TRUE(game->goalsComplete);
    EXPECT_TRUE(game->bonusMode);
    EXPECT_TRUE(game->inputLocked);
    EXPECT_EQ(played(SoundManager::LevelOk), 1);
    EXPECT_EQ(played(SoundManager::BonusFly), 1);
    EXPECT_FALSE(game->outOfMovesShown);
    // The rainbow plays over the board, then gives way to the success dialog.
    ASSERT_NE(runUntil([this] { return !childrenOfType<Popup>().empty(); }, 60 * 10), -1);
    frames(120);
    EXPECT_EQ(played(SoundManager::LevelOk), 1);
}

}  // namespace

namespace {

using namespace turntest;

TEST_F(TurnTest, BonusWithNothingToFireStillEndsTheLevel) {
    // Monkeys only: a move exists, but no plain piece can become a stripe and no special piece
    // can fire, so the bonus changes nothing on the board.
    Board board;
    board.rows = {"1901 1902 1901", "1902 1901 1903", "1903 1904 1902"};
    board.goals = {{R, 1}};
    ASSERT_NE(open(board), nullptr);
    game->goalNodes[0]->count = 0;  // as when the last goal flight has landed
    game->goalsComplete = true;
    ASSERT_NE(runUntil([this] { return game->bonusMode; }, 60 * 5), -1) << "the bonus did not start";
    ASSERT_NE(runUntil([this] { return game->completionShown; }, 60 * 10), -1) << "the level never completed";
    EXPECT_TRUE(game->bonusFinished);
    EXPECT_FALSE(game->levelEnding);
    EXPECT_EQ(moves(), 0);
}

}  // namespace

namespace {

using namespace turntest;

TEST_F(TurnTest, AWinOnTheLastBoughtMoveWaitsForItsGoalPiecesInTheAir) {
    // Move one, the only move: a yellow run along the top row, no goal piece flies, the moves
    // run out. Continued for coins, move two is the last: the red run that meets the goal. The
    // new pieces make no run, so the board rests while the red pieces are still in the air.
    Board board = lastMove({{R, 3}});
    gametest::place(board.rows, 0, 7, "Y");
    board.topHole = {0, 0, O, P, O, 0, O, G, O};
    ASSERT_NE(open(board), nullptr);
    GameConfig::getInstance()->changeGold(100);
    swap(cell(1, 6), cell(0, 6));
    ASSERT_NE(framesToOutOfMoves(game), -1);
    ASSERT_EQ(game->goalNodes[0]->count, 3) << "move one credited nothing";
    ASSERT_NE(runUntil([] { return OutOfMovesDialog::_instance != nullptr; }, 60 * 3), -1);
    seconds(1.0);
    tapCentre(screens::findPart<pe::Button>(OutOfMovesDialog::_instance, "failBuy_but", "ui/FailBuy.csb"));
    ASSERT_NE(runUntil([this] { return !game->outOfMovesShown && OutOfMovesDialog::_instance == nullptr; }, 60 * 3),
              -1);
    game->moveLabel->setString("1");  // the last of the bought moves
    ASSERT_NE(runUntil([this] { return !game->inputLocked; }, 60 * 3), -1);

    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([this] { return game->completionShown || game->outOfMovesShown; }, 60 * 10), -1);
    EXPECT_TRUE(game->completionShown);
    EXPECT_FALSE(game->outOfMovesShown) << "reported as lost while the winning pieces were in the air";
    EXPECT_TRUE(game->goalsComplete);
}

}  // namespace
