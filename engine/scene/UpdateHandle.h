#pragma once
// The handle of a per-frame update (Scheduler::scheduleUpdate).

namespace pe {

class Scheduler;

/// What the owner of a per-frame update keeps of it: the update is registered and dropped
/// through it without a lookup. Empty while nothing is registered; the scheduler empties it
/// whenever it drops the update itself (removeAll). The owner drops its update before the
/// handle goes away.
class UpdateHandle {
public:
    UpdateHandle() = default;
    UpdateHandle(const UpdateHandle&) = delete;
    UpdateHandle& operator=(const UpdateHandle&) = delete;
    bool scheduled() const { return entry_ != nullptr; }

private:
    friend class Scheduler;
    struct Entry;
    Entry* entry_ = nullptr;
};

}  // namespace pe
