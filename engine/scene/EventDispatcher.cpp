/*
 * Registers listeners on nodes and carries touch, key and scroll input to them, topmost node
 * first. Each dispatch takes a snapshot of the live listeners in reverse draw order, then calls
 * them one by one through runGuarded, testing them again on the way because an earlier callback
 * may have removed or disabled one. While dispatching_ is above zero a removal only marks the
 * listener; purgeRemoved drops the marked ones once the outermost dispatch is over. A touch spans
 * several dispatches: touch_ holds its positions, and the claim fields of the listeners remember
 * who receives the rest of it.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Guarded.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace pe {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    // The autorelease pool owns the new listener; unless a registration or another reference
    // retains it, the drain at the end of the frame frees it.
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

namespace {

// Appends the nodes of `node`'s subtree in the order they are drawn (visibility ignored).
void collectDrawOrder(Node* node, const std::unordered_map<Node*, std::vector<EventListener*>>& wanted,
                      std::vector<EventListener*>& out) {
    const auto emitSelf = [&] {
        const auto it = wanted.find(node);
        if (it != wanted.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    };
    if (node->getChildrenCount() == 0) {
        emitSelf();
        return;
    }
    const std::vector<Node*> sorted = node->sortedChildren();
    std::size_t i = 0;
    // Sorting puts negative z first, so this loop ends at the first child drawn in front of the
    // node. Children at z -1, 0 and 2 give the order -1, the node itself, 0, 2, the same as in
    // Node::visit.
    for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(sorted[i], wanted, out);
    emitSelf();
    for (; i < sorted.size(); ++i) collectDrawOrder(sorted[i], wanted, out);
}

}  // namespace

bool EventDispatcher::isLive(const EventListener* listener) {
    // removed_ needs its own test because a marked listener keeps its node_ until the purge.
    return !listener->removed_ && listener->enabled_ && listener->node_ && listener->node_->isRunning();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logAt(LogLevel::Warning, "addEventListenerWithSceneGraphPriority: null %s refused", listener ? "node" : "listener");
        return;
    }
    if (listener->registered_) {
        logAt(LogLevel::Warning, "addEventListenerWithSceneGraphPriority: listener already registered; refused");
        return;
    }
    listener->node_ = node;
    // Lets the node's cleanup and destructor skip the dispatcher when no listener was ever bound
    // to it.
    node->everListened_ = true;
    listener->registered_ = true;
    // Clearing the mark revives a listener removed earlier in the running dispatch: the purge then
    // leaves it in, at its old place in the list.
    listener->removed_ = false;
    // A listener removed earlier in this dispatch may still be in the list, awaiting its purge.
    if (std::none_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.get() == listener; }))
        listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->removed_ = true;
    listener->registered_ = false;
    purgeRemoved();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    bool any = false;
    for (const auto& listener : listeners_)
        if (listener->node_ == node && !listener->removed_) {
            // Marks only, since erasing here would invalidate the loop's iterators.
            listener->removed_ = true;
            listener->registered_ = false;
            any = true;
        }
    if (any) purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (const auto& listener : listeners_) {
        listener->removed_ = true;
        listener->registered_ = false;
    }
    queued_.clear();
    // Later Moved and Ended events of a finger still down now find no active touch and are
    // dropped.
    touchActive_ = false;
    purgeRemoved();
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const auto& listener) { return !listener->removed_; }));
}

void EventDispatcher::purgeRemoved() {
    if (dispatching_ > 0) return;  // the running dispatch still holds plain pointers
    // Holds the references until the list is compact again: destroying a listener destroys its
    // callbacks, and what they captured may call back into this dispatcher.
    std::vector<RefPtr<EventListener>> dropped;
    for (auto& listener : listeners_)
        if (listener->removed_) {
            listener->node_ = nullptr;
            dropped.push_back(std::move(listener));
        }
    std::erase_if(listeners_, [](const auto& listener) { return !listener; });
}

std::vector<EventListener*> EventDispatcher::listenersInDispatchOrder() const {
    std::vector<EventListener*> order;
    Scene* scene = Director::getInstance().getRunningScene();
    // Nothing gets input while a transition is on screen.
    if (!scene || dynamic_cast<TransitionScene*>(scene)) return order;
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    // A running node outside the running scene's tree may be grouped here, but the walk below does
    // not reach it, so its listeners get nothing.
    for (const auto& listener : listeners_)
        if (isLive(listener.get())) byNode[listener->node_].push_back(listener.get());
    if (byNode.empty()) return order;
    collectDrawOrder(scene, byNode, order);
    // With a1 and a2 on a lower node and b1 on a higher one, the draw order a1 a2 b1 becomes b1 a2
    // a1 here, and the loop below turns each node's run round again to give b1 a1 a2.
    std::reverse(order.begin(), order.end());
    // Several listeners of one node keep their order of adding.
    for (auto first = order.begin(); first != order.end();) {
        auto last = std::find_if(first, order.end(), [&](EventListener* l) { return l->node_ != (*first)->node_; });
        std::reverse(first, last);
        first = last;
    }
    return order;
}

void EventDispatcher::queueInput(const InputEvent& input) { queued_.push_back(input); }

void EventDispatcher::dispatchQueuedInput() {
    std::vector<InputEvent> batch;
    batch.swap(queued_);  // input queued by the callbacks waits for the next frame
    for (const InputEvent& input : batch) {
        if (const auto* touch = std::get_if<TouchInput>(&input)) dispatchTouch(*touch);
        else if (const auto* key = std::get_if<KeyInput>(&input)) dispatchKey(*key);
    }
}

void EventDispatcher::dispatchTouch(const TouchInput& input) {
    using Phase = TouchInput::Phase;
    // The cancel is a nested dispatch at the last known location. It releases the claims and
    // clears touchActive_, after which this Began starts a new touch.
    if (input.phase == Phase::Began && touchActive_) {
        if (input.id != touch_.id_) return;  // one touch at a time: a second finger is ignored
        // A touch that began again without ending: cancel the old one first.
        dispatchTouch(TouchInput{Phase::Cancelled, input.id, touch_.location_});
    }
    // Moves and ends count only for the finger being followed; those of another finger, or of a
    // touch already over, stop here.
    if (input.phase != Phase::Began && (!touchActive_ || input.id != touch_.id_)) return;

    if (input.phase == Phase::Began) {
        touch_.id_ = input.id;
        touch_.location_ = touch_.previous_ = touch_.start_ = input.location;
        touchActive_ = true;
    } else {
        // Must come before location_ is overwritten: a move from (100, 100) to (110, 100) saves
        // (100, 100) first, so getDelta gives (10, 0).
        touch_.previous_ = touch_.location_;
        touch_.location_ = input.location;
    }
    const bool ends = input.phase == Phase::Ended || input.phase == Phase::Cancelled;

    // Keeps listeners removed by callbacks in the list, and so alive, while the order below holds
    // plain pointers. runGuarded catches what callbacks throw, so the matching decrement is
    // reached.
    ++dispatching_;
    Touch touch = touch_;  // a stable copy: callbacks may start a nested dispatch
    for (EventListener* base : listenersInDispatchOrder()) {
        auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(base);
        // Tests removal only: a disabled listener must still get as far as the release of its
        // claim below.
        if (!listener || base->removed_) continue;
        Event event;
        event.currentTarget_ = base->node_;
        if (input.phase == Phase::Began) {
            if (!isLive(base) || !listener->onTouchBegan) continue;
            // Stays false when the callback throws, so the touch goes on to the next listener.
            bool claims = false;
            runGuarded("onTouchBegan", [&] { claims = listener->onTouchBegan(&touch, &event); });
            if (!claims) {
                if (event.isStopped()) break;
                continue;
            }
            listener->claimed_ = true;
            listener->claimedTouchId_ = input.id;
            // Listeners below are not asked, hold no claim and so miss the later moves and the end
            // as well. Without swallowing, several listeners can claim the same touch.
            if (listener->swallow_ || event.isStopped()) break;
            continue;
        }
        if (!listener->claimed_ || listener->claimedTouchId_ != input.id) continue;
        // The claim ends before the liveness test and the callback, so a listener that may not be
        // called now still lets go of the touch.
        if (ends) {
            listener->claimed_ = false;
            listener->claimedTouchId_ = -1;
        }
        if (!isLive(base)) continue;
        const auto& callback = input.phase == Phase::Moved   ? listener->onTouchMoved
                               : input.phase == Phase::Ended ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
        if (callback) runGuarded("touch callback", [&] { callback(&touch, &event); });
        if (event.isStopped()) break;
    }
    // While a transition runs the order is empty and the loop above does nothing; a touch that
    // ends then has its claims released here.
    if (ends) {
        // Claims of listeners skipped above (stopped, disabled, not running) end with the touch.
        for (const auto& base : listeners_)
            if (auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(base.get());
                listener && listener->claimedTouchId_ == input.id) {
                listener->claimed_ = false;
                listener->claimedTouchId_ = -1;
            }
        touchActive_ = false;
    }
    // After a nested dispatch the count is still above zero and the purge waits for the outermost
    // one.
    --dispatching_;
    purgeRemoved();
}

// Keys have no claims: press and release are delivered independently, from the top down, until a
// listener stops the event. A listener without the wanted callback lets it pass.
void EventDispatcher::dispatchKey(const KeyInput& input) {
    ++dispatching_;
    for (EventListener* base : listenersInDispatchOrder()) {
        auto* listener = dynamic_cast<EventListenerKeyboard*>(base);
        if (!listener || !isLive(base)) continue;
        Event event;
        event.currentTarget_ = base->node_;
        const auto& callback = input.pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) runGuarded("key callback", [&] { callback(input.code, &event); });
        if (event.isStopped()) break;
    }
    --dispatching_;
    purgeRemoved();
}

// Scroll input is not among the queued event types, so it is delivered at once, outside the
// frame's input step.
void EventDispatcher::dispatchScroll(Vec2 location, float scrollY) {
    ++dispatching_;
    for (EventListener* base : listenersInDispatchOrder()) {
        auto* listener = dynamic_cast<EventListenerMouse*>(base);
        if (!listener || !isLive(base)) continue;
        Event event;
        event.currentTarget_ = base->node_;
        if (listener->onScroll) runGuarded("onScroll", [&] { listener->onScroll(location, scrollY, &event); });
        if (event.isStopped()) break;
    }
    --dispatching_;
    purgeRemoved();
}

}  // namespace pe
