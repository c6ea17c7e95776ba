#pragma once
// Actions animate a node over time. Timing rules (fixed dt): an interval action of duration d
// completes in the first step where its accumulated time reaches d; it is then removed and its
// last update(1) has been applied. Sequences run their actions on one timeline, time past the
// end of one action carrying into the next. "Reaches" allows a relative tolerance of 1e-5
// (see FrameTime.h) so that steps of 1/60 s end a 0.15 s action in step 9 and a 1.0 s one in
// step 60. Every step adds the full dt, the first one included. All factories (and clone())
// return autoreleased actions; a factory given a null action returns null.
#include <array>
#include <concepts>
#include <functional>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/SmallBlocks.h"
#include "engine/scene/FrameTime.h"

namespace pe {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Actions are made and dropped by the hundred in a busy frame: their memory is reused.
    static void* operator new(std::size_t size) { return smallblocks::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { smallblocks::deallocate(block, size); }

    /// A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target) {
        originalTarget_ = target;
        target_ = target;
    }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const;
    /// Advances by dt seconds (called once per frame by the action manager).
    virtual void step(float dt) = 0;
    /// Applies the progress t in [0, 1].
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;  // not retained: the action manager drops actions of removed nodes
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

private:
    friend class ActionManager;
    bool managed_ = false;  // running in the action manager (set and cleared by it)
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    /// A negative duration (or NaN) is taken as 0.
    bool initWithDuration(float d) {
        duration_ = nonNegative(d);
        return true;
    }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0.f;
        firstTick_ = true;
    }
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    /// Adds the step's time and returns the progress that step() hands to update().
    float advance(float dt) {
        elapsed_ += nonNegative(dt);
        firstTick_ = false;
        return timeReached(elapsed_, duration_) ? 1.f : clamp01(elapsed_ / duration_);
    }
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

// --- composition ------------------------------------------------------------------------------
class Sequence final : public ActionInterval {
public:
    /// Null entries are skipped (logged, except trailing ones: a list may end with nullptr).
    static Sequence* create(std::span<FiniteTimeAction* const> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(std::span<FiniteTimeAction* const>(actions));
    }
    template <class... A>
        requires(std::convertible_to<A, FiniteTimeAction*> && ...)
    static Sequence* create(A... actions) {
        const std::array<FiniteTimeAction*, sizeof...(A)> list{actions...};
        return create(std::span<FiniteTimeAction* const>(list));
    }
    /// Takes its actions' durations again, after one of them was changed while the sequence
    /// was not running (its own duration and where each action ends, as create() computes them).
    void updateDuration();
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override { update(advance(dt)); }  // the class is final: no second virtual call
    void update(float t) override;
    bool isDone() const override;
    Sequence* clone() const override;

private:
    struct Step {
        RefPtr<FiniteTimeAction> action;
        float begin;  // where the action starts and ends on the sequence's timeline
        float end;
    };
    std::vector<Step, smallblocks::Allocator<Step>> steps_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

class Spawn final : public ActionInterval {
public:
    /// Null entries are skipped (logged, except trailing ones: a list may end with nullptr).
    static Spawn* create(std::span<FiniteTimeAction* const> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(std::span<FiniteTimeAction* const>(actions));
    }
    template <class... A>
        requires(std::convertible_to<A, FiniteTimeAction*> && ...)
    static Spawn* create(A... actions) {
        const std::array<FiniteTimeAction*, sizeof...(A)> list{actions...};
        return create(std::span<FiniteTimeAction* const>(list));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override { update(advance(dt)); }
    void update(float t) override;
    Spawn* clone() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished = true;  // not running: before the spawn starts and after it stops
    };
    std::vector<Part, smallblocks::Allocator<Part>> parts_;
};

/// Runs `action` `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned total_ = 0;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;

private:
    RefPtr<ActionInterval> inner_;
};

/// Scales another action's time (1 = normal).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    Speed* clone() const override;

private:
    RefPtr<ActionInterval> inner_;
    float speed_ = 1.f;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
};

// --- node properties --------------------------------------------------------------------------
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

protected:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    /// Where the next run ends (set while the action is not running).
    void setEndPosition(const Vec2& position) { end_ = position; }
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float scale) { return create(d, scale, scale); }
    static ScaleTo* create(float d, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float scale) { return create(d, scale, scale); }
    static ScaleBy* create(float d, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    std::uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
};

struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

/// Cubic Bezier from the current position; control points relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;

protected:
    BezierConfig config_;
    Vec2 start_, previous_;
};

/// Cubic Bezier from the current position; control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;

private:
    BezierConfig absolute_;
};

// --- easing -----------------------------------------------------------------------------------
/// Wraps an interval action and remaps its progress through `curve`.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float curve(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

#define PE_DECLARE_EASE(Name)                                  \
    class Name : public ActionEase {                           \
    public:                                                    \
        static Name* create(ActionInterval* action);           \
        Name* clone() const override;                          \
                                                               \
    protected:                                                 \
        float curve(float t) const override;                   \
    };
PE_DECLARE_EASE(EaseSineIn)
PE_DECLARE_EASE(EaseSineOut)
PE_DECLARE_EASE(EaseSineInOut)
PE_DECLARE_EASE(EaseBounceIn)
PE_DECLARE_EASE(EaseBounceOut)
PE_DECLARE_EASE(EaseBounceInOut)
PE_DECLARE_EASE(EaseBackOut)
#undef PE_DECLARE_EASE

/// t^rate (EaseIn) / t^(1/rate) (EaseOut).
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    float curve(float t) const override;
    float rate_ = 2.f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    float curve(float t) const override;
    float rate_ = 2.f;
};

// --- instant ----------------------------------------------------------------------------------
class CallFunc : public ActionInstant {
public:
    /// A small call-back (one capturing a few pointers and numbers, as nearly all do) is kept
    /// in the action itself, with no allocation of its own; a larger one in a std::function.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, std::function<void()>> && std::invocable<std::decay_t<F>&> &&
                 std::copy_constructible<std::decay_t<F>>)
    static CallFunc* create(F&& function);
    /// An empty function makes a call-back that does nothing.
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    void update(float t) override;
    CallFunc* clone() const override;

private:
    static constexpr std::size_t kInlineSize = 48;
    // How a call-back kept inline is called, copied (clone) and destroyed.
    struct InlineOps {
        void (*call)(void* stored);
        void (*copy)(const void* stored, void* into);
        void (*destroy)(void* stored) noexcept;
    };
    template <class D>
    static constexpr InlineOps kInlineOps{
        [](void* stored) { (*static_cast<D*>(stored))(); },
        [](const void* stored, void* into) { ::new (into) D(*static_cast<const D*>(stored)); },
        [](void* stored) noexcept { static_cast<D*>(stored)->~D(); },
    };
    template <class D>
    static constexpr bool kFitsInline = sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_destructible_v<D>;

    alignas(std::max_align_t) unsigned char inline_[kInlineSize];
    const InlineOps* inlineOps_ = nullptr;  // set while inline_ holds a call-back
    std::function<void()> function_;        // a call-back too large to keep inline
};

template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, std::function<void()>> && std::invocable<std::decay_t<F>&> &&
             std::copy_constructible<std::decay_t<F>>)
CallFunc* CallFunc::create(F&& function) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D>) {
        if (!function) return create(std::function<void()>());  // a null function pointer does nothing
    }
    if constexpr (kFitsInline<D>) {
        auto* call = new CallFunc();
        try {
            ::new (static_cast<void*>(call->inline_)) D(std::forward<F>(function));
        } catch (...) {
            delete call;
            throw;
        }
        call->inlineOps_ = &kInlineOps<D>;
        call->autorelease();
        return call;
    } else {
        return create(std::function<void()>(std::forward<F>(function)));
    }
}

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

/// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override;
};

/// Runs `action` on another node.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    TargetedAction* clone() const override;

private:
    RefPtr<Node> forced_;
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace pe
