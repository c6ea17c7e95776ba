#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Guarded.h"

namespace pe {

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) {
        logAt(LogLevel::Warning, "Scheduler: empty callback for key '%s' refused", key.c_str());
        return;
    }
    if (!(interval >= 0.f)) interval = 0.f;  // also catches NaN
    if (!(delay >= 0.f)) delay = 0.f;
    unschedule(key, target);
    timers_.push_back(Timer{target, key, std::make_shared<Callback>(std::move(callback)), interval, repeat, delay});
    scheduledTargets_.insert(target);
    if (paused) pausedTargets_.insert(target);
    else pausedTargets_.erase(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (Timer& timer : timers_)
        if (!timer.removed && timer.target == target && timer.key == key) timer.removed = timersRemoved_ = true;
    purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.removed && timer.target == target && timer.key == key;
    });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!pausedTargets_.empty()) pausedTargets_.erase(target);
    // Every node's cleanup asks; most never scheduled a timer, and the list is long.
    if (scheduledTargets_.erase(target) == 0) return;
    for (Timer& timer : timers_)
        if (timer.target == target && !timer.removed) timer.removed = timersRemoved_ = true;
    purgeRemoved();
}

void Scheduler::setPaused(const void* target, bool paused) {
    if (paused) pausedTargets_.insert(target);
    else pausedTargets_.erase(target);
}

void Scheduler::pauseTarget(void* target) { pausedTargets_.insert(target); }

void Scheduler::resumeTarget(void* target) {
    if (!pausedTargets_.empty()) pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const { return isPaused(target); }

void Scheduler::performInMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(function));
}

void Scheduler::runQueuedFunctions() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex_);
        batch.swap(queued_);  // functions queued by these run next frame
    }
    for (auto& function : batch) runGuarded("main-thread function", function);
}

void Scheduler::runUpdates(float dt) {
    ++iterating_;
    const std::size_t count = updates_.size();  // updates registered now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        // A copy: the update may register others (which may move updates_) or drop itself.
        const Update update = updates_[i];
        if (!update.handle || isPaused(update.target)) continue;
        runGuarded("per-frame update", [&] { update.function(update.target, dt); });
    }
    --iterating_;
    purgeRemoved();
    // Removed updates are dropped here, once a frame, rather than by every removal: nodes that
    // leave the scene by the dozen would each move the whole list.
    if (iterating_ == 0 && updatesRemoved_) purgeRemovedUpdates();
}

void Scheduler::purgeRemovedUpdates() {
    std::size_t kept = 0;
    for (const Update& update : updates_) {
        if (!update.handle) continue;
        update.handle->slot_ = kept;
        updates_[kept++] = update;
    }
    updates_.resize(kept);
    updatesRemoved_ = false;
}

void Scheduler::runTimers(float dt) {
    ++iterating_;
    const std::size_t count = timers_.size();  // timers scheduled now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = timers_[i];
        if (timer.removed || isPaused(timer.target)) continue;
        timer.elapsed += dt;
        const bool waitingForDelay = timer.timesFired == 0 && timer.delay > 0.f;
        if (!timeReached(timer.elapsed, waitingForDelay ? timer.delay : timer.interval)) continue;
        const float passed = timer.elapsed;
        timer.elapsed = 0.f;
        ++timer.timesFired;
        // Marked before the call, so the callback may schedule the same key again.
        if (timer.repeat != kRepeatForever && timer.timesFired > timer.repeat) timer.removed = timersRemoved_ = true;
        // Removal waits for the end of the pass, so the callback outlives its own call even if
        // it unschedules itself. May reallocate timers_: `timer` is not used after this.
        Callback* const callback = timer.callback.get();
        runGuarded("scheduled callback", [&] { (*callback)(passed); });
    }
    --iterating_;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    if (!timersRemoved_ || iterating_ > 0) return;
    timersRemoved_ = false;
    std::erase_if(timers_, [](const Timer& timer) { return timer.removed; });
}

void Scheduler::removeAll() {
    for (Timer& timer : timers_) timer.removed = true;
    timersRemoved_ = true;
    for (Update& update : updates_) {
        if (update.handle) update.handle->slot_ = UpdateHandle::kNone;
        update.handle = nullptr;
    }
    updatesRemoved_ = true;
    pausedTargets_.clear();
    scheduledTargets_.clear();
    {
        std::lock_guard lock(queueMutex_);
        queued_.clear();
    }
    purgeRemoved();
    if (iterating_ == 0) {
        updates_.clear();
        updatesRemoved_ = false;
    }
}

}  // namespace pe
