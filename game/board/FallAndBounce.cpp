/*
 * Runs a fall and bounce as seven timed steps on one node. Steps 1, 3 and 5 move it: startStep()
 * records its position and the delta, and applyStep() moves it along that delta. The pauses change
 * nothing, and the last step makes the end call.
 */
#include "game/board/FallAndBounce.h"

#include "engine/scene/ActionMath.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Node.h"

namespace {

constexpr float kPause = 0.04f;
constexpr float kBounceTime = 0.1f;
constexpr float kTopPause = 0.03f;
/// The timeline with a fall of no length; setFall() gives the fall (step 1) its time.
constexpr pe::StepTimes<FallAndBounce::kSteps> kNoFall{{0.f, 0.f, kPause, kBounceTime, kTopPause, kBounceTime, 0.f}};

}  // namespace

FallAndBounce* FallAndBounce::create(bool eased, float bounce, EndCall end, void* context) {
    auto* action = new FallAndBounce();
    action->eased_ = eased;
    action->bounce_ = bounce;
    action->end_ = end;
    action->context_ = context;
    action->times_ = kNoFall;
    action->initWithSteps(kNoFall);
    action->autorelease();
    return action;
}

void FallAndBounce::setFall(float time, const pe::Vec2& target) {
    // Stored before the early return, so a new target counts even when the time is unchanged.
    fallEnd_ = target;
    time = pe::nonNegative(time);
    if (time == times_.lengths[kFall]) return;  // a fall as long as the last one keeps the timeline
    times_.setLength(kFall, time);
    initWithSteps(times_);
}

FallAndBounce* FallAndBounce::clone() const {
    FallAndBounce* copy = create(eased_, bounce_, end_, context_);
    // create() leaves a fall of no length to the origin, so the copy needs both values.
    copy->setFall(times_.lengths[kFall], fallEnd_);
    return copy;
}

void FallAndBounce::startStep(std::size_t step) {
    if (step != kFall && step != kUp && step != kDown) return;
    start_ = previous_ = target_->getPosition();
    // The fall heads for a fixed point, the bounce is relative: from y 500 to 200 gives -300, then
    // a bounce of 8 gives +8 and -8.
    delta_ = step == kFall ? fallEnd_ - start_ : pe::Vec2(0.f, step == kUp ? bounce_ : -bounce_);
}

void FallAndBounce::applyStep(std::size_t step, float u) {
    if (step == kEnd) {
        // No member is touched after this call.
        if (end_) end_(context_, target_);  // may stop this action
        return;
    }
    if (step != kFall && step != kUp && step != kDown) return;
    if (step == kFall && eased_) u = pe::easedWithExactEnds(u, pe::sineIn);
    pe::moveStep(*target_, start_, previous_, delta_, u);
}
