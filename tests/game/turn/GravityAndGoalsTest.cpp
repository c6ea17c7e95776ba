// Falls, refills and slides after a clear, and the goal credit that flies to the counters.
#include <cmath>

#include "TurnTestSupport.h"
#include "engine/scene/Action.h"

namespace {

using namespace turntest;

const std::vector<std::string> kNineByThree = {
    "Y G B P Y G B P Y",
    "B P Y G B P Y G B",
    "Y G B P Y G B P Y",
};

TEST_F(TurnTest, PiecesAboveAHoleFallPastIt) {
    // Column 2: a piece, a hole, a piece, then the red piece the move clears.
    ASSERT_NE(open(withPieces(kNineByFive, {{0, 2, "G"}, {1, 2, "."}, {3, 2, "R"}, {3, 3, "R"}, {4, 4, "R"}})),
              nullptr);
    GameCoin* top = at(0, 2);
    GameCoin* middle = at(2, 2);
    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([&] {
        return at(3, 2) == middle && at(2, 2) == top && top->getState() == 0 && middle->getState() == 0;
    }, 120), -1) << "the column did not fall past the hole";
    EXPECT_EQ(code(1, 2), 0);
    settle();
    EXPECT_EQ(code(1, 2), 0);
}

struct RefillRow {
    const char* name;
    std::vector<std::tuple<int, int, std::string>> pieces;
    int from, to;      // cells of the move on the 9 x 3 board
    int probe;         // a refilled cell
    bool eased;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const RefillRow& c, std::ostream* os) { *os << c.name; }

class RefillTest : public TurnTest, public ::testing::WithParamInterface<RefillRow> {};

TEST_P(RefillTest, FallsEasedOnlyIntoAColumnEmptiedToItsBottom) {
    const RefillRow& row = GetParam();
    ASSERT_NE(open(withPieces(kNineByThree, row.pieces)), nullptr);
    swap(row.from, row.to);
    GameCoin* piece = nullptr;
    ASSERT_NE(runUntil([&] {
        piece = game->getCoinById(row.probe);
        return piece->getState() == 3 && !piece->isVisible();  // new pieces enter hidden
    }, 120), -1) << "no refill";
    const float start = piece->getPositionY();
    frames(1);
    const float moved = start - piece->getPositionY();
    constexpr float kLinearStep = 755.f * kDt;
    if (row.eased) EXPECT_LT(moved, kLinearStep * 0.25f);
    else EXPECT_NEAR(moved, kLinearStep, 0.05f);
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Columns, RefillTest,
    ::testing::Values(
        // A vertical run clears column 0 of the 3-high board down to its bottom cell.
        RefillRow{"WholeColumn", {{0, 0, "R"}, {1, 0, "R"}, {2, 1, "R"}}, 2 * 9 + 1, 2 * 9 + 0, 9 + 0, true},
        // A run along the top row: only the top cells are refilled.
        RefillRow{"TopCells", {{0, 4, "R"}, {0, 5, "R"}, {1, 6, "R"}}, 9 + 6, 6, 4, false}),
    [](const ::testing::TestParamInfo<RefillRow>& info) { return std::string(info.param.name); });

class KeptFallTest : public TurnTest, public ::testing::WithParamInterface<bool> {};

// A piece keeps its fall and runs it again: the second fall, shorter, must follow its own path
// and end as a piece's first fall of the same height does, frame by frame.
TEST_P(KeptFallTest, AFallRunAgainMovesAsAFirstFallOfTheSameHeight) {
    ASSERT_NE(open(withPieces(kNineByFive, {})), nullptr);
    settle();
    const bool eased = GetParam();
    GameCoin* again = at(2, 1);
    GameCoin* first = at(2, 5);  // the same row: the same heights all the way
    const auto fall = [&](GameCoin* piece, float height) {
        const pe::Vec2 end = piece->getPosition();  // into its own cell
        piece->setPosition(end + pe::Vec2(0.f, height));
        game->moveCoin_black(piece, end, eased, 0);
    };
    const pe::Vec2 end = again->getPosition();
    fall(again, 300.f);
    ASSERT_NE(runUntil([&] { return again->getState() == 0; }, 120), -1);
    fall(again, 90.f);
    fall(first, 90.f);
    int frame = 0;
    for (; frame < 120 && (again->getState() != 0 || first->getState() != 0); ++frame) {
        frames(1);
        ASSERT_EQ(again->getPositionY(), first->getPositionY()) << "frame " << frame;
        ASSERT_EQ(again->getState(), first->getState()) << "frame " << frame;
    }
    EXPECT_LT(frame, 120);
    EXPECT_EQ(again->getPosition(), end);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEased, KeptFallTest, ::testing::Bool());

TEST_F(TurnTest, EnteringPiecesStayHiddenUntilTheTopCell) {
    ASSERT_NE(open(withPieces(kNineByThree, {{0, 0, "R"}, {1, 0, "R"}, {2, 1, "R"}})), nullptr);
    swap(cell(2, 1), cell(2, 0));
    const float topY = game->getCoinPos(game->columnTopCell[0]).y;
    bool refilled = false;
    for (int frame = 0; frame < 120; ++frame) {
        frames(1);
        for (int r = 0; r < game->boardHeight; ++r) {
            const GameCoin* piece = at(r, 0);
            if (piece->getState() != 3 || piece->getPositionY() < topY + float(game->cellSize - 10)) continue;
            refilled = true;
            EXPECT_FALSE(piece->isVisible()) << "frame " << frame << " row " << r;
        }
    }
    EXPECT_TRUE(refilled);
    settle();
    for (GameCoin* piece : game->coinList) EXPECT_TRUE(piece->isVisible()) << piece->getIndex();
}

TEST_F(TurnTest, PiecesThatEnterDuringALongFrameStillShowOnceTheyLand) {
    // Half-second frames (a stalled window): a refill ends its whole move within one frame, never
    // seen inside the top cell.
    ASSERT_NE(open(withPieces(kNineByThree, {{0, 4, "R"}, {0, 5, "R"}, {1, 6, "R"}})), nullptr);
    swap(cell(1, 6), cell(0, 6));
    for (int frame = 0; frame < 40; ++frame) frames(1, 0.5f);
    settle();
    for (GameCoin* piece : game->coinList) EXPECT_TRUE(piece->isVisible()) << piece->getIndex();
}

struct SlideRow {
    const char* name;
    int column;      // of the fixed block on row 2; the cell under it is emptied
    int fromColumn;  // the row-2 neighbour expected to slide into it
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const SlideRow& c, std::ostream* os) { *os << c.name; }

class DiagonalSlideTest : public TurnTest, public ::testing::WithParamInterface<SlideRow> {};

TEST_P(DiagonalSlideTest, ShadowedCellFillsByASlideFromAbove) {
    const SlideRow& row = GetParam();
    ASSERT_NE(open(withPieces(kNineByFive, {{2, row.column, "1161"}})), nullptr);
    GameCoin* expected = at(2, row.fromColumn);
    GameCoin* emptied = at(3, row.column);
    game->DelSingleCoin(cell(3, row.column));  // a single-cell hit, as a booster or a butterfly deals
    ASSERT_EQ(emptied->getState(), 1);
    ASSERT_NE(runUntil([&] { return at(3, row.column) != emptied; }, 120), -1) << "nothing slid in";
    EXPECT_EQ(at(3, row.column), expected);
    settle();
    EXPECT_EQ(code(2, row.column), 1161);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DiagonalSlideTest,
    ::testing::Values(SlideRow{"BothDiagonalsPreferTheUpperLeft", 4, 3}, SlideRow{"ColumnZeroTakesTheUpperRight", 0, 1},
                      SlideRow{"LastColumnTakesTheUpperLeft", 8, 7}),
    [](const ::testing::TestParamInfo<SlideRow>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, ASlideDownLeftLetsTheNextColumnSlideInTheSameDropStep) {
    // Blocks shadow (3, 3) and (2, 4). Only the piece at (2, 4) can reach (3, 3), down-left;
    // the cell it leaves is shadowed too, and the piece up-right of it takes it in the same step,
    // though no cell near its column was empty when the step began.
    ASSERT_NE(open(withPieces(kNineByFive, {{2, 2, "1161"}, {2, 3, "1161"}, {1, 4, "1161"}})), nullptr);
    GameCoin* first = at(2, 4);
    GameCoin* second = at(1, 5);
    game->DelSingleCoin(cell(3, 3));
    ASSERT_EQ(at(3, 3)->getState(), 1);
    game->checkDropforBlack();
    EXPECT_EQ(at(3, 3), first);
    EXPECT_EQ(at(2, 4), second);
    settle();
    EXPECT_EQ(code(1, 4), 1161);
}

TEST_F(TurnTest, GoalCompletesOnlyWhenTheLastFlightLands) {
    ASSERT_NE(open(withPieces(kNineByFive, {{3, 2, "R"}, {3, 3, "R"}, {4, 4, "R"}}, {{R, 3}})), nullptr);
    TargetNode* goal = game->goalNodes[0];
    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([this] { return played(SoundManager::Collision) == 1; }, 60), -1);
    EXPECT_TRUE(game->goalFlightActive);
    EXPECT_FALSE(game->goalsComplete);
    frames(30);
    EXPECT_EQ(goal->count, 3);
    EXPECT_FALSE(game->goalsComplete);
    const int landed = runUntil([this] { return game->goalsComplete; }, 120);
    ASSERT_NE(landed, -1);
    EXPECT_GE(landed, 25);  // about 1 s after the clear
    EXPECT_EQ(goal->count, 0);
}

/// Where a goal flight starts, relative to the goal counter: close (a flight shorter than its
/// one-second curve) or far (longer).
struct FlightRow {
    const char* name;
    pe::Vec2 fromGoal;
};

void PrintTo(const FlightRow& c, std::ostream* os) { *os << c.name; }

class GoalFlightTest : public TurnTest, public ::testing::WithParamInterface<FlightRow> {};

// The flight is one action standing for the composed steps below: it must move, fade and
// scale the piece as they do, and credit the goal in the frame their last step runs.
TEST_P(GoalFlightTest, FollowsTheComposedStepsAndLandsInTheirFrame) {
    ASSERT_NE(open(withPieces(kNineByFive, {}, {{R, 5}})), nullptr);
    TargetNode* goal = game->goalNodes[0];
    const pe::Vec2 end = goal->convertToWorldSpace(goal->getPosition());
    const pe::Vec2 from = end + GetParam().fromGoal;
    const float t = std::hypot(from.x - end.x, from.y - end.y) / 750.f;
    const float half = float(game->winWidth) / 2.f;
    const float cx = from.x > half ? from.x - (float(game->winWidth) - from.x) * 0.5f - 0.2f * from.y
                                   : from.x + (half - from.x) * 0.5f + 0.2f * from.y;

    pe::Node* reference = pe::Node::create();
    game->addChild(reference);
    reference->setPosition(from);
    reference->setScale(1.7f);
    reference->setOpacity(0);
    int frame = 0;
    int referenceLanded = -1;
    reference->runAction(pe::Sequence::create(
        pe::Spawn::create(pe::Sequence::create(pe::FadeIn::create(t * 0.35f), pe::DelayTime::create(t * 0.1f),
                                               pe::ScaleTo::create(t * 0.55f, 1.15f)),
                          pe::BezierTo::create(1.f, pe::BezierConfig{from, pe::Vec2(cx, 0.6f * from.y), end})),
        pe::CallFunc::create([&] { referenceLanded = frame; })));

    GameCoin* flyer = game->getNewEffCoin();
    ASSERT_NE(flyer, nullptr);
    flyer->setPosition(from);
    game->flyTarEffCoin(flyer, goal, 0);
    int landed = -1;
    for (frame = 1; frame <= 200 && landed < 0; ++frame) {
        frames(1);
        if (goal->count == 4) landed = frame;
        EXPECT_NEAR(flyer->getPositionX(), reference->getPositionX(), 1e-3f) << "frame " << frame;
        EXPECT_NEAR(flyer->getPositionY(), reference->getPositionY(), 1e-3f) << "frame " << frame;
        EXPECT_NEAR(flyer->getScaleX(), reference->getScaleX(), 1e-5f) << "frame " << frame;
        EXPECT_EQ(flyer->getOpacity(), reference->getOpacity()) << "frame " << frame;
    }
    ASSERT_NE(landed, -1) << "the flight never landed";
    EXPECT_EQ(landed, referenceLanded);
    EXPECT_FALSE(flyer->isVisible());
    EXPECT_FALSE(flyer->flyingToGoal);
    EXPECT_EQ(flyer->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Flights, GoalFlightTest,
                         ::testing::Values(FlightRow{"Close", pe::Vec2(-120.f, -300.f)},
                                           FlightRow{"Far", pe::Vec2(200.f, -1100.f)}),
                         [](const ::testing::TestParamInfo<FlightRow>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, RunOfACompleteColourGoalStillClearsAndScores) {
    ASSERT_NE(open(withPieces(kNineByFive, {{3, 2, "R"}, {3, 3, "R"}, {4, 4, "R"}}, {{R, 3}, {Y, 10}})), nullptr);
    game->goalNodes[0]->count = 0;  // met earlier in the level
    game->goalNodes[0]->updateState();
    GameCoin* left = at(3, 2);
    const int before = score();
    swap(cell(4, 4), cell(3, 4));
    ASSERT_NE(runUntil([this] { return played(SoundManager::Collision) == 1; }, 60), -1);
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(score() - before, 30);
    EXPECT_FALSE(game->goalFlightActive);
    for (GameCoin* piece : game->effCoinList) EXPECT_NE(piece->getState(), 3);
    settle();
    EXPECT_EQ(game->goalNodes[0]->count, 0);
}

}  // namespace
