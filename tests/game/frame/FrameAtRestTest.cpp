// A frame at rest on a real 9 x 9 level, after moves whose effects are still on the board: the
// whole frame allocates nothing, and the board's count of piece states agrees with the pieces.
// This program counts every allocation (the replaceable global operator new below), which is
// why it is a folder of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/Director.h"
#include "game/board/GameScene.h"
#include "game/board/TurnBot.h"
#include "game/level/LevelManager.h"
#include "game/support/GameTestSupport.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The no-throw forms too (std::stable_sort's buffer uses them): every form that allocates here must
// be freed here, or a sanitizer's own allocator sees its memory released by free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using gametest::GameHarness;

class FrameAtRestTest : public ::testing::Test, protected GameHarness {
protected:
    void SetUp() override {
        restartEngine();
        pe::Director::getInstance().setRenderer(nullptr);
        installRecordingAudio();
        freshProfile();
        std::srand(3);
        ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(4));  // 9 x 9, plain pieces
        game = runGameScene();
        ASSERT_NE(game, nullptr);
        removeDialogs(*game);
    }
    void TearDown() override { resetEngine(); }

    bool restWithin(int frameLimit) {
        return framesUntil([this] { return game->isWaitingForPlayer(); }, frameLimit) != -1;
    }
    /// The states of the board's pieces as counted, against a walk of the board.
    void expectStateCountsMatchPieces() const {
        for (int state = 0; state <= 6; ++state) {
            int pieces = 0;
            for (const GameCoin* piece : game->coinList) pieces += piece->getState() == state ? 1 : 0;
            EXPECT_EQ(game->pieceStates.count(state), pieces) << "state " << state;
        }
    }

    GameScene* game = nullptr;
};

TEST_F(FrameAtRestTest, AllocatesNothingAndCountsItsPieces) {
    ASSERT_TRUE(restWithin(60 * 30));
    for (int move = 0; move < 4; ++move) {
        const auto [a, b] = findTurnMove(*game);
        ASSERT_GE(a, 0);
        touchSwap(*game, a, b);
        frames(10);
        expectStateCountsMatchPieces();  // mid-turn: pieces cleared, falling, converging
        ASSERT_TRUE(restWithin(60 * 60)) << "move " << move;
    }
    expectStateCountsMatchPieces();
    frames(2);  // the frame that found the rest may still have started something
    // Under the hint's 5 s idle time: frames of waiting, the move check (every 0.2 s) included.
    const long before = allocations.load();
    frames(60 * 2);
    EXPECT_EQ(allocations.load() - before, 0) << "allocations in 120 frames at rest";
}

}  // namespace
