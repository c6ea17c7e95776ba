/*
 * Scrolls by moving one inner container node, to which added children are redirected. The
 * container's position is the content offset; drags, wheel steps, jumps, animations and glides go
 * through moveContentTo, which clamps it and reports changes. Touches arrive at handleTouch from
 * the view's own callbacks or through interceptTouchEvent. They add up in frameMove_, which update
 * turns into a smoothed velocity and, after release, the velocity into a glide. tracking_,
 * animating_ and velocity_ decide, in that order, what an update does.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Renderer.h"

namespace pe {
namespace {

// Inertia: the speed left after each 1/60 s, the speed below which gliding stops and the
// fastest glide (design units per second).
constexpr float kDecayPerFrame = 0.92f;
constexpr float kMinSpeed = 8.f;
constexpr float kMaxSpeed = 6000.f;

float clampSpeed(float v) { return std::clamp(v, -kMaxSpeed, kMaxSpeed); }

}  // namespace

ScrollView* ScrollView::create() { return create(Size(), nullptr); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->init(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() {
    // onExit already removes the listener; this covers a view destroyed while still holding one,
    // and checks that the Director still exists before asking it for the dispatcher.
    if (wheelListener_ && Director::isInstanceAlive())
        Director::getInstance().getEventDispatcher().removeEventListener(wheelListener_);
}

bool ScrollView::init() { return init(Size(), nullptr); }

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    ignoreContentAdaptWithSize(false);
    setTouchEnabled(true);
    container_ = container ? container : Node::create();
    // Only a container made here takes the view's size; one passed in keeps its own.
    if (!container) container_->setContentSize(viewSize);
    container_->setAnchorPoint(Vec2(0.f, 0.f));
    container_->setPosition(Vec2());
    // Names the base class on purpose: this class's own addChild would add the container to
    // itself.
    Node::addChild(container_.get(), 0);
    setContentSize(viewSize);
    return true;
}

// --- children -----------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { container_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { container_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { container_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    container_->addChild(child, localZOrder, name);
}

// Added children live in the container and are removed from there; any other node, such as the
// container itself, is left to the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == container_.get()) container_->removeChild(child, cleanup);
    else Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { container_->removeAllChildrenWithCleanup(cleanup); }

// --- offset -------------------------------------------------------------------------------------

Vec2 ScrollView::getMinContainerOffset() const {
    const Size& view = getContentSize();
    const Size& inner = getInnerContainerSize();
    // A 300x400 view over 500x1000 content gives (-200, -600). Content only 100 high gives y 300,
    // which places it against the top of the view.
    return Vec2(std::min(0.f, view.width - inner.width), view.height - inner.height);
}

// With content shorter than the view, y equals the minimum, so it stays pinned to the top; taller
// content may rise to 0.
Vec2 ScrollView::getMaxContainerOffset() const {
    const Vec2 min = getMinContainerOffset();
    return Vec2(0.f, std::max(min.y, 0.f));
}

// std::clamp needs min <= max, which holds on both axes: the minimum x is at most 0, and the
// maximum y is at least the minimum y.
Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 min = getMinContainerOffset(), max = getMaxContainerOffset();
    return Vec2(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
}

Vec2 ScrollView::axisMask() const {
    switch (direction_) {
        case Direction::Vertical: return Vec2(0.f, 1.f);
        case Direction::Horizontal: return Vec2(1.f, 0.f);
        case Direction::Both: return Vec2(1.f, 1.f);
        case Direction::None: break;
    }
    return Vec2();
}

Vec2 ScrollView::moveContentTo(Vec2 offset) {
    offset = clampOffset(offset);
    // An unchanged offset notifies nobody, so pushing against an end is silent.
    if (offset == container_->getPosition()) return offset;
    container_->setPosition(offset);
    notifyScrolled();
    return container_->getPosition();
}

void ScrollView::notifyScrolled() {
    const RefPtr<ScrollView> guard(this);  // a listener may remove the view
    if (delegate_) delegate_->scrollViewDidScroll(this);
    if (didScroll_) {
        // Called through a copy, so that a listener may replace or clear didScroll_ while it runs.
        const ScrollCallback callback = didScroll_;
        callback(this);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    stopAutoScroll();
    if (!animated) {
        moveContentTo(offset);
        return;
    }
    animating_ = true;
    animationFrom_ = getContentOffset();
    // Clamped up front, so that the easing runs its full course to a reachable offset instead of
    // being cut short at an end.
    animationTo_ = clampOffset(offset);
    animationTime_ = 0.f;
}

// New limits may leave the current offset outside them, so it is clamped again, as it is after a
// change of the view's size.
void ScrollView::setInnerContainerSize(const Size& size) {
    container_->setContentSize(size);
    moveContentTo(getContentOffset());
}

void ScrollView::onSizeChanged() {
    // The size may change before init has set the container, hence the test.
    if (container_) moveContentTo(getContentOffset());
}

// The offset places the container's lower-left corner, so the smallest y shows the top: for a view
// 400 high and content 1000 high, -600 is the top and 0 the bottom.
void ScrollView::jumpToTop() { setContentOffset(Vec2(getContentOffset().x, getMinContainerOffset().y)); }

void ScrollView::jumpToBottom() { setContentOffset(Vec2(getContentOffset().x, getMaxContainerOffset().y)); }

bool ScrollView::isAutoScrolling() const { return animating_ || velocity_ != Vec2(); }

void ScrollView::stopAutoScroll() {
    animating_ = false;
    // While a touch is tracked, velocity_ is the running estimate of the drag speed, which the
    // release still needs.
    if (!tracking_) velocity_ = Vec2();
}

// Drops movement along axes the direction does not allow; setContentOffset applies no such mask.
void ScrollView::scrollBy(Vec2 delta) {
    const Vec2 mask = axisMask();
    moveContentTo(getContentOffset() + Vec2(delta.x * mask.x, delta.y * mask.y));
}

// --- frame update -------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    // The drag speed below is divided by dt, and handleTouch divides by the lastDt_ stored here,
    // so a zero step must not get through.
    if (dt <= 0.f) return;
    lastDt_ = dt;
    // Half old speed, half new: a steady 10 units per 0.02 s is 500 units per second, and from
    // rest the estimate goes 250, 375, 437.5. A finger held still during a drag halves it with
    // each update.
    if (tracking_) {
        // Smoothed drag speed, so that the glide after release follows the last few frames.
        if (dragging_) velocity_ = (velocity_ + frameMove_ / dt) * 0.5f;
        frameMove_ = Vec2();
        return;
    }
    if (animating_) {
        animationTime_ += dt;
        const bool done = timeReached(animationTime_, kAnimatedScrollDuration);
        const float t = done ? 1.f : animationTime_ / kAnimatedScrollDuration;
        // Fast at first, then slowing: half the time covers 0.75 of the way.
        const float eased = 1.f - (1.f - t) * (1.f - t);
        // Cleared before the last move, so that an animation started by a listener during that
        // move is not cancelled here.
        if (done) animating_ = false;
        moveContentTo(animationFrom_ + (animationTo_ - animationFrom_) * eased);
        return;
    }
    if (velocity_ == Vec2()) return;
    const Vec2 before = getContentOffset();
    const Vec2 wanted = before + velocity_ * dt;
    // The result is compared with the wanted offset below: an axis that was clamped differs.
    const Vec2 reached = moveContentTo(wanted);
    // Hitting an end stops the glide along that axis.
    if (reached.x != wanted.x) velocity_.x = 0.f;
    if (reached.y != wanted.y) velocity_.y = 0.f;
    // Scaled by dt so that the glide slows alike at different frame rates: 1/60 s keeps 0.92 of
    // the speed, 1/30 s keeps 0.92 squared, about 0.846.
    velocity_ = velocity_ * std::pow(kDecayPerFrame, dt * 60.f);
    if (velocity_.length() < kMinSpeed) velocity_ = Vec2();
}

// --- touch --------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch the base class refuses starts no tracking.
    if (!Widget::onTouchBegan(touch, event)) return false;
    handleTouch(TouchEventType::Began, this, touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    handleTouch(TouchEventType::Moved, this, touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    handleTouch(TouchEventType::Ended, this, touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    handleTouch(TouchEventType::Canceled, this, touch);
}

// Feeds touches reported for another widget into the same drag logic, so that a drag begun on that
// widget can scroll the view.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    handleTouch(type, sender, touch);
    Widget::interceptTouchEvent(type, sender, touch);
}

void ScrollView::handleTouch(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            // A new touch halts any animation or glide at once and starts the speed estimate from
            // zero.
            animating_ = false;
            velocity_ = Vec2();
            frameMove_ = Vec2();
            tracking_ = true;
            dragging_ = false;
            touchStart_ = touch->getLocation();
            break;
        case TouchEventType::Moved: {
            if (!tracking_) break;
            Vec2 delta = touch->getDelta();
            if (!dragging_) {
                // Up to the threshold the touch may still be a click, so the content stays put;
                // beyond it the touch is a drag and the sender's own touch is cancelled.
                if (touch->getLocation().distance(touchStart_) <= kDragThreshold) break;
                dragging_ = true;
                delta = touch->getLocation() - touchStart_;  // the content catches up with the finger
                if (sender) sender->cancelTouch();
            }
            // Counts the finger's raw travel, even along a locked axis or past an end; the release
            // masks the locked axes out.
            frameMove_ += delta;
            scrollBy(delta);
            break;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            if (!tracking_) break;
            if (dragging_) {
                // Travel since the last update is not in the estimate yet, so it is blended in
                // using the last frame's dt.
                if (frameMove_ != Vec2()) velocity_ = (velocity_ + frameMove_ / lastDt_) * 0.5f;
                velocity_ = Vec2(clampSpeed(velocity_.x), clampSpeed(velocity_.y));
                const Vec2 mask = axisMask();
                velocity_ = Vec2(velocity_.x * mask.x, velocity_.y * mask.y);
                // A release slower than the minimum speed, or with inertia off, leaves the content
                // where it is.
                if (!inertiaEnabled_ || velocity_.length() < kMinSpeed) velocity_ = Vec2();
            } else {
                velocity_ = Vec2();
            }
            frameMove_ = Vec2();
            tracking_ = false;
            dragging_ = false;
            break;
    }
}

void ScrollView::onWheel(Vec2 location, float scrollY, Event* event) {
    if (!isEnabled() || !isAncestorsVisible() || !hitTest(location) || !isClippingParentContainsPoint(location)) return;
    stopAutoScroll();
    // A horizontal view turns the wheel's vertical travel sideways; with Both, the wheel scrolls
    // vertically.
    if (direction_ == Direction::Horizontal) scrollBy(Vec2(scrollY, 0.f));
    else scrollBy(Vec2(0.f, scrollY));
    // Stopped even if the content could not move, for instance at an end.
    event->stopPropagation();
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
    // onExit clears the pointer, so each new entry registers a fresh listener. The listener
    // captures this and must not outlive the view.
    if (!wheelListener_) {
        EventListenerMouse* listener = EventListenerMouse::create();
        listener->onScroll = [this](Vec2 location, float scrollY, Event* event) { onWheel(location, scrollY, event); };
        wheelListener_ = listener;
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void ScrollView::onExit() {
    if (wheelListener_) {
        Director::getInstance().getEventDispatcher().removeEventListener(wheelListener_);
        wheelListener_ = nullptr;
    }
    // Drops a touch in progress: its later moves and its end are ignored until another touch
    // begins.
    tracking_ = dragging_ = false;
    Widget::onExit();
}

// --- drawing ------------------------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const RenderState& parentState) {
    if (!isVisible()) return;
    if (!clippingEnabled_) {
        Widget::visit(renderer, parentState);
        return;
    }
    // parentState stops at the parent, so the view's own transform is added for the clip
    // rectangle; Widget::visit still gets parentState unchanged.
    const AffineTransform toWorld = parentState.nodeToWorld * getNodeToParentTransform();
    const Size& view = getContentSize();
    renderer.pushClip(toWorld.applyToRect(Rect(0.f, 0.f, view.width, view.height)));
    Widget::visit(renderer, parentState);
    // Must pair with the pushClip above, or the clip would also apply to whatever is drawn next.
    renderer.popClip();
}

}  // namespace pe
