// The end-of-level bonus: moves left turned into stripes, firing waves with colour bombs first,
// each bonus colour bomb with its own colour and its beams, and a won level that plays the whole
// bonus through to the success dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "SpecialsTestSupport.h"
#include "game/screens/LevelSuccessDialog.h"

namespace {

using specialstest::Board;
using specialstest::quiet;
using specialstest::SpecialsTest;

constexpr int kStripeBonus = 500;

// Puts an open board into the state a bonus needs without playing the level. The helpers act on
// `game`, so a board has to be opened first; meetGoals then comes before the wave or phase is
// started.
class BonusTest : public SpecialsTest {
protected:
    /// Every goal met, as the last goal flight leaves it.
    void meetGoals() {
        // The counts and the flag are stored apart, so both are set to agree.
        for (TargetNode* goal : game->goalNodes) goal->count = 0;
        game->goalsComplete = true;
    }
    /// A later wave started by hand, as the frame procedure does after the board settles.
    void startWave() {
        game->bonusMode = true;
        game->startSecondBonusPhase();
    }
    int countOf(const std::vector<int>& points, int value) const {
        return static_cast<int>(std::count(points.begin(), points.end(), value));
    }
    /// A quiet board with a colour bomb in both bottom corners (and `extra` placed on it), opened
    /// with its goals met and a bonus wave going whose two bombs take red and orange, run until
    /// both have claimed their pieces. The claimed pieces by the tag of their bomb.
    std::map<int, std::set<int>> twoBombWave(void (*extra)(Board&) = nullptr) {
        Board board = quiet();
        specialstest::place(board.rows, 8, 0, "1341");
        specialstest::place(board.rows, 8, 8, "1341");
        if (extra) extra(board);
        std::map<int, std::set<int>> byBomb;
        // The ASSERT macros need a function that returns void, so a failure here gives back an
        // empty map. The callers then assert that it holds two bombs.
        if (!open(board)) return byBomb;
        freeze();
        meetGoals();
        startWave();
        // Replaces the colours after the wave has started but before a frame runs, so the two
        // bombs draw from exactly these two.
        game->bonusColors = {1101, 1102};
        if (runUntil([&] { return game->bonusBombCount == 0; }) == -1) return byBomb;
        // The targets are cell numbers, and the tag on each claimed piece tells which bomb claimed
        // it, so equal tags form one group.
        for (const int target : game->bonusTargets) byBomb[piece(target)->getTag()].insert(target);
        return byBomb;
    }
    // The end of the wave alone isn't enough: beams and effects may still be on their way, so
    // their flags must be down as well.
    bool bonusOver() const {
        return !game->bonusRunning && !game->bonusFlight && !game->effectFlying && !game->effectRunning &&
               !game->isThereFly();
    }
};

// The number converted is the moves left plus one, so 3 moves give 4 and none still gives 1.
// Without plain pieces it is 0 whatever the moves.
struct ConversionCase {
    const char* name;
    int moves;
    bool plainPieces;  // the board has plain pieces to convert
    int converted;
};

inline void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

const ConversionCase kConversions[] = {
    {"ThreeMovesLeft", 3, true, 4},
    {"OneMoveLeft", 1, true, 2},
    {"NoMoveLeft", 0, true, 1},
    {"NoPlainPieceLeft", 3, false, 0},
};

class BonusConversionTest : public BonusTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(BonusConversionTest, OnePlainPiecePerMoveLeftAndOneMoreBecomesAStripeWorthFiveHundred) {
    const ConversionCase& conversion = GetParam();
    Board board = quiet(6, 6);
    // Fills the board with special pieces, so there is nothing to convert although three moves are
    // left.
    if (!conversion.plainPieces)
        for (std::string& row : board.rows) row = "1321 1341 1321 1341 1321 1341";
    board.moves = conversion.moves;
    ASSERT_TRUE(open(board));
    freeze();
    meetGoals();
    // Remembers where the score labels stand, so that popupsSince returns just those shown by the
    // conversion.
    const int before = game->markLabelCursor;
    game->startFirstBonusPhase();
    ASSERT_NE(runUntil([&] { return !game->bonusStarting; }), -1);
    const std::vector<int> points = popupsSince(before);
    EXPECT_EQ(countOf(points, kStripeBonus), conversion.converted);
    // Together with the count above, this shows that no popup of another value appeared.
    EXPECT_EQ(static_cast<int>(points.size()), conversion.converted);
    EXPECT_EQ(game->moveLabel->getString(), "0");
    int stripes = 0;
    for (int i = 0; i < cells(); ++i)
        if (GameScene::getStateforAct(piece(i)) == 2 || GameScene::getStateforAct(piece(i)) == 3) ++stripes;
    EXPECT_EQ(stripes, conversion.converted);
    // The next step must be scheduled even when nothing was converted, or the bonus would stop
    // here.
    EXPECT_TRUE(game->isScheduled("runRemainMark"));
}

INSTANTIATE_TEST_SUITE_P(MovesLeft, BonusConversionTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusTest, ColourBombsAreCollectedAheadOfEveryOtherSpecialPiece) {
    Board board = quiet(5, 5);
    specialstest::place(board.rows, 0, 0, "1301");
    specialstest::place(board.rows, 0, 1, "1311");
    specialstest::place(board.rows, 1, 0, "1341");
    specialstest::place(board.rows, 2, 0, "1321");
    specialstest::place(board.rows, 3, 0, "1341");
    ASSERT_TRUE(open(board));
    freeze();
    game->addRemainActID();
    // Each bomb takes the place of the first piece that is not a bomb, which moves to the end.
    EXPECT_EQ(game->bonusCells, (std::vector<int>{5, 15, 0, 10, 1}));
    EXPECT_EQ(game->bonusBombCount, 2);
}

TEST_F(BonusTest, SixColourBombsTakeFiveColoursAndTheSixthVanishes) {
    Board board = quiet();
    for (int k = 0; k < 6; ++k) specialstest::place(board.rows, 8, k, "1341");
    ASSERT_TRUE(open(board));
    freeze();
    meetGoals();
    startWave();
    std::vector<int> colours;
    int last = -1;
    int sixth = -1;
    // A change of colorBombCell means that the next bomb has been taken up, and its colour is
    // noted in that frame. This works because the six bombs sit in different cells, and -1 is no
    // cell. runUntil gives -1 when the condition isn't met within its frame limit.
    ASSERT_NE(runUntil([&] {
                  if (game->colorBombCell != last) {
                      last = game->colorBombCell;
                      colours.push_back(game->colorBombPartner);
                      if (colours.size() == 6u) sixth = last;
                  }
                  return colours.size() == 6u;
              }),
              -1);
    EXPECT_EQ(colours.back(), GameScene::kNoColour);
    std::vector<int> first(colours.begin(), colours.end() - 1);
    // The order in which bombs get their colours isn't part of the check, so the five are sorted
    // before comparing.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1101, 1102, 1103, 1104, 1105}));
    // The bomb without a colour is already used up at this point, before the beams of the others
    // have finished.
    EXPECT_EQ(piece(sixth)->getState(), 1);
    EXPECT_FALSE(piece(sixth)->isVisible());

    ASSERT_NE(runUntil([&] { return bonusOver(); }), -1);
    // Five colours claimed every plain piece; each was cleared when its bomb's last beam landed.
    EXPECT_EQ(cellsInState(1).size(), 81u);
    EXPECT_TRUE(game->bonusTargets.empty());
    EXPECT_EQ(game->getEffCoinByIndex(sixth, 1341), nullptr);
}

TEST_F(BonusTest, TwoBombsBeamsInterleaveEachBombsPiecesGoTogetherAndTheFlagsWaitForBoth) {
    // A red row stripe: no bonus bomb claims it.
    const std::map<int, std::set<int>> byBomb =
        twoBombWave([](Board& board) { specialstest::place(board.rows, 4, 0, "1301"); });
    ASSERT_EQ(byBomb.size(), 2u);
    // The stripe shares its colour with one of the bombs, so leaving it untouched shows that a
    // claim doesn't go by colour alone.
    EXPECT_EQ(piece(cell(4, 0))->getState(), 0);
    EXPECT_EQ(std::count(game->bonusTargets.begin(), game->bonusTargets.end(), cell(4, 0)), 0);

    // The order in which beams leave for the claimed pieces of each bomb.
    std::vector<int> beamsFor;
    std::size_t queued = game->bonusFlyQueue.size();
    bool bothBusy = true;
    ASSERT_NE(runUntil([&] {
                  // A shorter queue than before means that a beam has left, and flyTargetCell then
                  // holds its goal. The claimed set containing that cell tells which bomb the beam
                  // belongs to.
                  if (game->bonusFlyQueue.size() < queued) {
                      queued = game->bonusFlyQueue.size();
                      for (const auto& [tag, claimed] : byBomb)
                          if (claimed.count(game->flyTargetCell)) beamsFor.push_back(tag);
                  }
                  int done = 0;
                  for (const auto& [tag, claimed] : byBomb) {
                      int cleared = 0;
                      // Adds 1 for each cleared piece. The check below runs in each frame and
                      // accepts none or the full set, so a bomb clearing its pieces one by one
                      // would fail.
                      for (const int i : claimed) cleared += piece(i)->getState() == 1;
                      EXPECT_TRUE(cleared == 0 || cleared == static_cast<int>(claimed.size())) << "bomb " << tag;
                      done += cleared == static_cast<int>(claimed.size());
                  }
                  // While one bomb is finished and the other isn't, both flags must stay up. The
                  // result is accumulated, so a single frame with a flag down is enough to fail
                  // the test.
                  if (done == 1) bothBusy = bothBusy && game->bonusFlight && game->effectFlying;
                  return done == 2;
              }),
              -1);
    EXPECT_TRUE(bothBusy);
    EXPECT_FALSE(game->bonusFlight);
    EXPECT_FALSE(game->effectFlying);
    // Must stop the test when empty, because begin() + 1 below would step past the end.
    ASSERT_FALSE(beamsFor.empty());
    // Counts neighbours that differ: tags a, a, b, a give 2. One bomb's beams followed by the
    // other's would give just 1, so 2 or more proves a mix.
    const auto switches = std::inner_product(beamsFor.begin() + 1, beamsFor.end(), beamsFor.begin(), 0,
                                             std::plus<>(), std::not_equal_to<>());
    EXPECT_GE(switches, 2) << "the beams of the two bombs do not interleave";
}

TEST_F(BonusTest, AnEarlierBombsClearsShowTheirEffectsAndTheLastBombsLeavesNoEffectPieceDressed) {
    const std::map<int, std::set<int>> byBomb = twoBombWave();
    ASSERT_EQ(byBomb.size(), 2u);
    // The piece-clear effect's skeletons on show: effect 0 heads the catalogue, so its variants
    // 1 to 3 are the pool's slots 1 to 3.
    const auto clearEffectsShown = [&] {
        // A skeleton counts as shown while it has a parent; one waiting in the pool has none.
        std::size_t shown = 0;
        for (std::size_t variant = 1; variant <= 3; ++variant)
            for (const auto& spine : game->effectSpines[variant].spines) shown += spine->getParent() != nullptr;
        return shown;
    };
    const auto clearedOf = [&](const std::set<int>& claimed) {
        return static_cast<std::size_t>(std::count_if(claimed.begin(), claimed.end(), [&](int i) { return piece(i)->getState() == 1; }));
    };
    bool oneBombDone = false;
    ASSERT_NE(runUntil([&] {
                  std::size_t bombsDone = 0;
                  std::size_t piecesDone = 0;
                  for (const auto& [tag, claimed] : byBomb) {
                      const std::size_t cleared = clearedOf(claimed);
                      bombsDone += cleared == claimed.size();
                      piecesDone += cleared;
                  }
                  // Checked once, in the first frame where one bomb is done and the other isn't.
                  // Later frames are left out, since effects may have finished by then.
                  if (bombsDone == 1 && !oneBombDone) {
                      oneBombDone = true;
                      EXPECT_EQ(clearEffectsShown(), piecesDone) << "each cleared piece shows its effect";
                  }
                  return bombsDone == 2;
              }),
              -1);
    ASSERT_TRUE(oneBombDone) << "the two bombs' pieces went in one frame";
    // The pieces of the second bomb are cleared in this same frame, yet no effect may remain
    // attached, including those of the first bomb.
    EXPECT_EQ(clearEffectsShown(), 0u);
    for (const GameCoin* effectPiece : game->effCoinList) {
        if (tile::isButterfly(effectPiece->getType())) continue;
        EXPECT_EQ(effectPiece->getChildrenCount(), 0u);
    }
    // Goes from no effect shown to one, which proves that the removed skeletons can be attached
    // again.
    game->AddSpineEff(piece(0), 0);
    EXPECT_EQ(clearEffectsShown(), 1u) << "a pooled effect after the last bomb's clears is shown again";
}

TEST_F(BonusTest, ButterflyWithNothingToFlyToIsUsedUpSoTheWavesEnd) {
    Board board;
    // The butterfly at (1, 1) is surrounded by 1161 pieces alone, which gives it no goal to fly
    // to.
    for (int r = 0; r < 4; ++r) board.rows.push_back("1161 1161 1161 1161");
    specialstest::place(board.rows, 1, 1, "1331");
    ASSERT_TRUE(open(board));
    freeze();
    meetGoals();
    startWave();
    ASSERT_NE(runUntil([&] { return !game->bonusRunning; }), -1);
    EXPECT_EQ(piece(cell(1, 1))->getState(), 1);
    EXPECT_FALSE(piece(cell(1, 1))->isVisible());
    // With the butterfly used up, this wave finds nothing to fire and ends the bonus at once. Had
    // the piece been left in place, each new wave would pick it up again.
    startWave();
    EXPECT_TRUE(game->bonusFinished);
}

TEST_F(BonusTest, WonLevelPlaysTheWholeBonusAndOpensTheSuccessDialog) {
    Board board = quiet();
    board.moves = 3;
    specialstest::place(board.rows, 2, 2, "1341");
    specialstest::place(board.rows, 6, 3, "1321");
    specialstest::place(board.rows, 7, 7, "1331");
    ASSERT_TRUE(open(board));
    meetGoals();
    // Taken before a frame runs, so the difference at the end is what the bonus earned.
    const int score = game->getScoreCNT();
    auto successShown = [&] {
        for (pe::Node* child : game->getChildren())
            if (dynamic_cast<LevelSuccessDialog*>(child)) return true;
        return false;
    };
    // Allows up to 3600 frames, a minute of play at 60 frames a second. Unlike the other tests
    // this one doesn't call freeze or start a wave, so the game has to go through the phases by
    // itself.
    ASSERT_NE(runUntil(successShown, 60 * 60), -1);
    EXPECT_TRUE(game->bonusFinished);
    EXPECT_TRUE(game->completionShown);
    EXPECT_EQ(game->moveLabel->getString(), "0");
    // Three moves left turn four pieces into stripes, worth 2000 together. It is a lower bound,
    // because the pieces cleared by the waves can add more.
    EXPECT_GE(game->getScoreCNT() - score, 4 * kStripeBonus);
}

}  // namespace
