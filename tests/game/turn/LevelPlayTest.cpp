// Starter levels played to their end through the touch listener and the frame loop, with the
// board invariant checked every time the game waits for the player.
#include "TurnTestSupport.h"
#include "game/board/TurnBot.h"

namespace {

using namespace turntest;

class LevelPlayTest : public TurnTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelPlayTest, StarterLevelPlaysToItsEnd) {
    ASSERT_NE(openLevel(GetParam()), nullptr) << "level " << GetParam();

    int frame = 0;
    constexpr int kFrameLimit = 60 * 900;
    for (; frame < kFrameLimit && !game->completionShown && !game->outOfMovesShown; ++frame) {
        frames(1);
        if (!game->isWaitingForPlayer()) continue;
        expectBoardInvariant();
        if (HasFailure()) return;
        const auto [a, b] = findTurnMove(*game);
        if (a < 0) continue;
        swap(a, b);  // refused while the start dialog is up
    }
    ASSERT_LT(frame, kFrameLimit) << "the level did not end";
    EXPECT_GT(played(SoundManager::AlGo), 0);  // moves were counted
    if (game->completionShown) {
        EXPECT_TRUE(game->goalsComplete);
    } else {
        EXPECT_EQ(moves(), 0);
        EXPECT_FALSE(game->goalsComplete);
    }
    expectBoardInvariant();
}

INSTANTIATE_TEST_SUITE_P(Starter, LevelPlayTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
