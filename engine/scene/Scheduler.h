#pragma once
// Per-frame updates, timers and the main-thread function queue. Per-frame updates run in order
// of registration; timers fire when their accumulated time reaches their delay (first firing)
// or interval (later firings) and then restart from 0 — at most once per frame. Callbacks of
// paused targets (nodes outside the running scene) do not run and do not accumulate time.
// Every pass adds the frame's whole dt; a callback registered during a pass first runs in the
// next frame's pass. A timer callback receives the time accumulated since it last fired (or
// since it was scheduled). "Reached" allows the relative tolerance of FrameTime.h.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/SmallBlocks.h"
#include "engine/scene/UpdateHandle.h"

namespace pe {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    using Callback = std::function<void(float)>;

    /// `target` identifies the owner (a Node*, or any address); `key` is unique per target:
    /// scheduling an existing key replaces its timer. `repeat` + 1 firings in all. `paused`
    /// sets the pause state of the whole target (nodes pass "not running").
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    /// Drops the target's timers and its pause state (its per-frame update goes through its
    /// handle).
    void unscheduleAllForTarget(void* target);

    /// Per-frame update of `target`, `update(target, dt)` (e.g. a node's update), kept in
    /// `handle`; registering again while the handle holds one keeps the first. `paused` sets
    /// the pause state of the target.
    using UpdateFunction = void (*)(void* target, float dt);
    void scheduleUpdate(void* target, UpdateFunction update, bool paused, UpdateHandle& handle) {
        if (!update) return;
        if (handle.slot_ == UpdateHandle::kNone) {
            handle.slot_ = updates_.size();
            updates_.push_back(Update{target, update, &handle});
        }
        // Nearly always a running node while nothing is paused: the paused set is left alone.
        if (paused || !pausedTargets_.empty()) setPaused(target, paused);
    }
    /// Drops the update the handle holds, if any, and empties it (from the list at the end of
    /// the next pass).
    void unscheduleUpdate(UpdateHandle& handle) {
        if (handle.slot_ != UpdateHandle::kNone) {
            updates_[handle.slot_].handle = nullptr;
            handle.slot_ = UpdateHandle::kNone;
            updatesRemoved_ = true;
        }
    }

    /// Stops the target's timers and update from running until resumed (the owner asks only
    /// when it has scheduled something).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    /// Thread-safe: `function` runs on the main thread at the start of the next frame.
    void performInMainThread(std::function<void()> function);

    /// The frame's scheduler steps (the Director calls them in frame order).
    void runQueuedFunctions();
    void runUpdates(float dt);
    void runTimers(float dt);

    /// Forget everything (tests, shutdown).
    void removeAll();

private:
    using SharedCallback = std::shared_ptr<Callback>;
    struct Timer {
        void* target;
        std::string key;
        SharedCallback callback;  // shared so a callback may unschedule itself while it runs
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0.f;
        unsigned timesFired = 0;
        bool removed = false;
    };
    // A per-frame update, held by value: nodes schedule and drop theirs by the dozen in a
    // busy frame.
    struct Update {
        void* target;
        UpdateFunction function;
        UpdateHandle* handle;  // null once removed (the entry leaves the list at the end of a pass)
    };
    template <class Key>
    using Set = std::unordered_set<Key, std::hash<Key>, std::equal_to<Key>, smallblocks::Allocator<Key>>;
    bool isPaused(const void* target) const { return !pausedTargets_.empty() && pausedTargets_.count(target) != 0; }
    void purgeRemoved();  // the removed timers (removed updates go at the end of runUpdates)
    void purgeRemovedUpdates();
    void setPaused(const void* target, bool paused);

    std::vector<Timer> timers_;
    bool timersRemoved_ = false;  // some timer is marked removed: the list is swept at the next purge
    std::vector<Update> updates_;  // in order of registration; each live one at its handle's slot
    bool updatesRemoved_ = false;  // some entry of updates_ is removed
    Set<const void*> pausedTargets_;
    // Targets that may have timers: every one that does is here (one that no longer does may
    // still be, until unscheduleAllForTarget).
    Set<const void*> scheduledTargets_;
    int iterating_ = 0;  // >0 while timers or updates run: removals are deferred
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace pe
