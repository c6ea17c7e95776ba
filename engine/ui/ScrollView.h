#pragma once
// A scrolling view: a view rectangle (the content size) that clips an inner container, which
// holds the scrolled content (children added to the scroll view go into the container). The
// content offset is the container's position in the view: offset (0, 0) shows the bottom-left
// of the content; offset.y = viewHeight - innerHeight shows its top. Offsets are kept within
// [viewWidth - innerWidth, 0] x [viewHeight - innerHeight, 0]; content smaller than the view
// sits at the view's top-left.
//
// Scrolling: a finger drag (on the view or on any widget inside it) once it has moved more
// than kDragThreshold design units from where it began; the touch of a widget inside is then
// cancelled, so a drag never clicks a button. After release the content glides on and slows
// down (inertia), advanced by update(dt) every frame; at a fixed dt the motion is the same
// every run. The mouse wheel scrolls too. The did-scroll callback and the delegate are told of
// every change of the offset, however it was made.
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Event.h"
#include "engine/ui/Widget.h"

namespace pe {

class ScrollView;

/// Receives a scroll view's notifications (the scroll view does not own it).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// The content offset changed.
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
};

class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    using ScrollCallback = std::function<void(ScrollView*)>;

    /// Distance a touch must move (design units) before it becomes a drag.
    static constexpr float kDragThreshold = 10.f;
    /// Duration of an animated setContentOffset, in seconds.
    static constexpr float kAnimatedScrollDuration = 0.25f;

    /// A vertical scroll view with an empty view size.
    static ScrollView* create();
    /// A vertical scroll view of `viewSize`; `container` (optional) becomes the inner
    /// container, else an empty node of the view's size is made.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool init(const Size& viewSize, Node* container);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    /// The view rectangle's size (same as setContentSize).
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }

    Node* getInnerContainer() const { return container_.get(); }
    Node* getContainer() const { return container_.get(); }
    /// The scrolled content's size; the offset is clamped to the new bounds.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return container_->getContentSize(); }

    /// Moves the content to `offset` (clamped to the bounds). With `animated` it glides there
    /// over kAnimatedScrollDuration, driven by update(dt).
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const { return container_->getPosition(); }
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    void jumpToTop();
    void jumpToBottom();

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDidScrollCallback(ScrollCallback callback) { didScroll_ = std::move(callback); }
    /// Whether the content glides on after a drag (default on).
    void setInertiaEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaEnabled() const { return inertiaEnabled_; }
    /// A finger is dragging the content.
    bool isDragging() const { return dragging_; }
    /// The content is gliding (inertia) or animating to an offset.
    bool isAutoScrolling() const;
    /// Stops gliding and any animated scroll.
    void stopAutoScroll();

    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const override { return clippingEnabled_; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void visit(Renderer& renderer, const RenderState& parentState) override;
    void onEnter() override;
    void onExit() override;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onSizeChanged() override;

private:
    void handleTouch(TouchEventType type, Widget* sender, Touch* touch);
    /// Moves the content by `delta` along the scrolling axes.
    void scrollBy(Vec2 delta);
    /// Sets the offset (clamped) and notifies when it changed; returns the clamped offset.
    Vec2 moveContentTo(Vec2 offset);
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 axisMask() const;
    void onWheel(Vec2 location, float scrollY, Event* event);
    void notifyScrolled();

    RefPtr<Node> container_;
    RefPtr<EventListenerMouse> wheelListener_;
    ScrollViewDelegate* delegate_ = nullptr;
    ScrollCallback didScroll_;
    Direction direction_ = Direction::Vertical;
    bool clippingEnabled_ = true;
    bool inertiaEnabled_ = true;

    // touch tracking
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 touchStart_;
    Vec2 frameMove_;  // drag movement since the last update
    Vec2 velocity_;   // design units per second
    float lastDt_ = 1.f / 60.f;

    // animated setContentOffset
    bool animating_ = false;
    Vec2 animationFrom_, animationTo_;
    float animationTime_ = 0.f;
};

}  // namespace pe
