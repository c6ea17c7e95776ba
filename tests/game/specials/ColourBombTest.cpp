// The colour bomb: swapped with a plain piece, with each kind of special piece and with another
// colour bomb; the beams' timing and geometry; the Rainbow Bomb booster's variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "SpecialsTestSupport.h"
#include "game/board/TileCodes.h"

namespace {

using specialstest::Board;
using specialstest::quiet;
using specialstest::SpecialsTest;

constexpr int kTick = 9;         // frames of the 0.15 s beam timer at 60 Hz
constexpr int kBeamFrames = 30;  // frames of a beam's 0.5 s flight
constexpr int kPurple = 1105;

class ColourBombTest : public SpecialsTest {
protected:
    /// Cells of a quiet 9 x 9 board that hold purple: (row + 2 x column) mod 5 = 4.
    std::set<int> purpleCells() const {
        std::set<int> found;
        for (int i = 0; i < cells(); ++i)
            if (piece(i)->getType() == kPurple || GameScene::remarkType(piece(i)->getType()) == kPurple) found.insert(i);
        return found;
    }
    /// The beams of a swap have all landed and the resolution has not run yet.
    bool beamsLanded() const {
        return game->flyNext > 0 && game->flyPending == 0 && game->isScheduled("cirfly2");
    }
    bool effectOver() const {
        return !game->effectRunning && !game->effectFlying && game->actQueue.empty() && !game->isThereFly();
    }
};

// The bomb on (4, 4) is swapped with the purple piece on (4, 5).
constexpr int kBombRow = 4, kBombColumn = 4;

TEST_F(ColourBombTest, PlainPartnerClearsItsColourExceptChainedAndCoveredPiecesAndScoresNothing) {
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    // Purple cells of the quiet board: (0, 2) chained, (1, 4) under glass, (2, 1) under grease.
    specialstest::place(board.rows, 0, 2, "1205");
    board.layers = {{1 * 9 + 4, 1608}, {2 * 9 + 1, 1616}};
    ASSERT_TRUE(open(board));
    freeze();
    std::set<int> expected = purpleCells();
    for (const int spared : {0 * 9 + 2, 1 * 9 + 4, 2 * 9 + 1}) expected.erase(spared);
    expected.insert(cell(kBombRow, kBombColumn));
    const int score = game->getScoreCNT();

    swap(cell(kBombRow, kBombColumn), cell(kBombRow, kBombColumn + 1));
    ASSERT_NE(runUntil([&] { return game->flyNext > 0 && effectOver(); }), -1);
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_EQ(game->getScoreCNT(), score);
    for (const int spared : {0 * 9 + 2, 1 * 9 + 4, 2 * 9 + 1}) EXPECT_TRUE(piece(spared)->isVisible()) << spared;
    EXPECT_EQ(piece(0 * 9 + 2)->getType(), 1205);
    // The glow registered for the bomb is freed once the bomb has gone.
    EXPECT_EQ(game->getEffCoinByIndex(cell(kBombRow, kBombColumn + 1), 1341), nullptr);
}

TEST_F(ColourBombTest, APlainPartnerThatBecomesSpecialDuringTheSwapStillClearsItsColour) {
    // The swap was decided with a plain partner; a square made around the moving partner may
    // turn it into a butterfly before the bomb fires. The bomb goes off as the swap was decided:
    // no target is turned into a waiting butterfly that nothing would ever fire.
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    ASSERT_TRUE(open(board));
    freeze();
    GameCoin* partner = piece(cell(kBombRow, kBombColumn + 1));

    swap(cell(kBombRow, kBombColumn), cell(kBombRow, kBombColumn + 1));
    game->setNewCoin(partner, 1335);
    ASSERT_NE(runUntil([&] { return game->flyNext > 0 && effectOver(); }), -1);
    for (int i = 0; i < cells(); ++i) {
        EXPECT_NE(piece(i)->getState(), 4) << "cell " << i;
        EXPECT_NE(piece(i)->getType(), 3002) << "cell " << i;
    }
}

struct SpecialPartnerCase {
    const char* name;
    const char* partner;
    std::set<int> conversions;  // codes a target may take when its beam lands
};

inline void PrintTo(const SpecialPartnerCase& c, std::ostream* os) { *os << c.name; }

const SpecialPartnerCase kSpecialPartners[] = {
    {"RowStripe", "1305", {1305, 1315}},
    {"ColumnStripe", "1315", {1305, 1315}},
    {"AreaBomb", "1325", {1325}},
    {"Butterfly", "1335", {3002}},
};

class ColourBombSpecialPartnerTest : public ColourBombTest, public ::testing::WithParamInterface<SpecialPartnerCase> {};

TEST_P(ColourBombSpecialPartnerTest, EveryPieceOfTheColourIsConvertedThenFired) {
    const SpecialPartnerCase& partner = GetParam();
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    specialstest::place(board.rows, kBombRow, kBombColumn + 1, partner.partner);
    ASSERT_TRUE(open(board));
    freeze();
    // The swapped partner lands on the touched cell and is a target like every other purple.
    std::set<int> purple = purpleCells();
    purple.erase(cell(kBombRow, kBombColumn + 1));
    purple.insert(cell(kBombRow, kBombColumn));

    swap(cell(kBombRow, kBombColumn), cell(kBombRow, kBombColumn + 1));
    ASSERT_NE(runUntil([&] { return beamsLanded(); }), -1);
    const std::set<int> targets(game->actQueue.begin(), game->actQueue.end());
    EXPECT_EQ(targets, purple);
    for (const int target : targets) {
        EXPECT_TRUE(partner.conversions.count(piece(target)->getType())) << "cell " << target;
        if (partner.conversions.count(3002)) {
            EXPECT_EQ(piece(target)->getState(), 4) << "cell " << target;
        }
    }

    ASSERT_NE(runUntil([&] { return effectOver(); }), -1);
    for (const int target : targets) EXPECT_EQ(piece(target)->getState(), 1) << "cell " << target;
    EXPECT_EQ(piece(cell(kBombRow, kBombColumn + 1))->getState(), 1);
}

INSTANTIATE_TEST_SUITE_P(Partners, ColourBombSpecialPartnerTest, ::testing::ValuesIn(kSpecialPartners),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourBombTest, TwoColourBombsHitEveryCellOnceAndSpareAThirdBomb) {
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    specialstest::place(board.rows, kBombRow, kBombColumn + 1, "1341");
    specialstest::place(board.rows, 0, 0, "1341");
    specialstest::place(board.rows, 8, 8, "1161");
    specialstest::place(board.rows, 2, 2, "1306");  // fires nothing: it is only cleared
    board.layers = {{6 * 9 + 6, 1609}};             // two-level glass
    ASSERT_TRUE(open(board));
    freeze();
    const int score = game->getScoreCNT();

    swap(cell(kBombRow, kBombColumn), cell(kBombRow, kBombColumn + 1));
    ASSERT_NE(runUntil([&] { return !game->effectRunning; }), -1);
    std::set<int> expected;
    for (int i = 0; i < cells(); ++i) expected.insert(i);
    for (const int kept : {0, 80, 6 * 9 + 6}) expected.erase(kept);
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_EQ(piece(0)->getType(), 1341);
    EXPECT_TRUE(piece(0)->isVisible());
    ASSERT_EQ(game->glassList.size(), 1u);
    EXPECT_EQ(game->glassList[0]->getType(), 1608);
    EXPECT_TRUE(game->actQueue.empty());
    // 10 points for each of the 76 pieces cleared; the two swapped bombs go without points.
    EXPECT_EQ(game->getScoreCNT() - score, 760);
}

TEST_F(ColourBombTest, TwentyBeamsLeaveOnePerTickAndTheResolutionFollowsTheLastLanding) {
    // Twenty yellow pieces on a red board; the bomb in the last cell. The routines are started
    // directly, with the frame procedure switched off, so the board's runs do not matter.
    Board board;
    for (int r = 0; r < 9; ++r) board.rows.push_back("R R R R R R R R R");
    for (int i = 0; i < 20; ++i) specialstest::place(board.rows, i / 9, i % 9, "Y");
    specialstest::place(board.rows, 8, 8, "1341");
    ASSERT_TRUE(open(board));
    freeze();
    game->colorBombCell = 80;
    game->colorBombPartner = 0;
    game->colorBombMode = 0;
    game->effectRunning = true;
    game->AddSpineEff(piece(80), 12);
    game->action_1341(0.f);
    ASSERT_EQ(game->actQueue.size(), 20u);

    std::vector<int> launches;
    int landed = -1, resolved = -1;
    for (int frame = 1; frame <= 600 && resolved < 0; ++frame) {
        const int before = game->flyNext;
        frames(1);
        if (game->flyNext != before) launches.push_back(frame);
        if (landed < 0 && game->flyNext == 20 && game->flyPending == 0) landed = frame;
        if (!game->isScheduled("cirfly2")) resolved = frame;
    }
    ASSERT_EQ(launches.size(), 20u);
    EXPECT_EQ(launches.front(), kTick);
    EXPECT_EQ(launches.back() - launches.front(), 19 * kTick);
    EXPECT_EQ(landed - launches.back(), kBeamFrames);
    ASSERT_GT(resolved, landed);
    EXPECT_LE(resolved - landed, kTick);
    EXPECT_EQ(cellsInState(1).size(), 21u);
}

TEST_F(ColourBombTest, BeamsInTheAirAreNotHandedOutForOtherEffects) {
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    ASSERT_TRUE(open(board));
    freeze();
    game->colorBombCell = cell(kBombRow, kBombColumn);
    game->colorBombPartner = cell(kBombRow, kBombColumn + 1);
    game->colorBombMode = 0;
    game->effectRunning = true;
    game->action_1341(0.f);
    ASSERT_NE(runUntil([&] { return game->flyNext == 3; }), -1);
    // A burst of other effects takes the whole pool round, and each stops what its piece did.
    for (std::size_t k = 0; k < 2 * game->effCoinList.size(); ++k) game->getNewEffCoin()->stopAllActions();
    ASSERT_NE(runUntil([&] { return game->flyNext > 0 && effectOver(); }), -1);
    EXPECT_EQ(game->flyPending, 0);
    EXPECT_EQ(piece(cell(kBombRow, kBombColumn))->getState(), 1);
}

TEST_F(ColourBombTest, QueueUsedUpByOtherWorkDuringTheBeamsStillResolvesEveryTarget) {
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    specialstest::place(board.rows, kBombRow, kBombColumn + 1, "1305");
    ASSERT_TRUE(open(board));
    freeze();
    const std::set<int> purple = purpleCells();
    game->colorBombCell = cell(kBombRow, kBombColumn);
    game->colorBombPartner = cell(kBombRow, kBombColumn + 1);
    game->colorBombMode = 1;
    game->action_1341(0.f);
    ASSERT_NE(runUntil([&] { return game->flyNext == 2; }), -1);
    // A cascade firing through the activation queue takes every entry off it.
    game->actQueue.clear();
    ASSERT_NE(runUntil([&] { return game->flyNext > 0 && effectOver(); }), -1);
    for (const int target : purple) EXPECT_EQ(piece(target)->getState(), 1) << "cell " << target;
}

TEST_F(ColourBombTest, BeamConvertsOnlyThePieceItWasAimedAt) {
    // While the beams fly, other work can let the board move: two purple targets are cleared and
    // a colour bomb falls into each cell, one before its beam leaves, one while it is in the air.
    Board board = quiet();
    specialstest::place(board.rows, kBombRow, kBombColumn, "1341");
    specialstest::place(board.rows, kBombRow, kBombColumn + 1, "1325");
    ASSERT_TRUE(open(board));
    freeze();
    game->colorBombCell = cell(kBombRow, kBombColumn);
    game->colorBombPartner = cell(kBombRow, kBombColumn + 1);
    game->colorBombMode = 1;
    game->action_1341(0.f);
    const std::vector<int> targets = game->colorBombTargets;
    ASSERT_GE(targets.size(), 4u);
    std::map<int, const GameCoin*> aimed;
    for (const int target : targets) aimed[target] = piece(target);
    // Three beams in the air, none landed yet; one of them aimed below the top row.
    ASSERT_NE(runUntil([&] { return game->flyNext == 3; }), -1);
    const auto below = std::find_if(targets.begin(), targets.begin() + 3, [&](int t) { return t >= game->boardWidth; });
    ASSERT_NE(below, targets.begin() + 3);
    const int inFlight = *below, notYetShot = targets.back();
    const std::set<int> replaced = {inFlight, notYetShot};
    for (const int target : replaced) game->DelSingleCoin(target);
    game->moveUpDeadCoin_black(0.f);
    for (const int target : replaced) {
        ASSERT_EQ(piece(target)->getState(), 3) << "cell " << target;
        game->setNewCoin(piece(target), 1341);
    }

    // The pieces that moved into target cells (the bombs and those above that fell with them).
    std::map<int, int> newcomers;
    for (const int target : targets)
        if (piece(target) != aimed[target]) newcomers[target] = piece(target)->getType();
    for (const int target : replaced) EXPECT_EQ(newcomers[target], 1341) << "cell " << target;

    ASSERT_NE(runUntil([&] { return beamsLanded(); }), -1);
    for (const int target : targets) {
        const auto newcomer = newcomers.find(target);
        const int expected = newcomer == newcomers.end() ? 1325 : newcomer->second;
        EXPECT_EQ(piece(target)->getType(), expected) << "cell " << target;
    }
    ASSERT_NE(runUntil([&] { return effectOver(); }), -1);
    for (int i = 0; i < cells(); ++i) {
        const int code = piece(i)->getType();
        EXPECT_TRUE(tile::isPlain(code) || tile::isSpecial(code)) << "cell " << i << " holds " << code;
    }
}

struct BeamCase {
    const char* name;
    pe::Vec2 aim;  // from (100, 100)
    float rotation;
};

inline void PrintTo(const BeamCase& c, std::ostream* os) { *os << c.name; }

const BeamCase kBeams[] = {
    {"Right", {300.f, 100.f}, 0.f},
    {"Left", {-100.f, 100.f}, 180.f},
    {"Up", {100.f, 300.f}, -90.f},
    {"Down", {100.f, -100.f}, 90.f},
    {"UpRight", {300.f, 300.f}, -45.f},
    {"DownLeft", {-100.f, -100.f}, 135.f},
};

class BeamGeometryTest : public ::testing::TestWithParam<BeamCase> {};

TEST_P(BeamGeometryTest, RotatesTowardsTheAimStretchesOverTheDistanceAndEndsHalfway) {
    const BeamCase& beam = GetParam();
    const pe::Vec2 from(100.f, 100.f);
    const GameScene::BeamGeometry geometry = GameScene::beamGeometry(from, beam.aim, 76);
    EXPECT_NEAR(geometry.rotation, beam.rotation, 0.01f);
    EXPECT_NEAR(geometry.stretch, std::hypot(beam.aim.x - from.x, beam.aim.y - from.y) / 76.f, 1e-4f);
    EXPECT_FLOAT_EQ(geometry.midpoint.x, (beam.aim.x + from.x) / 2.f);
    EXPECT_FLOAT_EQ(geometry.midpoint.y, (beam.aim.y + from.y) / 2.f);
}

INSTANTIATE_TEST_SUITE_P(Directions, BeamGeometryTest, ::testing::ValuesIn(kBeams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BeamGeometry, TruncatesBothEndsToWholeUnitsBeforeTakingTheMidpoint) {
    const GameScene::BeamGeometry geometry =
        GameScene::beamGeometry(pe::Vec2(10.9f, 20.9f), pe::Vec2(31.2f, 20.4f), 76);
    EXPECT_FLOAT_EQ(geometry.midpoint.x, 20.5f);
    EXPECT_FLOAT_EQ(geometry.midpoint.y, 20.f);
    EXPECT_NEAR(geometry.rotation, 0.f, 2.f);
}

class RainbowBombTest : public ColourBombTest {
protected:
    /// The booster's strike on `chosen`, whose code is `code`: the glow, then the bomb after 1 s.
    void strike(int chosen) {
        game->colorBombCell = chosen;
        game->colorBombPartner = piece(chosen)->getType();
        game->colorBombMode = game->colorBombPartner >= 1301 && game->colorBombPartner <= 1341 ? 1 : 0;
        game->boosterRunning = true;
        game->AddSpineEff(piece(chosen), 12);
        game->action_1341byAddAct(0.f);
    }
};

TEST_F(RainbowBombTest, ColourFoundNowhereElseClearsOnlyTheChosenPieceOnTheFirstTick) {
    Board board = quiet();
    specialstest::place(board.rows, 3, 3, "O");  // the only orange piece
    ASSERT_TRUE(open(board));
    freeze();
    strike(cell(3, 3));
    EXPECT_EQ(piece(cell(3, 3))->getType(), 1341);
    EXPECT_EQ(runUntil([&] { return effectOver(); }), kTick);
    EXPECT_EQ(cellsInState(1), std::set<int>{cell(3, 3)});
    EXPECT_FALSE(game->boosterRunning);
    EXPECT_EQ(game->getEffCoinByIndex(cell(3, 3), 1341), nullptr);
}

TEST_F(RainbowBombTest, ChosenStripeTurnsEveryPieceOfItsColourIntoStripesThatFire) {
    Board board = quiet();
    specialstest::place(board.rows, 4, 5, "1305");  // a purple row stripe on a purple cell
    ASSERT_TRUE(open(board));
    freeze();
    std::set<int> purple = purpleCells();
    purple.erase(cell(4, 5));
    strike(cell(4, 5));
    ASSERT_NE(runUntil([&] { return game->flyNext > 0 && game->flyPending == 0 && game->isScheduled("cirfly"); }),
              -1);
    for (const int target : purple) EXPECT_TRUE(piece(target)->getType() == 1305 || piece(target)->getType() == 1315);
    ASSERT_NE(runUntil([&] { return effectOver(); }), -1);
    for (const int target : purple) EXPECT_EQ(piece(target)->getState(), 1) << "cell " << target;
    EXPECT_EQ(piece(cell(4, 5))->getState(), 1);
}

}  // namespace
