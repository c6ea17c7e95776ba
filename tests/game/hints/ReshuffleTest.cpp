// The reshuffle of a board without a move: the random pairing, the shake, the exchange, and the
// settle that follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/blockers/SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::SmallBoardTest;

constexpr int kBlock = 1161;

TEST_F(SmallBoardTest, AnOddCandidateKeepsItsCellAndTheOthersExchangeInPairs) {
    // Five plain pieces among fixed blocks, none beside another: no move, five candidates.
    BoardLayout layout = smallboard::piecesAmongBlocks();
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->workforHint(false));
    std::vector<GameCoin*> before(game->coinList.begin(), game->coinList.end());

    game->workforHintNewly();
    ASSERT_EQ(game->shuffleFirst.size(), 3u);
    ASSERT_EQ(game->shuffleSecond.size(), 2u);
    std::vector<int> dealt = game->shuffleFirst;
    dealt.insert(dealt.end(), game->shuffleSecond.begin(), game->shuffleSecond.end());
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, (std::vector<int>{0, 2, 4, 6, 8}));
    const int lone = game->shuffleFirst.back();
    EXPECT_EQ(game->getCoinById(lone)->getNumberOfRunningActions(), 0u) << "the candidate without a partner";
    for (const int cell : dealt) {
        if (cell == lone) continue;
        EXPECT_EQ(game->getCoinById(cell)->getNumberOfRunningActions(), 1u) << cell;
    }

    seconds(1.2);
    EXPECT_FALSE(game->reshuffleDone);
    seconds(0.25);
    EXPECT_TRUE(game->reshuffleDone);
    EXPECT_FALSE(game->shuffling);

    EXPECT_EQ(game->getCoinById(lone), before[static_cast<std::size_t>(lone)]);
    for (std::size_t i = 0; i < 2; ++i) {
        const int a = game->shuffleFirst[i];
        const int b = game->shuffleSecond[i];
        EXPECT_EQ(game->getCoinById(a), before[static_cast<std::size_t>(b)]);
        EXPECT_EQ(game->getCoinById(b), before[static_cast<std::size_t>(a)]);
    }
    for (const int cell : dealt) {
        const GameCoin* piece = game->getCoinById(cell);
        EXPECT_EQ(piece->getIndex(), cell);
        EXPECT_EQ(piece->getPosition(), game->getCoinPos(cell)) << "cell " << cell;
        EXPECT_EQ(piece->getState(), 0);
    }
    for (const int cell : {1, 3, 5, 7}) EXPECT_EQ(game->getCoinById(cell), before[static_cast<std::size_t>(cell)]);
}

TEST_F(SmallBoardTest, AMatchMadeByTheReshuffleIsClearedAndRefilledBeforeTheNextMoveCheck) {
    // Row 0: two chained pieces of colour 1 and a plain piece of colour 2 (cell 2); cell 8 holds
    // a plain piece of colour 1. Everything else is a fixed block, so there is no move and the
    // only two candidates, cells 2 and 8, exchange: colour 1 lands beside the chained pieces.
    BoardLayout layout;
    layout.width = 4;
    layout.height = 3;
    for (int cell = 0; cell < 12; ++cell) layout.pieces[cell] = kBlock;
    layout.pieces[0] = 1201;
    layout.pieces[1] = 1201;
    layout.pieces[2] = 1102;
    layout.pieces[8] = 1101;
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);

    int shuffles = 0;
    bool wasShuffling = false;
    bool sawReshuffleDone = false;
    for (int frame = 0; frame < 600; ++frame) {
        frames(1);
        if (game->shuffling && !wasShuffling) ++shuffles;
        wasShuffling = game->shuffling;
        if (game->reshuffleDone) sawReshuffleDone = true;
        else if (sawReshuffleDone) break;  // the settle check after the reshuffle has run
    }
    ASSERT_TRUE(sawReshuffleDone);
    EXPECT_EQ(shuffles, 1) << "no second reshuffle before the match was cleared";
    // The run unchained the chained pieces; the refill may have made and cleared more runs, but
    // none is left and every cell holds a resting piece.
    for (const int cell : {0, 1, 2}) {
        const GameCoin* piece = game->getCoinById(cell);
        EXPECT_GE(piece->getType(), 1101);
        EXPECT_LE(piece->getType(), 1106);
        EXPECT_EQ(piece->getState(), 0);
        EXPECT_TRUE(piece->isVisible());
    }
    const auto colour = [&](int cell) { return GameScene::remarkType(game->getCoinById(cell)->getType()); };
    EXPECT_FALSE(colour(0) == colour(1) && colour(1) == colour(2)) << "a run is left on the board";
}

}  // namespace
