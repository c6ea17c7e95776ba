#pragma once
// A piece's fall and bounce as one action: the fall to its cell (straight or easing in), a
// pause, up and down by the bounce, then its end call. The times and values are those of
//   Sequence(DelayTime(0), fall, DelayTime(0.04), MoveBy(0.1, up), DelayTime(0.03),
//            MoveBy(0.1, down), CallFunc(end))
// computed the same way, step for step. A busy refill sets dozens of pieces falling, and each
// piece keeps its two falls (GameCoin::falls) and runs them again with a new end and time.
#include <cstddef>

#include "engine/base/Geometry.h"
#include "engine/scene/StepSequence.h"

namespace pe {
class Node;
}

class FallAndBounce final : public pe::StepSequence<FallAndBounce, 7> {
public:
    /// Run when the bounce is over, with the context given to create() and the moving node; it
    /// may stop the action and run another one on the node (not this one).
    using EndCall = void (*)(void* context, pe::Node* target);

    /// A fall of no length to the origin until setFall() is called.
    static FallAndBounce* create(bool eased, float bounce, EndCall end, void* context);
    /// The fall's time and end (set while the action is not running).
    void setFall(float time, const pe::Vec2& target);
    bool isEased() const { return eased_; }

    FallAndBounce* clone() const override;

private:
    friend class pe::StepSequence<FallAndBounce, 7>;
    static constexpr std::size_t kFall = 1, kUp = 3, kDown = 5, kEnd = 6;

    const pe::StepTimes<kSteps>& stepTimes() const { return times_; }
    void startStep(std::size_t step);
    void applyStep(std::size_t step, float u);

    bool eased_ = false;
    float bounce_ = 0.f;
    EndCall end_ = nullptr;
    void* context_ = nullptr;
    pe::Vec2 fallEnd_;
    pe::StepTimes<kSteps> times_;
    pe::Vec2 delta_, start_, previous_;  // the running move
};
