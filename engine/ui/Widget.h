#pragma once
// The base of the UI controls: a node that can take touches. While it is in the running scene
// and touch-enabled, a widget has a one-touch listener bound to it (so it gets touches in draw
// order, top-most first). It claims a touch that begins inside its content rectangle (in world
// space) only when it and every ancestor are visible, it is enabled and touch-enabled, and no
// clipping ancestor (a ScrollView) hides the point; a claimed touch is swallowed by default.
// A click is a claimed touch that ends inside the widget without having been cancelled.
//
// Touch events of a widget are also passed up to its nearest widget ancestor
// (interceptTouchEvent), which lets a ScrollView turn a touch on a button into a drag and cancel
// the button's click.
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Event.h"
#include "engine/scene/Node.h"

namespace pe {

/// Where a widget picture comes from: an asset file, or a frame of the SpriteFrameCache.
enum class TextureResType { Local, Plist };

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Widget*)>;
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;

    /// An empty widget (content size 0 x 0, anchor (0.5, 0.5), touch disabled).
    static Widget* create();
    bool init() override;

    /// A disabled widget takes no touch (and a Button shows its disabled picture).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Whether the widget listens to touches at all (Button and ScrollView: on by default).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Appearance only: a widget that is not bright looks disabled (Button: disabled picture).
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    /// Pressed look; set while a claimed touch is inside the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    /// Whether a claimed touch stops at this widget (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }

    /// Called when a claimed touch ends inside the widget (replaces the previous callback).
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    /// Called for every phase of a claimed touch: Began, Moved, then Ended (inside) or Canceled.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    /// Whether `worldPoint` lies in the content rectangle (edges included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// The widget and all its ancestors are visible.
    bool isAncestorsVisible() const;
    /// No clipping ancestor hides `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// Whether this widget clips its children to its content rectangle (ScrollView).
    virtual bool isClippingEnabled() const { return false; }

    /// true (default for pictures and text): the content size follows the widget's own
    /// content and setContentSize is remembered but not applied. false: setContentSize fixes
    /// the box (a picture stretches to it, text wraps inside it).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    /// The last size given to setContentSize.
    const Size& getCustomSize() const { return customSize_; }

    /// Ends the current touch for this widget without a click (it still receives the rest of
    /// the touch, and still passes it to its ancestors). Used by scroll views on a drag.
    void cancelTouch();
    bool isTouchCancelled() const { return touchCancelled_; }
    /// Receives the touch events of descendant widgets (`sender`); the default passes them on
    /// to the nearest widget ancestor.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    /// The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    void onEnter() override;
    void onExit() override;

protected:
    Widget() = default;
    ~Widget() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// The look changed (enabled, bright or highlighted).
    virtual void onPressStateChanged() {}
    /// The size of the widget's own content (picture, text), used while adapting.
    virtual Size getAutoSize() const { return getCustomSize(); }
    /// Recomputes the content size from the adapt flag; subclasses call it when their content
    /// changes.
    void updateContentSize();
    /// Called after the content size changed through updateContentSize or setContentSize.
    virtual void onSizeChanged() {}
    void propagateTouchEvent(TouchEventType type, Touch* touch);

private:
    void registerTouchListener();
    void unregisterTouchListener();

    RefPtr<EventListenerTouchOneByOne> listener_;
    ClickCallback clickCallback_;
    TouchCallback touchCallback_;
    Size customSize_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    bool ignoreSize_ = false;
    bool touching_ = false;
    bool touchCancelled_ = false;
};

}  // namespace pe
