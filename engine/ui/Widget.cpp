/*
 * Gives a scene node a size policy, a press state and touch handling. While the widget is running
 * and touch is enabled, a listener forwards touches to the onTouch methods. Each accepted touch is
 * first offered to the widget ancestors through interceptTouchEvent, so that a container can take
 * it over with cancelTouch, and only then reaches the widget's own callbacks. Sizes go through
 * updateContentSize, which picks the automatic or the custom size and tells subclasses when the
 * result differs.
 */
#include "engine/ui/Widget.h"

#include "engine/scene/Director.h"

namespace pe {

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

Widget::~Widget() {
    // The listener's functions hold a plain pointer to this widget, so it must not outlive it. At
    // shutdown the director may already be gone, hence the test.
    if (listener_ && Director::isInstanceAlive()) Director::getInstance().getEventDispatcher().removeEventListener(listener_);
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A touch in progress is not dropped here; if the widget is still disabled at release,
    // onTouchEnded reports Canceled and no click.
    if (!enabled_) setHighlighted(false);
    onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside a running scene only the flag is kept; onEnter registers the listener later.
    if (!isRunning()) return;
    if (touchEnabled_) registerTouchListener();
    else unregisterTouchListener();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isAncestorsVisible() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Keeps a widget from being pressed where a clipping ancestor hides it, such as a button scrolled
// out of view. Each clipping ancestor up the tree must contain the point.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent())
        if (parent->isClippingEnabled() && !parent->hitTest(worldPoint)) return false;
    return true;
}

// Skips plain nodes in between: a widget in a scroll view's inner container still finds the scroll
// view.
Widget* Widget::getWidgetParent() const {
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    return nullptr;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSize();
}

void Widget::setContentSize(const Size& size) {
    // Remembered even in automatic mode, where it has no effect until
    // ignoreContentAdaptWithSize(false).
    customSize_ = size;
    updateContentSize();
}

void Widget::updateContentSize() {
    const Size size = ignoreSize_ ? getAutoSize() : customSize_;
    // Stopping on an equal size also ends the recursion when onSizeChanged leads back here.
    if (size == getContentSize()) return;
    // The Node version is named on purpose: the override would store the size as the custom one
    // and call this method again.
    Node::setContentSize(size);
    onSizeChanged();
}

// Sends Canceled at most once per touch. touching_ stays true, so later moves and the release
// still go to the ancestors, which lets a scroll view go on dragging with a touch that began on a
// button.
void Widget::cancelTouch() {
    if (!touching_ || touchCancelled_) return;
    touchCancelled_ = true;
    setHighlighted(false);
    if (touchCallback_) {
        const RefPtr<Widget> guard(this);
        touchCallback_(this, TouchEventType::Canceled);
    }
}

// The sender is passed on unchanged, so an ancestor further up still learns which widget was
// touched. An override that does not call this ends the climb.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

// --- touch --------------------------------------------------------------------------------------

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerTouchListener();
}

void Widget::onExit() {
    unregisterTouchListener();
    Node::onExit();
}

void Widget::registerTouchListener() {
    // Avoids two live listeners for one widget, which would handle each touch twice.
    unregisterTouchListener();
    // A fresh listener each time: a removed one may still sit in the dispatcher's list until
    // the dispatch in progress ends.
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowTouches_);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    listener_ = listener;
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void Widget::unregisterTouchListener() {
    if (!listener_) return;
    if (Director::isInstanceAlive()) Director::getInstance().getEventDispatcher().removeEventListener(listener_);
    listener_ = nullptr;
    // Forgets a touch in progress without sending Canceled; the handlers ignore anything that
    // still arrives for it.
    touching_ = false;
    setHighlighted(false);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    const Vec2 location = touch->getLocation();
    if (!touchEnabled_ || !enabled_ || !isAncestorsVisible() || !hitTest(location) ||
        !isClippingParentContainsPoint(location))
        return false;
    const RefPtr<Widget> guard(this);  // callbacks may remove the widget
    touching_ = true;
    touchCancelled_ = false;
    setHighlighted(true);
    // Ancestors come first; if one cancels the touch here, the widget's own Began is not sent.
    propagateTouchEvent(TouchEventType::Began, touch);
    if (touchCallback_ && !touchCancelled_) touchCallback_(this, TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!touching_) return;
    const RefPtr<Widget> guard(this);
    propagateTouchEvent(TouchEventType::Moved, touch);
    if (touchCancelled_) return;
    // Sliding off the widget only removes the highlight; the touch stays and the highlight returns
    // when the finger comes back.
    setHighlighted(hitTest(touch->getLocation()) && isClippingParentContainsPoint(touch->getLocation()));
    if (touchCallback_) touchCallback_(this, TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!touching_) return;
    const RefPtr<Widget> guard(this);
    propagateTouchEvent(TouchEventType::Ended, touch);
    // Saved before the reset. The state is cleared ahead of the callbacks, so a cancelTouch called
    // from one of them does nothing.
    const bool cancelled = touchCancelled_;
    touching_ = false;
    touchCancelled_ = false;
    setHighlighted(false);
    if (cancelled) return;  // the Canceled event went out when the touch was cancelled
    const Vec2 location = touch->getLocation();
    // Decided once, before the callbacks: a touch callback that disables or hides the widget does
    // not stop the click that follows.
    const bool inside = enabled_ && isAncestorsVisible() && hitTest(location) && isClippingParentContainsPoint(location);
    if (touchCallback_) touchCallback_(this, inside ? TouchEventType::Ended : TouchEventType::Canceled);
    if (inside && clickCallback_) {
        const ClickCallback callback = clickCallback_;  // the callback may replace itself
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!touching_) return;
    const RefPtr<Widget> guard(this);
    propagateTouchEvent(TouchEventType::Canceled, touch);
    const bool cancelled = touchCancelled_;
    touching_ = false;
    touchCancelled_ = false;
    setHighlighted(false);
    // If cancelTouch already reported this touch, a second Canceled is held back.
    if (!cancelled && touchCallback_) touchCallback_(this, TouchEventType::Canceled);
}

}  // namespace pe
