#pragma once
// The scene-graph node: a tree of reference-counted nodes with a local transform, z-ordered
// children, tags and names, visibility, opacity and colour (both cascade to children), running
// actions and scheduled callbacks. addChild retains the child; removal releases it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/UpdateHandle.h"

namespace pe {

class Action;
class Renderer;
class Scene;

/// What a parent hands down while drawing.
struct RenderState {
    AffineTransform nodeToWorld;
    std::uint8_t opacity = 255;  // displayed opacity (own x ancestors')
    Color3B color;               // displayed colour (own x ancestors')
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // --- tree -------------------------------------------------------------------------------
    /// Adds `child` (retained) at z-order `localZOrder`, ties drawn in order of adding. A child
    /// that already has a parent, or null, is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; with `cleanup` its actions and callbacks (and its subtree's) stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// Changes a child's z-order (and makes it the last added among equals).
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    /// Children in the order they were added (not sorted by z).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    /// Makes room for `count` children ahead, so that adding them later allocates nothing.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    /// Depth-first search of the whole subtree for the first node named `name`.
    Node* findDescendantByName(std::string_view name) const;
    /// The scene this node is part of, or null.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- transform ----------------------------------------------------------------------------
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    /// Normalised anchor (0..1 of the content size): the point placed at `position` and the
    /// centre of scale and rotation.
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const { return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height}; }
    /// When set, `position` places the lower-left corner while scale and rotation still turn
    /// about the anchor (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    /// The horizontal scale (asserting nothing about the vertical one).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    AffineTransform getNodeToParentTransform() const { return nodeToParent(); }
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
    /// The content rectangle (0, 0, content size) under the node-to-parent transform.
    Rect getBoundingBox() const;

    // --- appearance ---------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    /// Own opacity times every ancestor's.
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;

    // --- actions ------------------------------------------------------------------------------
    /// Starts `action` on this node (retained by the action manager until it ends); returns it.
    /// It takes its first step in the next action pass. Null does nothing and returns null; an
    /// action that is already running is refused (logged).
    Action* runAction(Action* action);
    /// Stops every action running on this node (most nodes run none: answered here).
    void stopAllActions() {
        if (runningActions_ != 0) stopRunningActions();
    }
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    /// The first running action with that tag, or null.
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ---------------------------------------------------------------------------
    /// Calls update(dt) every frame while the node is running (in order of registration).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    /// Calls `callback` every `interval` seconds after `delay`, `repeat` + 1 times in all
    /// (kRepeatForever: until unscheduled). A key already in use for this node is replaced. The
    /// callback gets the seconds accumulated since it last fired; it may unschedule itself.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
    }
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
        schedule(std::move(callback), 0.f, 0, delay, key);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- lifecycle ----------------------------------------------------------------------------
    /// Called when the node becomes part of the running scene (parent first, then children).
    virtual void onEnter();
    /// Called when the transition that brought the scene in has ended (parent first).
    virtual void onEnterTransitionDidFinish();
    /// Called when the transition that takes the scene out starts (parent first).
    virtual void onExitTransitionDidStart();
    /// Called when the node stops being part of the running scene (children first).
    virtual void onExit();
    /// Stops this subtree's actions, callbacks and listeners for good.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing ------------------------------------------------------------------------------
    /// Draws this node and its children (negative z below the node, others above) if visible.
    virtual void visit(Renderer& renderer, const RenderState& parentState);
    /// Draws only this node's own content.
    virtual void draw(Renderer& /*renderer*/, const RenderState& /*state*/) {}
    /// The world-space rectangle `child` is drawn inside, or null for no clip of this node's
    /// own (the default). `state` is this node's drawing state. Consecutive children that get
    /// the same rectangle share one clip; the node's own draw is never clipped by it.
    virtual const Rect* getChildClip(const Node& /*child*/, const RenderState& /*state*/) { return nullptr; }
    /// Children sorted by z-order, ties by order of adding.
    std::vector<Node*> sortedChildren() const;

    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

protected:
    Node();
    ~Node() override;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

    /// Marks the cached node-to-parent transform stale (subclasses that change geometry).
    void markTransformDirty() { transformDirty_ = true; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void detachAllChildren(bool cleanup);
    [[gnu::noinline]] void detachSeveralChildren(bool cleanup);
    /// Pauses / resumes this node's actions and timers (not the subtree's). Only what is
    /// registered is paused: whatever the node schedules later says whether it starts paused.
    void pauseSelf() {
        const bool timed = update_.scheduled() || timersScheduled_;
        if (timed || runningActions_ != 0) pauseInManagers(timed);
    }
    void resumeSelf() {
        if (schedulerHolds() || runningActions_ != 0) resumeInManagers(schedulerHolds());
    }
    /// What they ask of the managers, out of line: most nodes entering and leaving hold nothing.
    [[gnu::noinline]] void pauseInManagers(bool timed);
    [[gnu::noinline]] void resumeInManagers(bool scheduled);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // one reference each
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;
    /// The node-to-parent transform, worked out again when stale.
    const AffineTransform& nodeToParent() const {
        if (transformDirty_) updateTransform();
        return transform_;
    }
    void updateTransform() const;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    mutable bool translationOnly_ = true;  // transform_ only moves (most layers and panels)
    mutable std::vector<Node*> sortedCache_;
    mutable bool sortDirty_ = true;
    // Kept by the action manager: how many of its actions run on this node, so that the many
    // nodes with none (cleanup, stopAllActions, entering and leaving the scene) cost it nothing.
    friend class ActionManager;
    std::size_t runningActions_ = 0;
    void stopRunningActions();
    // What the scheduler and the event dispatcher may hold for this node, as its own methods
    // asked them: its per-frame update (from scheduleUpdate until unscheduleUpdate while running,
    // or until cleanup), timers (from the first until cleanup) and listeners (for good once one
    // was bound). The many nodes with none (finished effects among them) skip those managers as
    // they enter, leave and are cleaned up.
    friend class EventDispatcher;
    UpdateHandle update_;  // the per-frame update while it is registered
    bool updateScheduled_ = false;
    bool timersScheduled_ = false;
    bool everListened_ = false;
    bool schedulerHolds() const { return updateScheduled_ || timersScheduled_; }
    void unscheduleEverything();
    /// What cleanup drops from the managers (out of line: most nodes hold nothing there).
    [[gnu::noinline]] void cleanupInManagers();
};

}  // namespace pe
