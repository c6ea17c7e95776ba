// An action built on StepSequence stands for a Sequence of its steps: stepped side by side with
// the real Sequence, it must give the node the same values in every frame and make its end call
// in the same frame, also when something else moves the node or the action is stopped and run
// again.
#include <cstdint>

#include "SceneTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionMath.h"
#include "engine/scene/StepSequence.h"

namespace pe::test {
namespace {

const Vec2 kBy(30.f, -7.f);
constexpr std::uint8_t kFadeTo = 40;

/// Sequence(DelayTime(0), MoveBy(0.13, kBy), FadeTo(0.2, kFadeTo), CallFunc(end)) as one action.
class MoveFadeCall final : public StepSequence<MoveFadeCall, 4> {
public:
    static MoveFadeCall* create(int* calls) {
        auto* action = new MoveFadeCall();
        action->initWithSteps(kTimes);
        action->calls_ = calls;
        action->autorelease();
        return action;
    }
    MoveFadeCall* clone() const override { return create(calls_); }

private:
    friend class StepSequence<MoveFadeCall, 4>;
    static constexpr StepTimes<kSteps> kTimes{{0.f, 0.13f, 0.2f, 0.f}};

    const StepTimes<kSteps>& stepTimes() const { return kTimes; }
    void startStep(std::size_t step) {
        if (step == 1) start_ = previous_ = target_->getPosition();
        if (step == 2) from_ = target_->getOpacity();
    }
    void applyStep(std::size_t step, float u) {
        if (step == 1) moveStep(*target_, start_, previous_, kBy, u);
        if (step == 2) target_->setOpacity(fadeStep(from_, kFadeTo, u));
        if (step == 3) ++*calls_;
    }

    int* calls_ = nullptr;
    Vec2 start_, previous_;
    std::uint8_t from_ = 0;
};

class StepSequenceTest : public SceneTest {};

TEST_F(StepSequenceTest, StepsAsTheSequenceOfItsSteps) {
    struct Run {
        int nudgeAt, stopAt;  // after that frame (-1: never)
    };
    Scene* scene = runScene();
    Node* mine = Node::create();
    Node* theirs = Node::create();
    scene->addChild(mine);
    scene->addChild(theirs);
    int myCalls = 0, theirCalls = 0;
    const RefPtr<MoveFadeCall> action(MoveFadeCall::create(&myCalls));
    // A plain run, one nudged during the move, one stopped during the fade, then a plain one again
    // (the action is re-used; each run starts where the last left the nodes).
    for (const Run run : {Run{-1, -1}, Run{4, -1}, Run{-1, 11}, Run{-1, -1}}) {
        myCalls = theirCalls = 0;
        mine->setOpacity(200);
        theirs->setOpacity(200);
        mine->runAction(action.get());
        theirs->runAction(Sequence::create(DelayTime::create(0.f), MoveBy::create(0.13f, kBy),
                                           FadeTo::create(0.2f, kFadeTo), CallFunc::create([&] { ++theirCalls; })));
        for (int frame = 1; frame <= 30; ++frame) {
            frames(1);
            EXPECT_EQ(mine->getPositionX(), theirs->getPositionX()) << "frame " << frame;
            EXPECT_EQ(mine->getPositionY(), theirs->getPositionY()) << "frame " << frame;
            EXPECT_EQ(mine->getOpacity(), theirs->getOpacity()) << "frame " << frame;
            EXPECT_EQ(myCalls, theirCalls) << "frame " << frame;
            EXPECT_EQ(mine->getNumberOfRunningActions(), theirs->getNumberOfRunningActions()) << "frame " << frame;
            if (frame == run.nudgeAt) {
                mine->setPosition(mine->getPosition() + Vec2(3.f, 5.f));
                theirs->setPosition(theirs->getPosition() + Vec2(3.f, 5.f));
            }
            if (frame == run.stopAt) {
                mine->stopAllActions();
                theirs->stopAllActions();
            }
        }
        EXPECT_EQ(theirCalls, run.stopAt < 0 ? 1 : 0);
    }
}

}  // namespace
}  // namespace pe::test
