// Match detection through real swaps: the rows of the decision table, the square that glass
// breaks, a chained piece in a plain run, and the cascade search's crossing-cell tie-break.
#include <map>

#include "TurnTestSupport.h"

namespace {

using namespace turntest;

constexpr int kWidth = 7, kHeight = 7;

/// A 7 x 7 board of four filler colours without runs or squares, with `pieces` placed on it.
Board fillerBoard(const std::map<std::pair<int, int>, std::string>& pieces, std::vector<std::pair<int, int>> layers = {}) {
    static const char* kFiller[] = {"Y", "G", "B", "P"};
    Board board;
    for (int r = 0; r < kHeight; ++r) {
        std::string row;
        for (int c = 0; c < kWidth; ++c) {
            auto it = pieces.find({r, c});
            row += (it != pieces.end() ? it->second : std::string(kFiller[(c + 2 * (r % 2)) % 4])) + " ";
        }
        board.rows.push_back(row);
    }
    board.layers = std::move(layers);
    return board;
}

int at7(int r, int c) { return r * kWidth + c; }

struct MatchRow {
    const char* name;
    std::map<std::pair<int, int>, std::string> pieces;
    int from, to;               // the touch starts on `from` and moves into `to`
    std::vector<int> taken;     // the record's cells in the order they are gathered
    int newCode;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const MatchRow& c, std::ostream* os) { *os << c.name; }

class MatchTableTest : public TurnTest, public ::testing::WithParamInterface<MatchRow> {};

TEST_P(MatchTableTest, SwapRecordsTheShapeAndPlacesItsPiece) {
    const MatchRow& row = GetParam();
    ASSERT_NE(open(fillerBoard(row.pieces)), nullptr);
    const int movesBefore = moves();

    swap(row.from, row.to);
    ASSERT_NE(runUntil([this] { return !game->actRecords.empty(); }, 60), -1) << "no match record";

    ASSERT_EQ(game->actRecords.size(), 1u);
    std::vector<int> expected = row.taken;
    expected.push_back(row.to);  // the centre: the examined cell the piece moved into
    expected.push_back(0);       // no white stone
    expected.push_back(row.newCode);
    EXPECT_EQ(game->actRecords[0], expected);
    EXPECT_EQ(game->actCounters[0], static_cast<int>(row.taken.size()) + 1);
    EXPECT_EQ(moves(), movesBefore - 1);
    EXPECT_TRUE(game->inputLocked);

    GameCoin* centre = game->getCoinById(row.to);
    ASSERT_NE(runUntil([&] { return centre->getType() == row.newCode; }, 120), -1);
    EXPECT_TRUE(centre->isVisible());
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MatchTableTest,
    ::testing::Values(
        // V = 3 with one cell on each side: a line of four, the side cells stay.
        MatchRow{"LineOfFourCrossingSingleCells",
                 {{{1, 3}, "R"}, {{2, 3}, "R"}, {{3, 3}, "R"}, {{4, 2}, "R"}, {{4, 4}, "R"}, {{5, 3}, "R"}},
                 at7(5, 3), at7(4, 3), {at7(3, 3), at7(2, 3), at7(1, 3)}, 1301},
        // Three across and three down sharing the examined cell: rule 7, every arm taken.
        MatchRow{"TOfFive",
                 {{{1, 3}, "R"}, {{2, 2}, "R"}, {{2, 4}, "R"}, {{3, 3}, "R"}, {{4, 3}, "R"}},
                 at7(1, 3), at7(2, 3), {at7(3, 3), at7(4, 3), at7(2, 2), at7(2, 4)}, 1321},
        // Two arms of two at the corner: rule 7, no square tried.
        MatchRow{"LOfFiveAtItsCorner",
                 {{{1, 2}, "R"}, {{2, 3}, "R"}, {{2, 4}, "R"}, {{3, 2}, "R"}, {{4, 2}, "R"}},
                 at7(1, 2), at7(2, 2), {at7(3, 2), at7(4, 2), at7(2, 3), at7(2, 4)}, 1321},
        // Five above the examined cell: a colour bomb, the five others fly in.
        MatchRow{"LineOfSixInAColumn",
                 {{{1, 3}, "R"}, {{2, 3}, "R"}, {{3, 3}, "R"}, {{4, 3}, "R"}, {{5, 3}, "R"}, {{6, 2}, "R"}},
                 at7(6, 2), at7(6, 3), {at7(5, 3), at7(4, 3), at7(3, 3), at7(2, 3), at7(1, 3)}, 1341},
        // One up, one left and the up-left diagonal: a square, a butterfly.
        MatchRow{"Square",
                 {{{2, 2}, "R"}, {{2, 3}, "R"}, {{3, 2}, "R"}, {{4, 3}, "R"}},
                 at7(4, 3), at7(3, 3), {at7(2, 3), at7(3, 2), at7(2, 2)}, 1331}),
    [](const ::testing::TestParamInfo<MatchRow>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, SquareWithItsDiagonalUnderGlassIsNoMatchAndTheSwapReturns) {
    ASSERT_NE(open(fillerBoard({{{2, 2}, "R"}, {{2, 3}, "R"}, {{3, 2}, "R"}, {{4, 3}, "R"}}, {{at7(2, 2), 1608}})),
              nullptr);
    const int movesBefore = moves();
    GameCoin* moved = game->getCoinById(at7(4, 3));
    swap(at7(4, 3), at7(3, 3));
    ASSERT_NE(runUntil([this] { return played(SoundManager::Mismatch) == 1; }, 60), -1);
    EXPECT_TRUE(game->actRecords.empty());
    settle();
    EXPECT_EQ(game->getCoinById(at7(4, 3)), moved);
    EXPECT_EQ(moves(), movesBefore);
}

TEST_F(TurnTest, ChainedPieceInAPlainThreeMatchesByColourAndLosesItsChain) {
    ASSERT_NE(open(fillerBoard({{{3, 1}, "R"}, {{3, 2}, "1201"}, {{4, 3}, "R"}})), nullptr);
    GameCoin* plain = at(3, 1);
    GameCoin* chained = at(3, 2);
    GameCoin* moved = at(4, 3);
    swap(at7(4, 3), at7(3, 3));
    ASSERT_NE(runUntil([&] { return !moved->isVisible(); }, 60), -1) << "the run was not cleared";
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(chained->getType(), R);
    EXPECT_TRUE(chained->isVisible());
    EXPECT_NE(chained->getState(), 1);
    EXPECT_TRUE(game->actRecords.empty());
    settle();
}

TEST_F(TurnTest, CascadeSearchExaminesTheCrossingCellFirst) {
    // An L of five at rest: bottom-up the plain three of the column would be found first.
    ASSERT_NE(open(fillerBoard({{{2, 2}, "R"}, {{2, 3}, "R"}, {{2, 4}, "R"}, {{3, 2}, "R"}, {{4, 2}, "R"}})), nullptr);
    game->boardRefilled = true;  // as after a refill: the settle check searches the board
    ASSERT_NE(runUntil([this] { return !game->actRecords.empty() || game->cascadeMatchCount > 0; }, 60), -1);
    ASSERT_EQ(game->actRecords.size(), 1u);
    const std::vector<int>& record = game->actRecords[0];
    EXPECT_EQ(record[record.size() - 3], at7(2, 2));
    EXPECT_EQ(record.back(), 1321);
    EXPECT_EQ(game->cascadeMatchCount, 1);
    settle();
}

}  // namespace

namespace {

using namespace turntest;

TEST_F(TurnTest, PiecesConvergingIntoANewSpecialAreNotHandedOutByThePool) {
    ASSERT_NE(open(fillerBoard({{{1, 3}, "R"}, {{2, 3}, "R"}, {{3, 3}, "R"}, {{5, 3}, "R"}})), nullptr);
    swap(at7(5, 3), at7(4, 3));
    ASSERT_NE(runUntil([this] { return !game->actRecords.empty(); }, 60), -1);
    // A round of effects and goal flights takes pieces from the pool and stops what they did.
    for (std::size_t k = 0; k < game->effCoinList.size(); ++k) game->getNewEffCoin()->stopAllActions();
    GameCoin* centre = game->getCoinById(at7(4, 3));
    EXPECT_NE(runUntil([&] { return centre->getType() == 1301; }, 60), -1) << "the record never completed";
    settle();
}

// A gathered piece's move to the match centre is one action standing for
// Sequence(MoveTo(0.25 s, centre), CallFunc(report)): the pieces must move as those steps move a
// node (from where they are at the first step, a move by someone else carried along) and report
// to the record in the frame their call runs.
TEST_F(TurnTest, GatheredPiecesMoveAsTheComposedStepsAndReportInTheirFrame) {
    ASSERT_NE(open(fillerBoard({})), nullptr);
    GameCoin* centre = game->getCoinById(at7(3, 3));
    const pe::Vec2 centrePos = game->getCoinPos(at7(3, 3)) + pe::Vec2(7.f, -5.f);
    game->actCounters = {5};  // a record still waiting for its pieces

    // References started in the same frame from the same places.
    int frame = 0, referenceArrived = -1;
    auto reference = [&](const pe::Vec2& from) {
        pe::Node* node = pe::Node::create();
        game->addChild(node);
        node->setPosition(from);
        node->runAction(pe::Sequence::create(pe::MoveTo::create(0.25f, centrePos),
                                             pe::CallFunc::create([&] { referenceArrived = frame; })));
        return node;
    };
    pe::Node* gatheredReference = reference(game->getCoinPos(at7(3, 1)));
    pe::Node* centreReference = reference(centre->getPosition());
    game->addSelectCoinsAct(at7(3, 1), centrePos, centre, 1301, 0, 1);
    game->addSelectCoinsAct(at7(3, 3), centrePos, centre, 1301, 1, 1);
    GameCoin* flyer = nullptr;
    for (GameCoin* piece : game->effCoinList)
        if (piece->getState() == tile::state::kMoving && piece->getIndex() == at7(3, 1)) flyer = piece;
    ASSERT_NE(flyer, nullptr) << "no effect piece carries the gathered piece";
    // Someone else moves a piece before the first step and while it converges.
    const auto nudge = [](pe::Node* piece, pe::Node* reference, const pe::Vec2& by) {
        piece->setPosition(piece->getPosition() + by);
        reference->setPosition(reference->getPosition() + by);
    };
    nudge(flyer, gatheredReference, pe::Vec2(3.f, -2.f));

    int arrived = -1;
    for (frame = 1; frame <= 60 && arrived < 0; ++frame) {
        if (frame == 6) nudge(centre, centreReference, pe::Vec2(-4.f, 1.f));
        frames(1);
        if (game->actCounters[0] == 3) arrived = frame;
        EXPECT_EQ(flyer->getPosition(), gatheredReference->getPosition()) << "frame " << frame;
        EXPECT_EQ(centre->getPosition(), centreReference->getPosition()) << "frame " << frame;
    }
    ASSERT_NE(arrived, -1) << "the pieces never reported";
    EXPECT_EQ(arrived, referenceArrived);
    EXPECT_EQ(flyer->getState(), tile::state::kResting);  // back in the pool
    EXPECT_FALSE(flyer->isVisible());
    EXPECT_EQ(centre->getState(), tile::state::kResting);  // the centre rests again and stays shown
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(flyer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(centre->getNumberOfRunningActions(), 0u);
}

}  // namespace
