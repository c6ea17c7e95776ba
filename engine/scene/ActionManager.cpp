#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Guarded.h"
#include "engine/scene/Node.h"

namespace pe {

void ActionManager::markRemoved(std::size_t i) {
    Entry& entry = entries_[i];
    if (entry.removed) return;
    entry.removed = true;
    entry.action->managed_ = false;
    --entry.target->runningActions_;
    if (i < firstRemoved_) firstRemoved_ = i;
}

void ActionManager::refuseRunning() { logAt(LogLevel::Warning, "runAction: the action is already running; refused"); }

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managed_) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].removed && entries_[i].action.get() == action) {
            markRemoved(i);
            break;
        }
    purgeRemoved();
}

void ActionManager::removeRunningFrom(Node* target) {
    // A node stopped from a call-back of its own action (a piece that lands) most often runs that
    // action alone: the entry being stepped, taken first, often ends the search before it starts.
    if (stepping_ < entries_.size() && entries_[stepping_].target == target) markRemoved(stepping_);
    // The target's count says how many running entries there are to find.
    for (std::size_t i = 0; i < entries_.size() && target->runningActions_ > 0; ++i)
        if (entries_[i].target == target) markRemoved(i);
    purgeRemoved();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || target->runningActions_ == 0) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            markRemoved(i);
            break;
        }
    }
    purgeRemoved();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (!target || target->runningActions_ == 0) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) markRemoved(i);
    }
    purgeRemoved();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target || target->runningActions_ == 0) return nullptr;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->runningActions_ : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::setPaused(Node* target, bool paused) {
    for (Entry& e : entries_)
        if (e.target == target) e.paused = paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t count = entries_.size();  // actions started from here on step next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        stepping_ = i;
        // Held by its entry: nothing is purged while updating, so the entry keeps its reference
        // through the step even if the step stops the action or adds entries (which may move them).
        Action* const action = entries_[i].action.get();
        // The target stays alive through the step even if the action removes it (RemoveSelf);
        // if it dies afterwards its destructor marks this entry removed.
        const RefPtr<Node> target(entries_[i].target);
        const bool stepped = runGuarded("action step", [&] { action->step(dt); });
        if (!stepped) {  // an action that throws is dropped, not retried every frame
            markRemoved(i);
        } else if (!entries_[i].removed && action->isDone()) {
            markRemoved(i);
            action->stop();
        }
    }
    updating_ = false;
    stepping_ = kNoEntry;
    purgeRemoved();
}

void ActionManager::purgeRemoved() {
    if (updating_ || firstRemoved_ == kNoEntry) return;
    // Moved out first: releasing an action may destroy nodes whose destructors call back here.
    std::vector<Entry> dropped;
    dropped.swap(droppedSpare_);
    std::size_t kept = firstRemoved_;  // the entries before it stay where they are
    firstRemoved_ = kNoEntry;
    for (std::size_t i = kept; i < entries_.size(); ++i) {
        if (entries_[i].removed) dropped.push_back(std::move(entries_[i]));
        else if (kept++ != i) entries_[kept - 1] = std::move(entries_[i]);
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    dropped.clear();
    if (dropped.capacity() > droppedSpare_.capacity()) droppedSpare_.swap(dropped);
}

void ActionManager::removeAll() {
    for (std::size_t i = 0; i < entries_.size(); ++i) markRemoved(i);
    if (updating_) return;  // inside a step: the loop still indexes the entries
    firstRemoved_ = kNoEntry;
    std::vector<Entry> dropped;
    dropped.swap(entries_);
    entries_.reserve(dropped.capacity());  // the next scene's actions start with the same room
}

}  // namespace pe
