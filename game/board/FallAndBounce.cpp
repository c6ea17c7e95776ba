#include "game/board/FallAndBounce.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FrameTime.h"
#include "engine/scene/Node.h"

namespace {

constexpr float kPause = 0.04f;
constexpr float kBounceTime = 0.1f;
constexpr float kTopPause = 0.03f;

/// The steps' lengths, the fall's (step 1) aside.
constexpr float kLengths[] = {0.f, 0.f, kPause, kBounceTime, kTopPause, kBounceTime, 0.f};

using pe::clamp01;
using pe::nonNegative;

}  // namespace

FallAndBounce* FallAndBounce::create(bool eased, float bounce, EndCall end, void* context) {
    auto* action = new FallAndBounce();
    action->eased_ = eased;
    action->bounce_ = bounce;
    action->end_ = end;
    action->context_ = context;
    action->setFall(0.f, pe::Vec2());
    action->autorelease();
    return action;
}

void FallAndBounce::setFall(float time, const pe::Vec2& target) {
    fallEnd_ = target;
    time = nonNegative(time);
    if (time == fallTime_) return;  // a fall as long as the last one keeps the timeline
    fallTime_ = time;
    float end = 0.f;
    for (int i = 0; i < kSteps; ++i) {
        end += i == kFall ? time : kLengths[i];
        ends_[i] = end;
    }
    initWithDuration(end);
}

FallAndBounce* FallAndBounce::clone() const {
    FallAndBounce* copy = create(eased_, bounce_, end_, context_);
    copy->setFall(fallTime_, fallEnd_);
    return copy;
}

void FallAndBounce::step(float dt) {
    elapsed_ += nonNegative(dt);
    firstTick_ = false;
    FallAndBounce::update(pe::timeReached(elapsed_, duration_) ? 1.f : clamp01(elapsed_ / duration_));
}

void FallAndBounce::startWithTarget(pe::Node* target) {
    ActionInterval::startWithTarget(target);
    step_ = 0;
    stepStarted_ = false;
}

void FallAndBounce::stop() {
    stepStarted_ = false;
    ActionInterval::stop();
}

void FallAndBounce::startStep() {
    if (step_ != kFall && step_ != kUp && step_ != kDown) return;
    start_ = previous_ = target_->getPosition();
    delta_ = step_ == kFall ? fallEnd_ - start_ : pe::Vec2(0.f, step_ == kUp ? bounce_ : -bounce_);
}

void FallAndBounce::applyStep(float u) {
    if (step_ != kFall && step_ != kUp && step_ != kDown) return;
    if (step_ == kFall && eased_) u = u <= 0.f ? 0.f : u >= 1.f ? 1.f : 1.f - std::cos(u * pe::kPi / 2.f);
    // Moves stack: whatever else moved the piece since the last update shifts the path too.
    start_ += target_->getPosition() - previous_;
    const pe::Vec2 position = start_ + delta_ * u;
    target_->setPosition(position);
    previous_ = position;
}

void FallAndBounce::update(float t) {
    // One timeline, moving forward only, as the composed sequence walks its steps.
    const float now = t * duration_;
    while (step_ < kSteps) {
        if (!stepStarted_) {
            startStep();
            stepStarted_ = true;
        }
        if (pe::timeReached(now, ends_[step_]) || t >= 1.f) {
            applyStep(1.f);
            stepStarted_ = false;
            if (++step_ == kSteps && end_) end_(context_, target_);  // may stop this action
            continue;
        }
        const float begin = step_ == 0 ? 0.f : ends_[step_ - 1];
        const float d = step_ == kFall ? fallTime_ : kLengths[step_];
        applyStep(d > 0.f ? clamp01((now - begin) / d) : 1.f);
        break;
    }
}
