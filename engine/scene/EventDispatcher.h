#pragma once
// Delivers queued input to listeners bound to nodes. Order: the node drawn on top first (reverse
// draw order of the running scene's graph). Listeners of nodes that are not running receive
// nothing; disabled listeners are skipped; visibility does not matter. Listeners may be added or
// removed from inside callbacks: the event being delivered reaches the listeners that were
// registered when it started and are still registered. Touches: one finger at a time (other
// ids are ignored while one is down); a Began for the finger already down cancels it first.
// stopPropagation works for touch began, key and scroll events alike.
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Event.h"

namespace pe {

class Node;

class EventDispatcher {
public:
    /// Binds `listener` (retained) to `node`: it follows the node's draw order and lives until
    /// removed or until the node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const;

    /// Platform side: queue input for the next frame's dispatch (main thread).
    void queueInput(const InputEvent& input);
    /// Frame step 1: deliver everything queued, in order.
    void dispatchQueuedInput();
    /// Immediate delivery (tests, the simulator).
    void dispatchTouch(const TouchInput& input);
    void dispatchKey(const KeyInput& input);
    void dispatchScroll(Vec2 location, float scrollY);

private:
    std::vector<EventListener*> listenersInDispatchOrder() const;
    void purgeRemoved();
    /// Registered, enabled and bound to a running node.
    static bool isLive(const EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<InputEvent> queued_;
    Touch touch_;
    bool touchActive_ = false;
    int dispatching_ = 0;
};

}  // namespace pe
