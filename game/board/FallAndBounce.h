#pragma once
// A piece's fall and bounce as one action: the fall to its cell (straight or easing in), a
// pause, up and down by the bounce, then its end call. The times and values are those of
//   Sequence(DelayTime(0), fall, DelayTime(0.04), MoveBy(0.1, up), DelayTime(0.03),
//            MoveBy(0.1, down), CallFunc(end))
// computed the same way, step for step. A busy refill sets dozens of pieces falling, and each
// piece keeps its two falls (GameCoin::falls) and runs them again with a new end and time.
#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace pe {
class Node;
}

class FallAndBounce final : public pe::ActionInterval {
public:
    /// Run when the bounce is over, with the context given to create() and the moving node; it
    /// may stop the action and run another one on the node (not this one).
    using EndCall = void (*)(void* context, pe::Node* target);

    /// A fall of no length to the origin until setFall() is called.
    static FallAndBounce* create(bool eased, float bounce, EndCall end, void* context);
    /// The fall's time and end (set while the action is not running).
    void setFall(float time, const pe::Vec2& target);
    bool isEased() const { return eased_; }

    void startWithTarget(pe::Node* target) override;
    void stop() override;
    void step(float dt) override;  // as ActionInterval's, without a second virtual call
    void update(float t) override;
    bool isDone() const override { return !firstTick_ && step_ >= kSteps; }
    FallAndBounce* clone() const override;

private:
    static constexpr int kSteps = 7;  // the steps of the composed sequence, its end call last
    static constexpr int kFall = 1, kUp = 3, kDown = 5;

    void startStep();
    void applyStep(float u);

    bool eased_ = false;
    float bounce_ = 0.f;
    EndCall end_ = nullptr;
    void* context_ = nullptr;
    float fallTime_ = -1.f;  // none set yet
    pe::Vec2 fallEnd_;
    float ends_[kSteps] = {};  // where each step ends on the action's timeline

    int step_ = 0;
    bool stepStarted_ = false;
    pe::Vec2 delta_, start_, previous_;  // the running move
};
