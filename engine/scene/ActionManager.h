#pragma once
// Runs the actions of all nodes. Actions of nodes that are not running (not in the running
// scene) are paused; a node's actions are dropped when it is cleaned up or destroyed.
#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace pe {

class ActionManager {
public:
    ActionManager() { entries_.reserve(kInitialCapacity); }
    /// Starts `action` on `target` (null either does nothing; an action already running is
    /// refused). Inline: pieces start their moves by the dozen in a frame.
    void addAction(Action* action, Node* target, bool paused) {
        if (!action || !target) return;
        if (action->managed_) {
            refuseRunning();
            return;
        }
        entries_.emplace_back(action, target, paused, false);
        action->managed_ = true;
        ++target->runningActions_;
        action->startWithTarget(target);
    }
    void removeAction(Action* action);
    // Nodes are stopped, paused and resumed by the hundred in a frame, nearly all of them with no
    // running action: that answer is given here, without a call.
    void removeAllActionsFromTarget(Node* target) {
        if (target && target->runningActions_ != 0) removeRunningFrom(target);
    }
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target) {
        if (target && target->runningActions_ != 0) setPaused(target, true);  // removed entries are never stepped
    }
    void resumeTarget(Node* target) {
        if (target && target->runningActions_ != 0) setPaused(target, false);
    }
    /// Steps every unpaused action by dt, in the order they were started; actions that finish
    /// are stopped and removed (their end call-backs run inside this call).
    void update(float dt);
    void removeAll();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool paused;
        bool removed;
    };
    [[gnu::cold]] static void refuseRunning();
    void removeRunningFrom(Node* target);
    void setPaused(Node* target, bool paused);
    void purgeRemoved();
    /// Marks entry i removed and counts it off its target.
    void markRemoved(std::size_t i);

    std::vector<Entry> entries_;
    std::vector<Entry> droppedSpare_;  // storage kept for the next purge (no allocation per frame)
    std::size_t firstRemoved_ = kNoEntry;  // the lowest entry marked removed and not purged yet
    std::size_t stepping_ = kNoEntry;      // the entry update() steps now (none outside it)
    bool updating_ = false;
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
    // Room for a busy frame's actions from the start: growing the list in the middle of a
    // cascade would move every entry.
    static constexpr std::size_t kInitialCapacity = 256;
};

}  // namespace pe
