// A piece's fall and bounce is one action standing for a composed sequence of seven steps: it
// must move the piece exactly as they do, frame by frame, and make its end call in the frame the
// composed one runs its last step, also when it is re-used with another time and end, stopped
// half-way, or when something else moves the piece during the fall.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/board/FallAndBounce.h"
#include "support/EngineTestSupport.h"

namespace {

constexpr float kBounce = 12.f;
constexpr float kSpeed = 755.f;

/// The composed steps the action stands for.
pe::Sequence* composed(bool eased, float time, const pe::Vec2& target, int* landed, const int* frame) {
    pe::ActionInterval* fall = pe::MoveTo::create(time, target);
    if (eased) fall = pe::EaseSineIn::create(fall);
    return pe::Sequence::create(pe::DelayTime::create(0.f), fall, pe::DelayTime::create(0.04f),
                                pe::MoveBy::create(0.1f, pe::Vec2(0.f, kBounce)), pe::DelayTime::create(0.03f),
                                pe::MoveBy::create(0.1f, pe::Vec2(0.f, -kBounce)),
                                pe::CallFunc::create([landed, frame] { *landed = *frame; }));
}

struct FallRow {
    const char* name;
    bool eased;
    pe::Vec2 from, to;    // the first fall
    pe::Vec2 secondTo;    // the same action run again from where the first left the piece
    int stopAt;           // the first run is stopped after this frame (-1: it lands)
    int nudgeAt;          // something else moves the piece after this frame (-1: nothing)
};

void PrintTo(const FallRow& row, std::ostream* os) { *os << row.name; }

class FallAndBounceTest : public ::testing::TestWithParam<FallRow> {
protected:
    void SetUp() override {
        pe::Director::getInstance().reset();
        scene_ = pe::Scene::create();
        pe::Director::getInstance().runWithScene(scene_);
        pe::Director::getInstance().mainLoop(pe::test::kDt);  // the scene runs: actions on its nodes step
    }
    void TearDown() override {
        pe::Director::getInstance().reset();
        pe::AutoreleasePool::current().drain();
    }

    /// Runs `fall` on `mine` and the composed steps on `theirs` (both where `mine` is) to `to`,
    /// frame by frame; the frame the composed steps ended in, or -1 when stopped.
    int sideBySide(FallAndBounce& fall, pe::Node* mine, pe::Node* theirs, const pe::Vec2& to, int stopAt, int nudgeAt) {
        theirs->setPosition(mine->getPosition());
        const pe::Vec2 from = mine->getPosition();
        const float time = std::hypot(to.x - from.x, to.y - from.y) / kSpeed;
        int frame = 0, theirLanding = -1;
        landed_ = -1;
        frame_ = &frame;
        fall.setFall(time, to);
        mine->runAction(&fall);
        theirs->runAction(composed(fall.isEased(), time, to, &theirLanding, &frame));
        for (frame = 1; frame <= 120 && theirLanding < 0; ++frame) {
            pe::Director::getInstance().getActionManager().update(pe::test::kDt);
            EXPECT_EQ(mine->getPositionX(), theirs->getPositionX()) << "frame " << frame;
            EXPECT_EQ(mine->getPositionY(), theirs->getPositionY()) << "frame " << frame;
            EXPECT_EQ(landed_ >= 0, theirLanding >= 0) << "frame " << frame;
            if (frame == nudgeAt) {
                mine->setPosition(mine->getPosition() + pe::Vec2(3.f, 7.f));
                theirs->setPosition(theirs->getPosition() + pe::Vec2(3.f, 7.f));
            }
            if (frame == stopAt) {
                mine->stopAllActions();
                theirs->stopAllActions();
                return -1;
            }
        }
        EXPECT_NE(theirLanding, -1) << "the composed steps never ended";
        EXPECT_EQ(landed_, theirLanding);
        EXPECT_EQ(mine->getNumberOfRunningActions(), 0u) << "the action is not over when it has landed";
        return theirLanding;
    }

    static void land(void* test, pe::Node*) {
        auto* self = static_cast<FallAndBounceTest*>(test);
        self->landed_ = *self->frame_;
    }

    pe::Scene* scene_ = nullptr;
    int landed_ = -1;
    const int* frame_ = nullptr;
};

TEST_P(FallAndBounceTest, MovesAsTheComposedStepsAndEndsInTheirFrame) {
    const FallRow& row = GetParam();
    const pe::RefPtr<pe::Node> mine(pe::Node::create());
    const pe::RefPtr<pe::Node> theirs(pe::Node::create());
    const pe::RefPtr<FallAndBounce> fall(FallAndBounce::create(row.eased, kBounce, &land, this));
    scene_->addChild(mine.get());
    scene_->addChild(theirs.get());
    mine->setPosition(row.from);
    sideBySide(*fall, mine.get(), theirs.get(), row.to, row.stopAt, row.nudgeAt);
    // Run again, with another time and end, from where the first run left the piece.
    EXPECT_GT(sideBySide(*fall, mine.get(), theirs.get(), row.secondTo, -1, -1), 0);
    // A clone falls as the original.
    const pe::RefPtr<FallAndBounce> copy(fall->clone());
    mine->setPosition(row.from);
    EXPECT_GT(sideBySide(*copy, mine.get(), theirs.get(), row.secondTo, -1, -1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Falls, FallAndBounceTest,
    ::testing::Values(
        FallRow{"ThreeCells", false, {120.f, 700.f}, {120.f, 466.f}, {120.f, 388.f}, -1, -1},
        FallRow{"ThreeCellsEased", true, {120.f, 700.f}, {120.f, 466.f}, {120.f, 100.f}, -1, -1},
        FallRow{"SameLengthAgain", false, {120.f, 700.f}, {120.f, 466.f}, {120.f, 232.f}, -1, -1},
        FallRow{"SameLengthAgainEased", true, {120.f, 700.f}, {120.f, 466.f}, {120.f, 232.f}, -1, -1},
        FallRow{"Long", false, {45.5f, 1210.3f}, {45.5f, 77.7f}, {45.5f, 0.f}, -1, -1},
        FallRow{"LongEased", true, {45.5f, 1210.3f}, {45.5f, 77.7f}, {45.5f, 70.f}, -1, -1},
        FallRow{"NoDistance", false, {200.f, 300.f}, {200.f, 300.f}, {200.f, 299.f}, -1, -1},
        FallRow{"Diagonal", true, {10.f, 500.f}, {88.f, 422.f}, {160.f, 300.f}, -1, -1},
        FallRow{"StoppedFalling", false, {120.f, 900.f}, {120.f, 100.f}, {120.f, 22.f}, 20, -1},
        FallRow{"StoppedBouncing", true, {120.f, 400.f}, {120.f, 322.f}, {120.f, 166.f}, 10, -1},
        FallRow{"NudgedFalling", true, {120.f, 900.f}, {120.f, 100.f}, {120.f, 22.f}, -1, 12},
        FallRow{"NudgedBouncing", false, {120.f, 400.f}, {120.f, 322.f}, {120.f, 166.f}, -1, 9}),
    [](const ::testing::TestParamInfo<FallRow>& info) { return std::string(info.param.name); });

}  // namespace
