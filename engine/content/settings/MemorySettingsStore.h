#pragma once
// A settings store that lives in memory only (tests, the simulator). flush() keeps a copy of
// the values as they were, so a test can check what a crash right now would keep.
#include "engine/content/SettingsStore.h"

namespace pe {

class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore() = default;
    /// A store holding `values` (a scenario's profile), as if they had been flushed.
    explicit MemorySettingsStore(std::map<std::string, SettingsValue> values);

    bool flush() override;

    /// How many times flush() was called.
    int flushCount() const { return flushCount_; }
    /// The values as of the last flush (what a restart would find).
    const std::map<std::string, SettingsValue>& flushedValues() const { return flushed_; }
    /// Whether anything changed since the last flush.
    bool hasUnflushedChanges() const { return revision() != flushedRevision_; }

private:
    std::map<std::string, SettingsValue> flushed_;
    std::uint64_t flushedRevision_ = 0;
    int flushCount_ = 0;
};

}  // namespace pe
