// Butterflies: the square that makes one, the choice of a target for the goals, the headings, and
// the flights alone, in threes and carrying a stripe.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "SpecialsTestSupport.h"

namespace {

using specialstest::Board;
using specialstest::quiet;
using specialstest::SpecialsTest;

constexpr int kRed = 1101;
constexpr int kMouseTag = 1614;

// Shared base for the three butterfly suites. Its helpers read the live board, so the moment of
// the call matters: a target is in state 4 only while a butterfly is on its way to it and goes to
// state 1 on landing. Tests therefore copy reserved() into a set before they let the flight run
// on.
class ButterflyTest : public SpecialsTest {
protected:
    /// Cells of a quiet 9 x 9 board that hold red: (row + 2 x column) mod 5 = 0.
    std::set<int> redCells() const {
        // The types are read instead of computing the formula, so a red cell that a test has
        // overwritten with a stripe or another special piece drops out of the result.
        std::set<int> found;
        for (int i = 0; i < cells(); ++i)
            if (piece(i)->getType() == kRed) found.insert(i);
        return found;
    }
    /// The board cells reserved as a target (state 4).
    std::set<int> reserved() const { return cellsInState(4); }
    /// Fires the butterfly standing on `cell` alone, as the activation queue does.
    void fireAlone(int cell) {
        // action_1331 takes its butterfly from these two fields, so both must be set before the
        // call; -1 as the partner means that nothing was swapped with it.
        game->butterflyCell = cell;
        game->butterflyPartner = -1;
        game->action_1331(0.1f, -1);
    }
    /// The flying effect piece with `tag`, or null.
    GameCoin* flyerTagged(int tag) const {
        // The tag alone is not enough: effCoinList is a reused pool, so a flyer must also be
        // visible and in state 4. With several flyers of one tag, the first in the list is
        // returned.
        for (GameCoin* flyer : game->effCoinList)
            if (flyer->isVisible() && flyer->getState() == 4 && flyer->getTag() == tag) return flyer;
        return nullptr;
    }
};

TEST_F(ButterflyTest, OnlyPiecesOfTheOpenGoalQualifyNeverStripesOrPiecesOnBelts) {
    Board board = quiet();
    board.goals = {{kRed, 5}};
    // Cell (0, 0) is red by the formula, so the stripe takes the place of a red piece that would
    // otherwise be a candidate.
    specialstest::place(board.rows, 0, 0, "1301");  // a red row stripe on a red cell
    specialstest::place(board.rows, 8, 8, "1331");
    ASSERT_TRUE(open(board));
    freeze();
    // (1 + 2 x 2) mod 5 = 0, so without the belt this piece would qualify.
    const int onBelt = cell(1, 2);  // red
    // The list needs one entry per cell; 0 stands for no belt, so only the red piece at (1, 2) is
    // affected.
    game->beltCodes.assign(static_cast<std::size_t>(cells()), 0);
    game->beltCodes[static_cast<std::size_t>(onBelt)] = 1146;
    std::set<int> expected = redCells();
    expected.erase(onBelt);
    const std::vector<int> candidates = game->butterflyCandidates(-1, -1);
    EXPECT_EQ(std::set<int>(candidates.begin(), candidates.end()), expected);

    // Cell 80 is 8 x 9 + 8, the butterfly's corner.
    fireAlone(80);
    const std::set<int> target = reserved();
    ASSERT_EQ(target.size(), 1u);
    EXPECT_TRUE(expected.count(*target.begin()));
    // The board piece is spent and hidden at take-off. What flies is a separate piece from the
    // effect pool, checked below.
    EXPECT_EQ(piece(80)->getState(), 1);
    EXPECT_FALSE(piece(80)->isVisible());
    GameCoin* flyer = flyerTagged(GameScene::kButterflyAloneTag);
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->getType(), 1331);
    EXPECT_FLOAT_EQ(flyer->getRotation(),
                    game->calcAngleToTarCoin(piece(80)->getPosition(), piece(*target.begin())->getPosition()));

    ASSERT_NE(runUntil([&] { return !game->isThereFly(); }), -1);
    EXPECT_EQ(piece(*target.begin())->getState(), 1);
    EXPECT_FALSE(game->effectRunning);
}

TEST_F(ButterflyTest, CandidateCarryingAMouseIsAlwaysChosen) {
    Board board = quiet();
    board.goals = {{kRed, 5}};
    ASSERT_TRUE(open(board));
    freeze();
    const std::vector<int> candidates = game->butterflyCandidates(-1, -1);
    // With at least four candidates, the index size - 2 is neither the first nor the last, so a
    // routine that simply took either end would fail.
    ASSERT_GT(candidates.size(), 3u);
    const int mouse = static_cast<int>(candidates.size()) - 2;
    pe::Node* marker = pe::Node::create();
    marker->setTag(kMouseTag);
    piece(candidates[static_cast<std::size_t>(mouse)])->addChild(marker);
    // The result is an index into candidates, not a board cell. The draw is repeated because a
    // choice that merely favoured the mouse could pass once by luck.
    for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(game->getMainTarforButterfly(candidates), mouse);
}

TEST_F(ButterflyTest, WithoutAQualifyingPieceItFliesToARandomRestingPlainPiece) {
    Board board = quiet();
    board.goals = {{1601, 5}};  // cakes, and there are none
    specialstest::place(board.rows, 4, 4, "1331");
    ASSERT_TRUE(open(board));
    freeze();
    EXPECT_TRUE(game->butterflyCandidates(-1, -1).empty());
    fireAlone(cell(4, 4));
    const std::set<int> target = reserved();
    ASSERT_EQ(target.size(), 1u);
    // The target is already reserved in state 4 here, and getStateforAct must still report 1 for
    // it.
    EXPECT_EQ(GameScene::getStateforAct(piece(*target.begin())), 1);
}

TEST_F(ButterflyTest, WithoutAnyTargetItStaysOnTheBoard) {
    Board board;
    // Stripes fill the whole 4 x 4 board, so the fallback to a random plain piece finds nothing
    // either.
    for (int r = 0; r < 4; ++r) board.rows.push_back("1302 1312 1302 1312");
    specialstest::place(board.rows, 2, 2, "1331");
    board.goals = {{1601, 5}};
    ASSERT_TRUE(open(board));
    freeze();
    fireAlone(cell(2, 2));
    // With no target the butterfly must not be used up, and the effect flag must not stay set.
    EXPECT_EQ(piece(cell(2, 2))->getState(), 0);
    EXPECT_TRUE(piece(cell(2, 2))->isVisible());
    EXPECT_FALSE(game->isThereFly());
    EXPECT_FALSE(game->effectRunning);
}

TEST_F(ButterflyTest, ButterflyInFlightIsNotHandedOutForOtherEffects) {
    Board board = quiet();
    board.goals = {{kRed, 5}};
    specialstest::place(board.rows, 8, 8, "1331");
    ASSERT_TRUE(open(board));
    freeze();
    fireAlone(80);
    const std::set<int> target = reserved();
    ASSERT_EQ(target.size(), 1u);
    // A burst of other effects takes the whole pool round, and each stops what its piece did.
    for (std::size_t k = 0; k < 2 * game->effCoinList.size(); ++k) game->getNewEffCoin()->stopAllActions();
    // Had the pool handed out the flyer, stopAllActions would have cut its flight short: it would
    // never land and the wait would end in -1.
    ASSERT_NE(runUntil([&] { return !game->isThereFly(); }), -1);
    EXPECT_EQ(piece(*target.begin())->getState(), 1);
    EXPECT_FALSE(game->effectRunning);
}

// dx and dy are the offset from the start to the target, with y growing upwards; heading is the
// expected angle in degrees.
struct HeadingCase {
    const char* name;
    float dx, dy;
    float heading;
};

inline void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

// Angles are compared as returned, not reduced to one turn: straight left is 270, yet up-left is
// -45 and not 315.
const HeadingCase kHeadings[] = {
    {"Up", 0, 152, 0.f},          {"Right", 152, 0, 90.f},      {"Down", 0, -152, 180.f},
    {"Left", -152, 0, 270.f},     {"UpRight", 76, 76, 45.f},    {"DownRight", 76, -76, 135.f},
    {"DownLeft", -76, -76, -135.f}, {"UpLeft", -76, 76, -45.f},
};

class ButterflyHeadingTest : public ButterflyTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ButterflyHeadingTest, ZeroPointsUpAndAnglesGrowClockwise) {
    ASSERT_TRUE(open(quiet()));
    const HeadingCase& heading = GetParam();
    const pe::Vec2 from(300.f, 600.f);
    EXPECT_NEAR(game->calcAngleToTarCoin(from, pe::Vec2(from.x + heading.dx, from.y + heading.dy)), heading.heading,
                0.01f);
}

INSTANTIATE_TEST_SUITE_P(Directions, ButterflyHeadingTest, ::testing::ValuesIn(kHeadings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButterflyTest, ButterflySwappedWithARowStripeClearsTheLandingRowThenFliesOn) {
    Board board = quiet();
    board.goals = {{kRed, 30}};
    specialstest::place(board.rows, 4, 4, "1331");
    specialstest::place(board.rows, 4, 5, "1306");
    ASSERT_TRUE(open(board));
    freeze();
    swap(cell(4, 4), cell(4, 5));
    // A carried piece shows in the tag as its code times ten: 1306 gives 13060.
    ASSERT_NE(runUntil([&] { return flyerTagged(13060) != nullptr; }), -1);
    EXPECT_FALSE(piece(cell(4, 4))->isVisible());
    EXPECT_FALSE(piece(cell(4, 5))->isVisible());
    const std::set<int> target = reserved();
    ASSERT_EQ(target.size(), 1u);
    // Taken before the flight goes on, because the second leg reserves a target of its own.
    const int landing = *target.begin();

    ASSERT_NE(runUntil([&] { return flyerTagged(GameScene::kButterflyAloneTag) != nullptr; }), -1);
    // Integer division gives the landing row: cell 40 is in row 40 / 9 = 4.
    for (const int i : rowCells(landing / 9)) EXPECT_EQ(piece(i)->getState(), 1) << "cell " << i;
    EXPECT_EQ(flyersTagged(13060), 0);
}

TEST_F(ButterflyTest, TwoButterfliesSendThreeThatEachFlyOnOnce) {
    Board board = quiet();
    board.goals = {{kRed, 30}};
    specialstest::place(board.rows, 4, 4, "1331");
    specialstest::place(board.rows, 4, 5, "1334");
    ASSERT_TRUE(open(board));
    freeze();
    swap(cell(4, 4), cell(4, 5));
    ASSERT_NE(runUntil([&] { return flyersTagged(GameScene::kButterflyTrioTag) > 0; }), -1);
    EXPECT_EQ(flyersTagged(GameScene::kButterflyTrioTag), 3);
    // Three distinct cells, so no two butterflies share a target.
    EXPECT_EQ(reserved().size(), 3u);
    for (const GameCoin* flyer : game->effCoinList) {
        // Pool pieces that are hidden or do other work are skipped; the rest must carry one of the
        // butterfly codes 1331 to 1336.
        if (flyer->getTag() != GameScene::kButterflyTrioTag || !flyer->isVisible()) continue;
        EXPECT_GE(flyer->getType(), 1331);
        EXPECT_LE(flyer->getType(), 1336);
    }
    for (const int i : {cell(4, 4), cell(4, 5)}) {
        EXPECT_EQ(piece(i)->getState(), 1);
        EXPECT_FALSE(piece(i)->isVisible());
    }
    // Saved before the first landing, since the second leg replaces these reservations with new
    // ones.
    const std::set<int> first = reserved();
    ASSERT_NE(runUntil([&] { return flyersTagged(GameScene::kButterflyAloneTag) == 3; }), -1);
    for (const int i : first) EXPECT_EQ(piece(i)->getState(), 1) << "cell " << i;
    ASSERT_NE(runUntil([&] { return !game->isThereFly(); }), -1);
    // The second landing starts no third leg; otherwise the butterflies would go on clearing
    // targets.
    EXPECT_EQ(flyersTagged(GameScene::kButterflyAloneTag), 0);
    EXPECT_FALSE(game->effectRunning);
}

// The square test around (4, 4) on orange, which the quiet board never uses.
struct SquareCase {
    const char* name;
    int row, column;                     // the tested cell
    std::vector<std::pair<int, int>> others;  // its three partners
    std::string spoiler;                 // code put on the last partner ("" none)
    int layer;                           // layer under the last partner (0 none)
    bool square;
};

inline void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }

// The last three rows use the same cells as DownRight, which is a square, so only the spoiler or
// the layer can turn the answer. OnlyADiagonal lacks (5, 5) for the lower right square and has
// just one partner of the upper left one. The corner rows check cells where the other squares
// would reach off the board.
const SquareCase kSquares[] = {
    {"UpLeft", 4, 4, {{3, 3}, {4, 3}, {3, 4}}, "", 0, true},
    {"UpRight", 4, 4, {{4, 5}, {3, 5}, {3, 4}}, "", 0, true},
    {"DownLeft", 4, 4, {{5, 3}, {4, 3}, {5, 4}}, "", 0, true},
    {"DownRight", 4, 4, {{4, 5}, {5, 5}, {5, 4}}, "", 0, true},
    {"TopLeftCorner", 0, 0, {{0, 1}, {1, 1}, {1, 0}}, "", 0, true},
    {"BottomRightCorner", 8, 8, {{8, 7}, {7, 7}, {7, 8}}, "", 0, true},
    {"OnlyADiagonal", 4, 4, {{3, 3}, {4, 5}, {5, 4}}, "", 0, false},
    {"ChainedPiece", 4, 4, {{4, 5}, {5, 5}, {5, 4}}, "1206", 0, false},
    {"UnderGlass", 4, 4, {{4, 5}, {5, 5}, {5, 4}}, "", 1608, false},
    {"UnderGrease", 4, 4, {{4, 5}, {5, 5}, {5, 4}}, "", 1616, false},
};

class ButterflySquareTest : public ButterflyTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(ButterflySquareTest, ThreePartnersOfTheColourThatMayJoinASquare) {
    const SquareCase& square = GetParam();
    Board board = quiet();
    specialstest::place(board.rows, square.row, square.column, "O");
    for (const auto& [r, c] : square.others) specialstest::place(board.rows, r, c, "O");
    // The last partner is the one spoiled. The spoiler is placed after the orange pieces so that
    // it overwrites one, while a layer leaves the orange piece in place: for (5, 4) it goes on
    // cell 5 x 9 + 4 = 49.
    const auto [lr, lc] = square.others.back();
    if (!square.spoiler.empty()) specialstest::place(board.rows, lr, lc, square.spoiler);
    if (square.layer) board.layers = {{lr * 9 + lc, square.layer}};
    ASSERT_TRUE(open(board));
    freeze();
    EXPECT_EQ(game->checkButterfly(cell(square.row, square.column)), square.square);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Squares, ButterflySquareTest, ::testing::ValuesIn(kSquares),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
