// The effect-piece pool and the score awards with the star bar.
#include "TurnTestSupport.h"

namespace {

using namespace turntest;

Board smallBoard() {
    Board board;
    board.rows = {"Y G B P Y G B", "B P Y G B P Y", "Y G B P Y G B", "B P Y G B P Y", "Y G B P Y G B"};
    return board;
}
const Board kSmallBoard = smallBoard();

TEST_F(TurnTest, EffectPoolHandsOutAPieceWhenEveryPieceIsBusy) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    for (GameCoin* piece : game->effCoinList) piece->setState(3);
    GameCoin* piece = game->getNewEffCoin();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(game->effCoinList.contains(piece));
    EXPECT_NE(game->getNewEffCoin(), piece);  // and the next call moves on
}

TEST_F(TurnTest, EffectPoolSkipsBusyPiecesAndReusesTheFirstAfterAFullRound) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    const std::size_t count = game->effCoinList.size();
    ASSERT_EQ(count, 81u);
    game->effCoinList[2]->setState(3);  // a goal flight
    GameCoin* host = at(1, 1);
    game->AddSpineEff(host, 0);
    GameCoin* first = game->getEffCoinByIndex(1, 0);  // effect pieces keep their pool index
    ASSERT_EQ(first, game->effCoinList[1]);
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_EQ(first->getPosition(), host->getPosition());
    game->AddSpineEff(at(2, 2), 0);
    EXPECT_EQ(game->effCoinCursor, 3);  // piece 2 was busy
    for (std::size_t k = 0; k < count; ++k) game->AddSpineEff(host, 0);
    // Every free piece has been used once more; the first one carries only its newest burst.
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_EQ(game->effCoinList[2]->getChildrenCount(), 0u);
}

TEST_F(TurnTest, AnEffectShownAgainStartsAFinishedSkeletonOver) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    GameCoin* host = at(1, 1);
    game->AddSpineEff(host, 1);  // the row stripe's effect: one skeleton, no variants
    GameCoin* first = game->effCoinList[static_cast<std::size_t>(game->effCoinCursor)];
    ASSERT_EQ(first->getChildrenCount(), 1u);
    const pe::RefPtr<pe::SkeletonNode> shown(dynamic_cast<pe::SkeletonNode*>(first->getChildren()[0]));
    ASSERT_NE(shown, nullptr);
    shown->update(10.f);
    ASSERT_TRUE(shown->isComplete(1));
    // A round of other effects takes every piece once more: the finished skeleton is let go.
    for (std::size_t k = 0; k < game->effCoinList.size(); ++k) game->AddSpineEff(host, 0);
    ASSERT_EQ(shown->getParent(), nullptr);

    // The pool hands its skeletons out in turn: the effect is shown until the finished one
    // comes back, once every skeleton of the pool has had its turn.
    GameCoin* other = at(2, 2);
    GameCoin* next = nullptr;
    for (int k = 0; k < 16 && !shown->getParent(); ++k) {
        game->AddSpineEff(other, 1);
        next = game->effCoinList[static_cast<std::size_t>(game->effCoinCursor)];
    }
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->getChildrenCount(), 1u);
    EXPECT_EQ(next->getChildren()[0], shown.get());
    EXPECT_EQ(next->getPosition(), other->getPosition());
    EXPECT_FALSE(shown->isComplete(1));
    EXPECT_EQ(shown->getCurrentTime(1), 0.f);
    EXPECT_EQ(shown->getPosition(), pe::Vec2(game->cellSize * 0.5f, game->cellSize * 0.5f));
    shown->update(10.f);
    EXPECT_TRUE(shown->isComplete(1));
}

TEST_F(TurnTest, APooledPieceDressedOtherwiseIsDressedBlankBeforeItCarriesAnEffect) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    const std::size_t count = game->effCoinList.size();
    const auto next = [&](std::size_t ahead) {
        return game->effCoinList[(static_cast<std::size_t>(game->effCoinCursor) + ahead) % count];
    };
    // The next two pieces the pool hands out: one dressed for a flight, one blank but turned.
    GameCoin* flyer = next(1);
    game->setNewCoin(flyer, tile::kFirstPlain);
    flyer->setVisible(false);
    GameCoin* turned = next(2);
    game->setNewCoin(turned, 0);
    turned->setRotation(30.f);
    GameCoin* host = at(1, 1);
    game->AddSpineEff(host, 0);
    game->AddSpineEff(host, 0);
    for (GameCoin* piece : {flyer, turned}) {
        EXPECT_EQ(piece->getType(), 0);
        EXPECT_EQ(piece->getTexture(), game->coinTexture(0));
        EXPECT_EQ(piece->getRotation(), 0.f);
        EXPECT_EQ(piece->getScaleX(), game->coinScale);
        EXPECT_TRUE(piece->isVisible());
        EXPECT_EQ(piece->getChildrenCount(), 1u);
    }
}

TEST_F(TurnTest, AGlowKeptOnItsHostLoops) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    GameCoin* host = at(1, 1);
    const std::size_t before = host->getChildrenCount();
    game->AddSpineEff(host, 33);  // the colour bomb's glow: shown on the host until it fires
    ASSERT_EQ(host->getChildrenCount(), before + 1);
    auto* glow = dynamic_cast<pe::SkeletonNode*>(host->getChildren().back());
    ASSERT_NE(glow, nullptr);
    glow->update(10.f);
    EXPECT_FALSE(glow->isComplete(1));
}

TEST_F(TurnTest, UnknownEffectNumbersShowNothing) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    const int cursor = game->effCoinCursor;
    for (const int effect : {13, 14, 15, 36, 38, 99, -1}) game->AddSpineEff(at(0, 0), effect);
    EXPECT_EQ(game->effCoinCursor, cursor);
    EXPECT_EQ(at(0, 0)->getChildrenCount(), 0u);
}

struct StarRow {
    const char* name;
    std::vector<int> awards;
    std::array<int, 3> lit;
    float bar;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const StarRow& c, std::ostream* os) { *os << c.name; }

class StarBarTest : public TurnTest, public ::testing::WithParamInterface<StarRow> {};

TEST_P(StarBarTest, AwardsLightAtMostOneStarEach) {
    const StarRow& row = GetParam();
    ASSERT_NE(open(kSmallBoard), nullptr);
    for (const int points : row.awards) game->AddMark(at(0, 0), points);
    EXPECT_EQ(game->starShown, row.lit);
    EXPECT_FLOAT_EQ(game->starBar->getScaleX(), row.bar);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, StarBarTest,
    ::testing::Values(StarRow{"FirstStarAt310", {310}, {1, 0, 0}, 310.f / 6000.f},
                      StarRow{"JumpOverTheFirstBand", {200, 2400}, {0, 1, 0}, 2600.f / 6000.f},
                      StarRow{"AllThreeInTurn", {300, 2200, 3500}, {1, 1, 1}, 1.f},
                      StarRow{"BarFullAbove6000", {5000, 5000}, {0, 1, 1}, 1.f}),
    [](const ::testing::TestParamInfo<StarRow>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, ScorePopupsTakeTheColourOfThePieceAndWrapAfterTheLastLabel) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    game->AddMark(at(0, 1), 10);  // green
    pe::Label* green = game->markLabelList[static_cast<std::size_t>(game->markLabelCursor)];
    EXPECT_EQ(green->getColor(), pe::Color3B(0, 255, 0));
    game->setNewCoin(at(0, 0), O);
    for (std::size_t k = 1; k < game->markLabelList.size(); ++k) game->AddMark(at(0, 0), 10);
    // The 82nd pop-up reuses the first label; colour 6 keeps the colour it had.
    game->AddMark(at(0, 0), 20);
    EXPECT_EQ(game->markLabelList[static_cast<std::size_t>(game->markLabelCursor)], green);
    EXPECT_EQ(green->getString(), "20");
    EXPECT_EQ(green->getColor(), pe::Color3B(0, 255, 0));
    EXPECT_EQ(score(), 10 + 80 * 10 + 20);
}

// A pop-up's rise is one action standing for Sequence(FadeIn, MoveBy, FadeOut): the label must
// show, rise and fade as those steps do a node (each step from where the label is when it
// begins, a move by someone else carried along), and stop in the frame they end; run again for
// the next award on the label, it starts over.
TEST_F(TurnTest, ScorePopupRisesAndFadesAsTheComposedSteps) {
    ASSERT_NE(open(kSmallBoard), nullptr);
    const std::size_t labels = game->markLabelList.size();
    for (int award = 0; award < 2; ++award) {
        game->AddMark(at(1, 2), 10);
        pe::Label* label = game->markLabelList[static_cast<std::size_t>(game->markLabelCursor)];
        pe::Node* reference = pe::Node::create();
        game->addChild(reference);
        reference->setPosition(label->getPosition());
        reference->setOpacity(label->getOpacity());
        reference->runAction(pe::Sequence::create(pe::FadeIn::create(0.01f),
                                                  pe::MoveBy::create(0.5f, pe::Vec2(0.f, float(game->cellSize - 15))),
                                                  pe::FadeOut::create(0.5f)));
        // Someone else moves the label before the rise begins and while it rises, and dims it
        // before the fade.
        const auto nudge = [&](const pe::Vec2& by) {
            label->setPosition(label->getPosition() + by);
            reference->setPosition(reference->getPosition() + by);
        };
        nudge(pe::Vec2(2.f, 3.f));
        int ended = -1, referenceEnded = -1;
        for (int frame = 1; frame <= 90 && (ended < 0 || referenceEnded < 0); ++frame) {
            if (frame == 10) nudge(pe::Vec2(-1.f, 4.f));
            if (frame == 20) {
                label->setOpacity(128);
                reference->setOpacity(128);
            }
            frames(1);
            EXPECT_EQ(label->getPosition(), reference->getPosition()) << "award " << award << " frame " << frame;
            EXPECT_EQ(label->getOpacity(), reference->getOpacity()) << "award " << award << " frame " << frame;
            if (ended < 0 && label->getNumberOfRunningActions() == 0) ended = frame;
            if (referenceEnded < 0 && reference->getNumberOfRunningActions() == 0) referenceEnded = frame;
        }
        ASSERT_NE(ended, -1) << "the rise never ended";
        EXPECT_EQ(ended, referenceEnded);
        EXPECT_EQ(label->getOpacity(), 0);
        reference->removeFromParent();
        // The next award on the same label comes after one on every other label.
        for (std::size_t k = 1; k < labels; ++k) game->AddMark(at(0, 0), 10);
    }
}

}  // namespace
