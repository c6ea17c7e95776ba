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
    if (paused) pausedTargets_.insert(target);
    else pausedTargets_.erase(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    bool any = false;
    for (Timer& timer : timers_)
        if (!timer.removed && timer.target == target && timer.key == key) timer.removed = any = true;
    if (any) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.removed && timer.target == target && timer.key == key;
    });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    bool any = false;
    for (Timer& timer : timers_)
        if (timer.target == target && !timer.removed) timer.removed = any = true;
    for (Update& update : updates_)
        if (update.target == target && !update.removed) update.removed = any = true;
    if (!pausedTargets_.empty()) pausedTargets_.erase(target);
    if (any) purgeRemoved();
}

void Scheduler::scheduleUpdate(void* target, std::function<void(float)> update, bool paused) {
    if (!update) return;
    const bool exists = std::any_of(updates_.begin(), updates_.end(),
                                    [&](const Update& u) { return !u.removed && u.target == target; });
    if (!exists)
        updates_.push_back(Update{target, std::make_shared<std::function<void(float)>>(std::move(update))});
    if (paused) pausedTargets_.insert(target);
    else pausedTargets_.erase(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    bool any = false;
    for (Update& update : updates_)
        if (update.target == target && !update.removed) update.removed = any = true;
    if (any) purgeRemoved();
}

void Scheduler::pauseTarget(void* target) { pausedTargets_.insert(target); }

void Scheduler::resumeTarget(void* target) { pausedTargets_.erase(target); }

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
        if (updates_[i].removed || isPaused(updates_[i].target)) continue;
        // Removal waits for the end of the pass, so the function outlives its own call even if
        // the update unschedules itself or registers others (which may move updates_).
        std::function<void(float)>* const function = updates_[i].function.get();
        runGuarded("per-frame update", [&] { (*function)(dt); });
    }
    --iterating_;
    purgeRemoved();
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
        if (timer.repeat != kRepeatForever && timer.timesFired > timer.repeat) timer.removed = true;
        // Removal waits for the end of the pass, so the callback outlives its own call even if
        // it unschedules itself. May reallocate timers_: `timer` is not used after this.
        Callback* const callback = timer.callback.get();
        runGuarded("scheduled callback", [&] { (*callback)(passed); });
    }
    --iterating_;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    if (iterating_ > 0) return;
    std::erase_if(timers_, [](const Timer& timer) { return timer.removed; });
    std::erase_if(updates_, [](const Update& update) { return update.removed; });
}

void Scheduler::removeAll() {
    for (Timer& timer : timers_) timer.removed = true;
    for (Update& update : updates_) update.removed = true;
    pausedTargets_.clear();
    {
        std::lock_guard lock(queueMutex_);
        queued_.clear();
    }
    purgeRemoved();
}

}  // namespace pe
