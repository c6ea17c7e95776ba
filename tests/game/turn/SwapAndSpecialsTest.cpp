// Swaps that make no match, stripes and area bombs firing through the activation queue with
// their scores, a special piece queued twice, and a creation centre that a firing stripe crosses.
#include <numeric>

#include "TurnTestSupport.h"

namespace {

using namespace turntest;

TEST_F(TurnTest, SwapWithoutAMatchReturnsBothPiecesUncounted) {
    ASSERT_NE(open(withPieces(kNineByFive, {})), nullptr);
    GameCoin* touched = at(2, 2);
    GameCoin* neighbour = at(2, 3);
    const pe::Vec2 home = touched->getPosition(), neighbourHome = neighbour->getPosition();
    const int movesBefore = moves();

    swap(cell(2, 2), cell(2, 3));
    // The swap itself: the neighbour piece comes over in 0.15 s.
    ASSERT_EQ(runUntil([&] { return played(SoundManager::Mismatch) == 1; }, 60), 9);
    // Swapped back at once: both rest, the entries are back, the move is not counted.
    EXPECT_EQ(touched->getState(), 0);
    EXPECT_EQ(neighbour->getState(), 0);
    EXPECT_EQ(at(2, 2), touched);
    EXPECT_EQ(at(2, 3), neighbour);
    EXPECT_EQ(moves(), movesBefore);
    EXPECT_EQ(played(SoundManager::AlGo), 0);
    EXPECT_FALSE(game->inputLocked);
    // The neighbour piece returns over the distance / 1000 s (0.076 s on a 9-wide board), the
    // touched piece over 0.15 s.
    frames(6);
    EXPECT_EQ(neighbour->getPosition(), neighbourHome);
    EXPECT_NE(touched->getPosition(), home);
    frames(3);
    EXPECT_EQ(touched->getPosition(), home);
    settle();
}

/// Fires a red row stripe at (2, column) by matching it in a vertical plain three.
class StripeTest : public TurnTest {
protected:
    /// The stripe at (2, c) with a red piece below it and another to swap in at (4, c).
    void fireRowStripe(int c, std::vector<std::tuple<int, int, std::string>> extra = {}) {
        extra.push_back({2, c, "1301"});
        extra.push_back({3, c, "R"});
        extra.push_back({4, c == 0 ? 1 : c - 1, "R"});
        ASSERT_NE(open(withPieces(kNineByFive, extra)), nullptr);
        for (int i = 0; i < game->boardWidth * game->boardHeight; ++i) pieces.push_back(game->getCoinById(i));
        cursorBefore = game->markLabelCursor;
        scoreBefore = score();
        swap(cell(4, c == 0 ? 1 : c - 1), cell(4, c));
        ASSERT_NE(runUntil([this] { return played(SoundManager::Collision) > 0; }, 60), -1);
    }
    /// Whether the piece that stood on (r, c) before the move was cleared (a cleared piece stays
    /// hidden until the refill has brought it back into the top cell).
    bool cleared(int r, int c) const { return !pieces[static_cast<std::size_t>(cell(r, c))]->isVisible(); }

    std::vector<GameCoin*> pieces;  // the pieces by cell before the move
    int cursorBefore = 0;
    int scoreBefore = 0;
};

TEST_F(StripeTest, RowStripeFromColumnZeroScoresByDistance) {
    fireRowStripe(0);
    // The two plain pieces of the run, then the row from column 0: 10, 20, ..., 90.
    const std::vector<int> popups = popupsSince(cursorBefore);
    const std::vector<int> expected = {10, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(popups, expected);
    EXPECT_EQ(score() - scoreBefore, std::accumulate(expected.begin(), expected.end(), 0));
    for (int c = 0; c < game->boardWidth; ++c) EXPECT_TRUE(cleared(2, c)) << "column " << c;
    settle();
}

TEST_F(StripeTest, RowStripeFiresTheColumnStripeInItsRowAndLeavesAColourBomb) {
    fireRowStripe(1, {{2, 5, "1312"}, {2, 7, "1341"}});
    for (int r = 0; r < game->boardHeight; ++r) EXPECT_TRUE(cleared(r, 5)) << "row " << r;
    EXPECT_EQ(pieces[static_cast<std::size_t>(cell(2, 7))]->getType(), 1341);
    EXPECT_FALSE(cleared(2, 7));
    // The column stripe scores 10 for every piece of its column.
    const std::vector<int> popups = popupsSince(cursorBefore);
    ASSERT_GE(popups.size(), 4u);
    EXPECT_EQ(std::vector<int>(popups.end() - 4, popups.end()), std::vector<int>(4, 10));
    settle();
}

TEST_F(StripeTest, AreaBombInTheRowClearsItsBlockAndPlaysItsSoundOnce) {
    fireRowStripe(0, {{2, 6, "1321"}});
    for (int r = 1; r <= 3; ++r)
        for (int c = 5; c <= 7; ++c) EXPECT_TRUE(cleared(r, c)) << r << "," << c;
    EXPECT_FALSE(cleared(0, 6));
    EXPECT_FALSE(cleared(4, 6));
    EXPECT_EQ(played(SoundManager::Bomb1), 1);
    settle();
}

TEST_F(StripeTest, TwoAreaBombsQueuedAheadOfEachOtherFireOnceEach) {
    // The stripe reaches bomb A, whose block holds bomb B, whose block holds A again: A stands in
    // the queue twice and its second entry is dropped.
    fireRowStripe(0, {{2, 4, "1322"}, {3, 5, "1323"}});
    EXPECT_EQ(played(SoundManager::Bomb1), 2);
    EXPECT_TRUE(game->actQueue.empty());
    EXPECT_FALSE(game->effectRunning);
    settle();
}

TEST_F(TurnTest, CreationCentreIsSkippedByACrossingStripe) {
    // The touch on (2,4) into (2,5): (2,4) receives the yellow piece and makes a vertical line
    // of four, examined first; (2,5) receives the red piece, which runs with a red row stripe
    // on (2,6) and fires it along row 2, across the centre of the new piece.
    ASSERT_NE(open(withPieces(kNineByFive, {{0, 4, "Y"}, {1, 4, "Y"}, {3, 4, "Y"}, {4, 4, "G"}, {2, 4, "R"},
                                            {2, 5, "Y"}, {2, 6, "1301"}, {2, 7, "R"}})),
              nullptr);
    GameCoin* centre = at(2, 5);  // the yellow piece that moves into (2, 4)
    GameCoin* stripe = at(2, 6);
    bool cleared = false;
    swap(cell(2, 4), cell(2, 5));
    const int done = runUntil([&] {
        cleared = cleared || centre->getState() == 1;
        return centre->getType() == 1302;
    }, 120);
    ASSERT_NE(done, -1) << "the new stripe was not placed";
    EXPECT_FALSE(cleared);
    EXPECT_EQ(centre->getIndex() % game->boardWidth, 4);
    EXPECT_FALSE(stripe->isVisible());  // the stripe fired along the row
    settle();
}

}  // namespace

namespace {

using namespace turntest;

struct HitRow {
    const char* name;
    int row, column, code;
    std::vector<std::pair<int, int>> cleared;  // every cell the activation clears
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const HitRow& c, std::ostream* os) { *os << c.name; }

class SpecialHitTest : public TurnTest, public ::testing::WithParamInterface<HitRow> {};

TEST_P(SpecialHitTest, HitSpecialPieceFiresItsPatternClippedToTheBoard) {
    const HitRow& hit = GetParam();
    ASSERT_NE(open(withPieces(kNineByFive, {{hit.row, hit.column, std::to_string(hit.code)}})), nullptr);
    std::vector<GameCoin*> pieces(game->coinList.begin(), game->coinList.end());
    const int before = score();
    game->DelSingleCoin(cell(hit.row, hit.column));
    for (int i = 0; i < game->boardWidth * game->boardHeight; ++i) {
        const bool expected = std::find(hit.cleared.begin(), hit.cleared.end(),
                                        std::make_pair(i / game->boardWidth, i % game->boardWidth)) != hit.cleared.end();
        EXPECT_EQ(pieces[static_cast<std::size_t>(i)]->getState() == 1, expected) << "cell " << i;
    }
    EXPECT_GE(score() - before, 10 * static_cast<int>(hit.cleared.size()));
    EXPECT_TRUE(game->actQueue.empty());
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SpecialHitTest,
    ::testing::Values(HitRow{"AreaBombTopLeftCorner", 0, 0, 1321, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
                      HitRow{"AreaBombBottomRightCorner", 4, 8, 1322, {{3, 7}, {3, 8}, {4, 7}, {4, 8}}},
                      HitRow{"AreaBombOnTheLeftEdge", 2, 0, 1323, {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
                      HitRow{"ColumnStripeInTheLastColumn", 3, 8, 1314,
                             {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}}},
                      HitRow{"RowStripeInTheBottomRow", 4, 3, 1305,
                             {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}}),
    [](const ::testing::TestParamInfo<HitRow>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, BoardOneColumnWideFallsAndRefillsEveryFrame) {
    Board board;
    board.rows = {"Y", "R", "R", "G", "R", "B"};
    ASSERT_NE(open(board), nullptr);
    swap(cell(3, 0), cell(4, 0));  // the red piece moves up under the other two
    ASSERT_NE(runUntil([this] { return played(SoundManager::Collision) == 1; }, 60), -1);
    settle();  // the one column is examined in every frame, so it refills
    for (GameCoin* piece : game->coinList) EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(moves(), 19);
}

}  // namespace
