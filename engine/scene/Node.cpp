/*
 * Keeps the scene tree: child lists, cached transforms, inherited colour and opacity, enter and
 * exit calls, and drawing. A parent holds one reference on each child, and the child a plain
 * pointer back. running_ ties a node to the director's managers: actions, updates and timers added
 * while it is false start paused, entering resumes them, exiting pauses them, and cleanup drops
 * them along with the listeners. Lifecycle calls may change the tree while it is being walked, so
 * the code walks retained copies or looks a child up again.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace pe {
namespace {

// Order of arrival shared by every node: ties in z-order are drawn in this order.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Calls `f` on each child of a retained copy of the list, so lifecycle calls may add or remove
// children safely. Most nodes have none (pieces, effect skeletons): they make no copy, and the
// copy is kept out of line so that their lifecycle calls set up no frame for it.
template <class F>
[[gnu::noinline]] void forEachRetainedCopy(const std::vector<Node*>& children, F&& f) {
    // The references keep a child alive for the whole loop even if an earlier call removes it;
    // callers test parent_ where a removed child must be skipped.
    const std::vector<RefPtr<Node>> copy(children.begin(), children.end());
    for (const RefPtr<Node>& child : copy) f(child.get());
}
template <class F>
void forEachRetained(const std::vector<Node*>& children, F&& f) {
    if (!children.empty()) forEachRetainedCopy(children, std::forward<F>(f));
}

std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b) {
    // 255 leaves the other factor unchanged, and the division rounds down: 128 times 128 gives 64.
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255u);
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child that others still hold outlives this node, so its back pointer has to be cleared
        // before the release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // The managers live inside the director, so once it is gone there is nothing left to
    // unregister from. A node removed without cleanup may still be registered, and its entries
    // must go now because they hold plain pointers to it.
    if (Director::isInstanceAlive()) {
        Director& director = Director::getInstance();
        director.getActionManager().removeAllActionsFromTarget(this);
        if (schedulerHolds()) {
            director.getScheduler().unscheduleUpdate(update_);
            director.getScheduler().unscheduleAllForTarget(this);
        }
        if (everListened_) director.getEventDispatcher().removeEventListenersForNode(this);
    }
}

// --- tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order the child already has; the null case goes on to insertChild so that it is
    // logged there.
    if (child) addChild(child, child->localZOrder_);
    else insertChild(nullptr, 0);
}

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the insertion because a running parent calls the child's onEnter inside
    // insertChild, and that call can then see the tag.
    if (child) child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        logAt(LogLevel::Warning, "addChild: null child refused (parent '%s')", name_.c_str());
        return;
    }
    if (child->parent_) {
        logAt(LogLevel::Warning, "addChild: node '%s' already has a parent; refused", child->name_.c_str());
        return;
    }
    // Walks up from this node; finding the child there means that adding it would close a loop,
    // and the walks to the root would never end.
    const auto isAncestor = [&] {
        for (const Node* n = parent_; n; n = n->parent_)
            if (n == child) return true;
        return false;
    };
    // Only a node with children can be an ancestor of this one (most children added are leaves).
    if (child == this || (!child->children_.empty() && isAncestor())) {
        logAt(LogLevel::Warning, "addChild: node '%s' would become its own descendant; refused", child->name_.c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // A new number for each insertion draws the child after siblings with the same z-order that
    // are already there.
    child->orderOfArrival_ = nextOrderOfArrival();
    child->transformDirty_ = true;
    children_.push_back(child);
    sortDirty_ = true;
    // Entered only after it is linked, so its calls find the parent in place. The guard keeps the
    // child alive if onEnter removes it again. Under a parent that is not running, the child
    // enters later with the parent.
    if (running_) {
        RefPtr<Node> guard(child);
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    const auto it = std::find(children_.begin(), children_.end(), child);
    // Covers direct children only; a node that is not in the list is left alone, which also makes
    // a repeated removal do nothing.
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

// Exit calls and cleanup run while the child is still linked to its parent. With cleanup false,
// its actions, timers and listeners are not dropped, so it can be added again and go on.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    RefPtr<Node> guard(child);  // lives through its exit calls
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Exit calls may have changed the child list: find the child again.
    if (index >= children_.size() || children_[index] != child) {
        const auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        index = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    sortDirty_ = true;
    child->parent_ = nullptr;
    // Gives back the reference taken by insertChild; the guard still holds one until the return.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (!children_.empty()) detachAllChildren(cleanup);  // most pieces asked have none
}

void Node::detachAllChildren(bool cleanup) {
    if (children_.size() == 1) {
        // One child, the common case (a piece's effect): nothing to set aside but the child.
        Node* const child = children_.front();
        children_.clear();  // children added by its exit calls go into the emptied list
        sortDirty_ = true;
        // parent_ is still set here although the list no longer has the child. If an exit call
        // asks for its removal, removeChild finds nothing, so the reference is not released twice.
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
        return;
    }
    detachSeveralChildren(cleanup);
}

void Node::detachSeveralChildren(bool cleanup) {
    std::vector<Node*> old;
    // The list's references move to old with the pointers and are given back by the release loop
    // below.
    old.swap(children_);  // children added by exit calls go into the fresh list
    sortDirty_ = true;
    for (Node* child : old) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // A separate loop, so that all the siblings stay alive until the last one has exited and been
    // cleaned up.
    for (Node* child : old) child->release();
    // Keep the list's storage for the next children (pieces are re-dressed over and over).
    if (children_.empty()) {
        // clear keeps the capacity, which the swap hands back to children_. If exit calls added
        // children, the new list stays as it is.
        old.clear();
        children_.swap(old);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be destroyed by the time the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // Even with an unchanged z-order the child moves to the front of its ties: A and B with
    // arrivals 1 and 2 become B, A once A gets 3.
    child->orderOfArrival_ = nextOrderOfArrival();
    sortDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // An unchanged value returns early and keeps the place among ties, unlike a direct
    // reorderChild.
    if (localZOrder_ == z) return;
    // The parent has to do it because its sorted cache must be marked stale; without one, the
    // value waits for addChild(child).
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

Node* Node::getChildByTag(int tag) const {
    // Searches in the order of insertion, not of drawing; with duplicate tags the first child
    // added wins.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::findDescendantByName(std::string_view name) const {
    // Goes depth first: a match deep below the first child is found before a direct match on the
    // second.
    for (Node* child : children_) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Gives null when the topmost node is not a Scene, as for a branch that has not been added to
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// The cache holds plain pointers, so a change to children_ has to set sortDirty_, or released
// children could be returned. Callers get a copy and can keep iterating while the list changes.
std::vector<Node*> Node::sortedChildren() const {
    if (sortDirty_) {
        sortedCache_ = children_;
        std::sort(sortedCache_.begin(), sortedCache_.end(), [](const Node* a, const Node* b) {
            if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
            // Arrival numbers are unique, so no two children compare equal and std::sort needs no
            // stability. Arrivals 1, 2, 3 with z 0, -1, 0 sort to 2, 1, 3.
            return a->orderOfArrival_ < b->orderOfArrival_;
        });
        sortDirty_ = false;
    }
    return sortedCache_;
}

// --- transform ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    // Only marks the matrix as stale, as the other setters here do; updateTransform rebuilds it
    // and clears the mark.
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::updateTransform() const {
    // translate(position [+ anchor]) * rotate (clockwise, y up) * scale * translate(-anchor)
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 translate = position_;
    // Makes the position mean the lower-left corner while scale and rotation still turn about the
    // anchor.
    if (ignoreAnchorForPosition_) translate += anchor;
    float cosR = 1.f, sinR = 0.f;
    if (rotation_ != 0.f) {
        const float radians = degreesToRadians(rotation_);
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    AffineTransform t;
    // At 90 degrees and scale 1, a and d are about 0, b is -1 and c is 1, so the point (1, 0) goes
    // to (0, -1): clockwise with y up.
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Chooses the shift that puts the anchor on translate. With anchor (50, 25), position (200,
    // 300) and scale 2 it is (200 - 100, 300 - 50) = (100, 250), and the anchor point maps back to
    // (200, 300).
    t.tx = translate.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = translate.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    // Exact comparison is enough: a node without rotation or scale yields exactly these values,
    // and a near miss only takes the general path.
    translationOnly_ = t.a == 1.f && t.b == 0.f && t.c == 0.f && t.d == 1.f;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Has to come before translationOnly_ is read, because that flag is set when the matrix is
        // rebuilt.
        const AffineTransform& up = p->nodeToParent();
        if (p->translationOnly_) {
            // What the product gives when `up` only moves, without its multiplications by 1 and 0.
            t.tx += up.tx;
            t.ty += up.ty;
        } else {
            t = up * t;
        }
    }
    return t;
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's own content size, not its
    // children.
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- appearance -----------------------------------------------------------------------------

std::uint8_t Node::getDisplayedOpacity() const {
    std::uint8_t opacity = opacity_;
    // Takes in the ancestors up to the root, so half opacity (128) under a parent at 128 shows as
    // 64.
    for (const Node* p = parent_; p; p = p->parent_) opacity = multiplyChannel(opacity, p->opacity_);
    return opacity;
}

Color3B Node::getDisplayedColor() const {
    Color3B color = color_;
    for (const Node* p = parent_; p; p = p->parent_) {
        color.r = multiplyChannel(color.r, p->color_.r);
        color.g = multiplyChannel(color.g, p->color_.g);
        color.b = multiplyChannel(color.b, p->color_.b);
    }
    return color;
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Starts paused while the node is out of the running tree; entering resumes it.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopRunningActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- scheduling -----------------------------------------------------------------------------

void Node::scheduleUpdate() {
    updateScheduled_ = true;
    // The node stays alive while its own update runs, even if it removes itself.
    Director::getInstance().getScheduler().scheduleUpdate(
        this,
        [](void* target, float dt) {
            // The scheduler passes back a plain pointer, and this reference keeps the node alive
            // until update returns.
            const RefPtr<Node> guard(static_cast<Node*>(target));
            guard->update(dt);
        },
        !running_, update_);
}

void Node::unscheduleUpdate() {
    if (update_.scheduled()) Director::getInstance().getScheduler().unscheduleUpdate(update_);
    // A node out of the scene may still be marked paused there: cleanup or entering clears that.
    if (running_) updateScheduled_ = false;
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        logAt(LogLevel::Warning, "schedule: empty callback for key '%s' refused", key.c_str());
        return;
    }
    // unschedule(key) does not clear this, so it may outlast the last timer; the cost is one
    // needless search at cleanup.
    timersScheduled_ = true;
    Director::getInstance().getScheduler().schedule(
        [this, callback = std::move(callback)](float dt) {
            // The timer captures a plain this, so the node's cleanup or destructor has to remove
            // it. The guard covers a callback that drops the last reference.
            RefPtr<Node> guard(this);
            callback(dt);
        },
        this, interval, repeat, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Scheduler& scheduler = Director::getInstance().getScheduler();
    scheduler.unscheduleUpdate(update_);
    scheduler.unscheduleAllForTarget(this);
    updateScheduled_ = timersScheduled_ = false;
}

void Node::unscheduleEverything() {
    Scheduler& scheduler = Director::getInstance().getScheduler();
    scheduler.unscheduleUpdate(update_);
    // The timer search is skipped when no timer was ever added, but a paused mark still has to be
    // cleared.
    if (timersScheduled_) scheduler.unscheduleAllForTarget(this);
    else scheduler.resumeTarget(this);  // no timer to look for: only whether it is paused
    updateScheduled_ = timersScheduled_ = false;
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::pauseInManagers(bool timed) {
    Director& director = Director::getInstance();
    if (timed) director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
}

void Node::resumeInManagers(bool scheduled) {
    Director& director = Director::getInstance();
    if (scheduled) director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
}

void Node::onEnter() {
    // Set before the children enter, so a child added during this call is entered at once by
    // insertChild. The test in the loop then keeps it from entering twice, and a child removed
    // meanwhile fails the parent_ test.
    running_ = true;
    resumeSelf();
    forEachRetained(children_, [this](Node* child) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachRetained(children_, [this](Node* child) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachRetained(children_, [this](Node* child) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // The reverse of onEnter: the children leave first, while this node still counts as running.
    forEachRetained(children_, [this](Node* child) {
        if (child->parent_ == this && child->running_) child->onExit();
    });
    pauseSelf();
    running_ = false;
}

void Node::cleanup() {
    // Most nodes hold nothing with the managers (finished effects, plain pieces): no call to them.
    if (runningActions_ != 0 || schedulerHolds() || everListened_) cleanupInManagers();
    forEachRetained(children_, [](Node* child) { child->cleanup(); });
}

void Node::cleanupInManagers() {
    Director& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    if (schedulerHolds()) unscheduleEverything();
    if (everListened_) director.getEventDispatcher().removeEventListenersForNode(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const RenderState& parentState) {
    // Hides the whole subtree, since the children are visited from here.
    if (!visible_) return;
    RenderState state;
    state.nodeToWorld = parentState.nodeToWorld * getNodeToParentTransform();
    state.opacity = multiplyChannel(parentState.opacity, opacity_);
    state.color = {multiplyChannel(parentState.color.r, color_.r), multiplyChannel(parentState.color.g, color_.g),
                   multiplyChannel(parentState.color.b, color_.b)};
    if (children_.empty()) {
        draw(renderer, state);
        return;
    }
    const std::vector<Node*> sorted = sortedChildren();
    const Rect* clip = nullptr;  // the clip pushed for the children being drawn
    const auto useClip = [&](const Rect* wanted) {
        // Compares pointers, not rectangles: neighbours that return the same Rect share one push.
        // Clips R, R, null give one push and one pop.
        if (wanted == clip) return;
        if (clip) renderer.popClip();
        if (wanted) renderer.pushClip(*wanted);
        clip = wanted;
    };
    const auto visitChild = [&](Node* child) {
        useClip(getChildClip(*child, state));
        child->visit(renderer, state);
    };
    std::size_t i = 0;
    for (; i < sorted.size() && sorted[i]->localZOrder_ < 0; ++i) visitChild(sorted[i]);
    // The clip belongs to the children, so it is taken off before this node draws itself, between
    // the children with negative z and the rest.
    useClip(nullptr);
    draw(renderer, state);
    for (; i < sorted.size(); ++i) visitChild(sorted[i]);
    // Leaves the renderer's clip stack as it was on entry, so no clip leaks into the siblings
    // drawn next.
    useClip(nullptr);
}

}  // namespace pe
