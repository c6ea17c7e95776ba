#pragma once
// The handle of a per-frame update (Scheduler::scheduleUpdate).
#include <cstddef>

namespace pe {

class Scheduler;

/// What the owner of a per-frame update keeps of it: where the update sits in the scheduler's
/// list, so that it is registered and dropped without a lookup or an allocation. Empty while
/// nothing is registered; the scheduler empties it whenever it drops the update itself
/// (removeAll) and keeps it current when the list closes up. The owner drops its update before
/// the handle goes away.
class UpdateHandle {
public:
    UpdateHandle() = default;
    UpdateHandle(const UpdateHandle&) = delete;
    UpdateHandle& operator=(const UpdateHandle&) = delete;
    bool scheduled() const { return slot_ != kNone; }

private:
    friend class Scheduler;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNone;
};

}  // namespace pe
