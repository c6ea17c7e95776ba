/*
 * Animates nodes: step() turns frame time into a progress t, and update(t) either writes a node
 * property or passes progress on to held actions. startWithTarget() has to run before update(),
 * because it captures start values and resets the counters of a run; stop() clears target_, after
 * which property updates do nothing. Sequence, Spawn, Repeat, the eases and TargetedAction drive
 * their children through update() and keep the time themselves, while RepeatForever and Speed step
 * the inner action, which then keeps its own time. clone() rebuilds from the configured values, so
 * neither running state nor the tag is carried over.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/ActionMath.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Node.h"

namespace pe {
namespace {

// Returns the pointer with its concrete type, so a factory can end in one expression. Whoever
// keeps the action must retain it, as the composites do with RefPtr.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Calls add(action) for each action of the list but the nulls. A trailing nullptr (the old list
// terminator) is dropped quietly; other nulls are logged.
template <class Add>
void forEachAction(std::span<FiniteTimeAction* const> actions, const char* who, Add add) {
    // For {a, null, b, null, null} end drops from 5 to 3: the last two nulls go unnoticed, the
    // middle one is counted, and a single warning reports 1.
    std::size_t end = actions.size();
    while (end > 0 && !actions[end - 1]) --end;
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (actions[i]) add(actions[i]);
        else ++nulls;
    }
    if (nulls > 0) logAt(LogLevel::Warning, "%s: %zu null action(s) skipped", who, nulls);
}

}  // namespace

// --- base classes ---------------------------------------------------------------------------

bool Action::isDone() const { return true; }

// advance() tests for the end before it divides, so a late frame still gives exactly 1: with
// duration 0.5, elapsed 0.3 gives t = 0.6 and elapsed 0.52 gives t = 1.
void ActionInterval::step(float dt) { update(advance(dt)); }

// firstTick_ keeps an action of zero length from counting as done before its first step, which
// would lose its update(1).
bool ActionInterval::isDone() const { return !firstTick_ && timeReached(elapsed_, duration_); }

// Only an instant action that is stepped directly sets done_. Composites call update() themselves
// and track completion with their own index or flags.
void ActionInstant::step(float /*dt*/) {
    update(1.f);
    done_ = true;
}

// --- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(std::span<FiniteTimeAction* const> actions) {
    auto* sequence = new Sequence();
    sequence->steps_.reserve(actions.size());
    forEachAction(actions, "Sequence",
                  [&](FiniteTimeAction* action) { sequence->steps_.push_back(Step{RefPtr<FiniteTimeAction>(action), 0.f, 0.f}); });
    // Has to follow the last push_back: the steps were stored with 0 for begin and end, and this
    // fills them in.
    sequence->updateDuration();
    return autoreleased(sequence);
}

void Sequence::updateDuration() {
    float end = 0.f;
    for (Step& step : steps_) {
        step.begin = end;
        end += step.action->getDuration();
        step.end = end;
    }
    initWithDuration(end);
}

// No child is started here. update() starts each one when its turn comes, so that a MoveBy, for
// example, reads the position the previous action left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the current child can be running: earlier ones were stopped by update() and later ones have
// not been started.
void Sequence::stop() {
    if (currentStarted_ && current_ < steps_.size()) steps_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Example: with durations 0.5 and 1, t = 0.4 gives now = 0.6. The first action gets update(1) and
// stop(), then the second starts in the same call and gets (0.6 - 0.5) / 1 = 0.1.
void Sequence::update(float t) {
    // One timeline, moving forward only: every action whose end has been reached gets its
    // final update (instant ones run), the action under the current time its partial one.
    const float now = t * duration_;
    while (current_ < steps_.size()) {
        const Step& step = steps_[current_];
        FiniteTimeAction* const action = step.action.get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // A t of 1 finishes all remaining steps whatever their stored ends are, so the last action
        // gets its final update even if setDuration() gave the sequence another length.
        if (timeReached(now, step.end) || t >= 1.f) {
            action->update(1.f);
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // The clamp matters at a boundary: the tolerance in timeReached() may end the previous
        // step slightly early, which leaves now just below this step's begin and the quotient
        // negative.
        const float d = action->getDuration();
        action->update(d > 0.f ? clamp01((now - step.begin) / d) : 1.f);
        break;
    }
}

// Goes by the index and not by elapsed time, so the sequence is done only once its last child has
// been finished. firstTick_ makes even an empty sequence take one step.
bool Sequence::isDone() const { return !firstTick_ && current_ >= steps_.size(); }

Sequence* Sequence::clone() const {
    // Raw pointers are enough here: the copies are autoreleased and stay alive until create()
    // stores them in RefPtrs.
    std::vector<FiniteTimeAction*> copies;
    for (const Step& step : steps_) copies.push_back(step.action->clone());
    return create(copies);
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(std::span<FiniteTimeAction* const> actions) {
    auto* spawn = new Spawn();
    // The spawn lasts as long as its longest part: 0.2, 1 and 0.5 give 1.
    float longest = 0.f;
    spawn->parts_.reserve(actions.size());
    forEachAction(actions, "Spawn", [&](FiniteTimeAction* action) {
        spawn->parts_.push_back(Part{RefPtr<FiniteTimeAction>(action)});
        longest = std::max(longest, action->getDuration());
    });
    spawn->initWithDuration(longest);
    return autoreleased(spawn);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags are all cleared before any part starts, so none still counts as finished from an
    // earlier run.
    for (Part& part : parts_) part.finished = false;
    for (Part& part : parts_) part.action->startWithTarget(target);
}

// Parts that update() already stopped are skipped, and marking the rest as finished keeps a second
// stop() from reaching them again.
void Spawn::stop() {
    for (Part& part : parts_)
        if (!part.finished) part.action->stop();
    for (Part& part : parts_) part.finished = true;
    ActionInterval::stop();
}

// Example: with parts of 0.25 and 1, t = 0.1 gives them 0.4 and 0.1. At t = 0.5 the short part
// gets its final update and is stopped, while the long one gets 0.5.
void Spawn::update(float t) {
    const float now = t * duration_;
    for (Part& part : parts_) {
        if (part.finished) continue;
        FiniteTimeAction* action = part.action.get();
        const float d = action->getDuration();
        // Applies to each part as long as the spawn itself. Such a part is not marked finished
        // here, even at t = 1, so it can follow an ease past 1 and back; Spawn::stop() stops it.
        if (d > 0.f && d >= duration_) {
            action->update(t);  // the longest follows the spawn's own progress (eases may overshoot)
        } else if (timeReached(now, d) || t >= 1.f) {
            action->update(1.f);
            action->stop();
            part.finished = true;
        } else {
            action->update(clamp01(now / d));
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : parts_) copies.push_back(part.action->clone());
    return create(copies);
}

// --- Repeat, RepeatForever, Speed, DelayTime ------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logAt(LogLevel::Warning, "Repeat: null action");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    // Three rounds of 0.4 make 1.2. With times 0 the duration is 0 and the inner action is never
    // started.
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleased(repeat);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // total_ below times_ means a round is under way, since update() starts the next round as soon
    // as one ends. After the last round the inner action is already stopped.
    if (total_ < times_) inner_->stop();
    ActionInterval::stop();
}

// Example: 3 rounds of 0.5 with now = 1.2 and no round finished yet. Rounds one and two are
// completed in this call, and the third gets (1.2 - 1.0) / 0.5 = 0.4. An inner action of zero
// length runs all its rounds in one update.
void Repeat::update(float t) {
    const float now = t * duration_;
    const float d = inner_->getDuration();
    while (total_ < times_) {
        if (timeReached(now, d * static_cast<float>(total_ + 1)) || t >= 1.f) {
            inner_->update(1.f);
            inner_->stop();
            // Each round starts afresh, so a relative action such as MoveBy continues from where
            // the last round left the node.
            if (++total_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(d > 0.f ? clamp01((now - d * static_cast<float>(total_)) / d) : 1.f);
        break;
    }
}

bool Repeat::isDone() const { return !firstTick_ && total_ >= times_; }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logAt(LogLevel::Warning, "RepeatForever: null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    // This is the length of one round; isDone() stays false however many have run.
    repeat->initWithDuration(action->getDuration());
    return autoreleased(repeat);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Bypasses advance(), so this action's own elapsed_ stays 0 and the time of the round is kept in
// inner_. The loop checks target_ because a call-back run by the inner step may stop this action,
// and it restarts at most 1000 times per step.
void RepeatForever::step(float dt) {
    firstTick_ = false;
    inner_->step(dt);
    // Restart as often as the frame's time allows, carrying what is left over; an action of
    // no length restarts once per frame.
    for (int rounds = 0; inner_->isDone() && target_ && rounds < 1000; ++rounds) {
        // Must be read before the restart, which sets elapsed_ to 0. A 0.5 s round that ended at
        // 0.52 hands on 0.02; one ended slightly early by the tolerance would give a negative
        // value, hence the max.
        const float leftover = std::max(0.f, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        // An action of zero length is done again after every step, so without this break it would
        // spin up to the round limit.
        if (inner_->getDuration() <= 0.f) break;
        inner_->step(leftover);
    }
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

// Speed derives from Action and not from FiniteTimeAction: it has no duration and cannot be placed
// in a Sequence or Spawn.
Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        logAt(LogLevel::Warning, "Speed: null action");
        return nullptr;
    }
    auto* result = new Speed();
    result->inner_ = action;
    result->speed_ = speed;
    return autoreleased(result);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// speed_ is read at every step, so setSpeed() works in mid-run. At 2 a 1 s action takes 0.5 s, at
// 0 it stands still, and a negative speed does not run it backwards, because advance() takes
// negative time as 0.
void Speed::step(float dt) { inner_->step(dt * speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

// Inherits the empty update(), so it only takes up time; in a Sequence it moves the begin of
// whatever follows.
DelayTime* DelayTime::create(float d) {
    auto* delay = new DelayTime();
    delay->initWithDuration(d);
    return autoreleased(delay);
}

DelayTime* DelayTime::clone() const { return create(duration_); }

// --- movement -------------------------------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* move = new MoveBy();
    move->initWithDuration(d);
    move->delta_ = delta;
    return autoreleased(move);
}

// The target must not be null here, as its position is read at once.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) moveStep(*target_, start_, previous_, delta_, t);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* move = new MoveTo();
    move->initWithDuration(d);
    move->end_ = position;
    return autoreleased(move);
}

// The base call comes first because it sets start_. From (40, 50) to (100, 50) the delta is (60,
// 0), after which MoveBy::update() does the rest.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

namespace {
// One coordinate of a cubic Bezier curve. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so the
// points 0, 0, 100, 100 give 37.5 + 12.5 = 50.
float cubicBezier(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& config) {
    auto* bezier = new BezierBy();
    bezier->initWithDuration(d);
    bezier->config_ = config;
    return autoreleased(bezier);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    const Vec2 offset(cubicBezier(0.f, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t),
                      cubicBezier(0.f, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t));
    // Takes in whatever else moved the node since the last update: if it was shifted by 5, start_
    // shifts by 5 and the curve goes on from there. Without this the setPosition() below would
    // undo the other movement, and two moves on one node could not add up.
    start_ += target_->getPosition() - previous_;
    const Vec2 position = start_ + offset;
    target_->setPosition(position);
    previous_ = position;
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierTo* BezierTo::create(float d, const BezierConfig& config) {
    auto* bezier = new BezierTo();
    bezier->initWithDuration(d);
    bezier->absolute_ = config;
    return autoreleased(bezier);
}

// update() adds offsets to start_, so the absolute points are made relative to the start position
// just captured. absolute_ itself stays unchanged, which lets a later run or a clone begin
// somewhere else.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

// --- scale, rotation, opacity ---------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float scaleX, float scaleY) {
    auto* scale = new ScaleTo();
    scale->initWithDuration(d);
    scale->endX_ = scaleX;
    scale->endY_ = scaleY;
    return autoreleased(scale);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float scaleX, float scaleY) {
    auto* scale = new ScaleBy();
    scale->initWithDuration(d);
    scale->endX_ = scaleX;  // factors
    scale->endY_ = scaleY;
    return autoreleased(scale);
}

// Here endX_ and endY_ are factors, so the deltas the base call computed are wrong for this class
// and are replaced. From scale 2 with factor 1.5 the delta is 2 * 1.5 - 2 = 1, ending at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

RotateTo* RotateTo::create(float d, float degrees) {
    auto* rotate = new RotateTo();
    rotate->initWithDuration(d);
    rotate->end_ = degrees;
    return autoreleased(rotate);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turn the short way round.
    start_ = std::fmod(target->getRotation(), 360.f);
    // fmod keeps the sign, so start_ lies between -360 and 360. From 350 to 10 the delta is -340,
    // which becomes 20, and the node turns on to 370 instead of going almost all the way back.
    delta_ = end_ - start_;
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float d, float degrees) {
    auto* rotate = new RotateBy();
    rotate->initWithDuration(d);
    rotate->delta_ = degrees;
    return autoreleased(rotate);
}

// The angle is not reduced or wrapped, so a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

FadeTo* FadeTo::create(float d, std::uint8_t opacity) {
    auto* fade = new FadeTo();
    fade->initWithDuration(d);
    fade->to_ = opacity;
    return autoreleased(fade);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(fadeStep(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float d) {
    auto* fade = new FadeIn();
    fade->initWithDuration(d);
    // Only the end is fixed. The inherited startWithTarget() takes the beginning from the node, so
    // a node already at 255 shows no fade; it has to be made transparent beforehand.
    fade->to_ = 255;
    return autoreleased(fade);
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float d) {
    auto* fade = new FadeOut();
    fade->initWithDuration(d);
    fade->to_ = 0;
    return autoreleased(fade);
}

FadeOut* FadeOut::clone() const { return create(duration_); }

// --- easing ---------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    // The false result makes finishEase() delete the ease, so inner_ is set in every ease a
    // factory returns and the methods below use it unchecked.
    if (!action) return false;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner action is never stepped, so its own elapsed_ stays 0 and this ease alone decides when
// it is over.
void ActionEase::update(float t) {
    inner_->update(easedWithExactEnds(t, [this](float u) { return curve(u); }));
}

namespace {

// Four parabolic arcs that meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1. The later
// ones dip to 0.75, 0.9375 and 0.984375 in their middle, and the last reaches 1 at t = 1. Each
// added constant belongs to its shift of t; changing one alone makes the curve jump.
float bounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.f / 2.75f) return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The same curve turned by half a turn, so the small bounces come first: bounceIn(0) = 1 -
// bounceOut(1) = 0.
float bounceIn(float t) { return 1.f - bounceOut(1.f - t); }

// Finishes a factory: `initialised` is the ease's initWithAction result.
template <class E>
E* finishEase(E* ease, bool initialised, const char* name) {
    // Plain delete is right here because the ease has not been autoreleased yet.
    if (!initialised) {
        logAt(LogLevel::Warning, "%s: null action", name);
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

}  // namespace

// The expression is pasted into curve() and must therefore call its argument t.
#define PE_DEFINE_EASE(Name, expression)                                                     \
    Name* Name::create(ActionInterval* action) {                                              \
        auto* ease = new Name();                                                              \
        return finishEase(ease, ease->initWithAction(action), #Name);                         \
    }                                                                                         \
    Name* Name::clone() const { return create(inner_->clone()); }                             \
    float Name::curve(float t) const { return expression; }

// In the two-sided bounce both halves meet at 0.5: bounceIn(1) is 1 and gives 0.5 * 1, and
// bounceOut(0) is 0 and gives 0 + 0.5.
PE_DEFINE_EASE(EaseSineIn, sineIn(t))
PE_DEFINE_EASE(EaseSineOut, std::sin(t * kPi / 2.f))
PE_DEFINE_EASE(EaseSineInOut, -0.5f * (std::cos(kPi * t) - 1.f))
PE_DEFINE_EASE(EaseBounceIn, bounceIn(t))
PE_DEFINE_EASE(EaseBounceOut, bounceOut(t))
PE_DEFINE_EASE(EaseBounceInOut, t < 0.5f ? 0.5f * bounceIn(2.f * t) : 0.5f * bounceOut(2.f * t - 1.f) + 0.5f)
PE_DEFINE_EASE(EaseBackOut, [t] {
    // The lambda is called on the spot so that one macro argument can hold local constants. At t =
    // 0, u is -1 and the result 0; at t = 1 it is 1; in between it peaks at about 1.1 near t =
    // 0.58, so the inner action goes past its end and returns.
    constexpr float overshoot = 1.70158f;
    const float u = t - 1.f;
    return u * u * ((overshoot + 1.f) * u + overshoot) + 1.f;
}())
#undef PE_DEFINE_EASE

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    ease = finishEase(ease, ease->initWithAction(action), "EaseIn");
    // finishEase() has returned null if there was no action, so the rate is set only on a
    // surviving ease.
    if (ease) ease->rate_ = rate;
    return ease;
}

EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }

// A rate of 2 turns t = 0.5 into 0.25, a slow start; a rate of 1 is linear.
float EaseIn::curve(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    ease = finishEase(ease, ease->initWithAction(action), "EaseOut");
    if (ease) ease->rate_ = rate;
    return ease;
}

EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }

// The inverse of EaseIn for the same rate: with 2, t = 0.25 becomes 0.5. A rate of 0 has no
// reciprocal and falls back to linear.
float EaseOut::curve(float t) const { return rate_ != 0.f ? std::pow(t, 1.f / rate_) : t; }

// --- instant --------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* call = new CallFunc();
    call->function_ = std::move(function);
    return autoreleased(call);
}

// inline_ is raw bytes, so the call-back built there has to be destroyed by hand. inlineOps_ is
// set only once that object exists.
CallFunc::~CallFunc() {
    if (inlineOps_) inlineOps_->destroy(inline_);
}

void CallFunc::update(float /*t*/) {
    if (!inlineOps_ && !function_) return;
    // The call may drop the last other reference to this action: it lives until the call
    // returns (holding it costs less than copying the function, which may allocate).
    const RefPtr<CallFunc> self(this);
    if (inlineOps_) inlineOps_->call(inline_);
    else function_();
}

CallFunc* CallFunc::clone() const {
    // A call-back held in function_ is copied through the std::function overload of create(); the
    // code below handles the inline kind.
    if (!inlineOps_) return create(function_);
    auto* call = new CallFunc();
    try {
        inlineOps_->copy(inline_, call->inline_);
    } catch (...) {
        // inlineOps_ is still null in the new action, so its destructor does not touch the
        // call-back that failed to copy. Setting it before the copy would break this.
        delete call;
        throw;
    }
    call->inlineOps_ = inlineOps_;
    return autoreleased(call);
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float /*t*/) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float /*t*/) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

Place* Place::create(const Vec2& position) {
    auto* place = new Place();
    place->position_ = position;
    return autoreleased(place);
}
void Place::update(float /*t*/) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
void RemoveSelf::update(float /*t*/) {
    // Nothing is read after this call, since removing the node may end the actions running on it.
    if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }

// --- TargetedAction -------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        logAt(LogLevel::Warning, "TargetedAction: null %s", target ? "action" : "target");
        return nullptr;
    }
    auto* targeted = new TargetedAction();
    targeted->forced_ = target;
    targeted->inner_ = action;
    targeted->initWithDuration(action->getDuration());
    return autoreleased(targeted);
}

// The action's own target_ remains the node it was run on, and only the inner action gets forced_.
// Unlike target_, forced_ is retained, so that node lives at least as long as this action.
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(forced_.get());
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::step(float dt) { ActionInterval::step(dt); }

void TargetedAction::update(float t) { inner_->update(t); }

bool TargetedAction::isDone() const { return ActionInterval::isDone(); }

// The copy acts on the same forced node; only the inner action is duplicated.
TargetedAction* TargetedAction::clone() const { return create(forced_.get(), inner_->clone()); }

}  // namespace pe
