/*
 * Copies the values and their revision at each flush, so that later changes can be told from
 * flushed ones.
 */
#include "engine/content/settings/MemorySettingsStore.h"

namespace pe {

MemorySettingsStore::MemorySettingsStore(std::map<std::string, SettingsValue> values) {
    replaceValues(std::move(values));
    flushed_ = this->values();
    flushedRevision_ = revision();
}

bool MemorySettingsStore::flush() {
    ++flushCount_;
    flushed_ = values();
    flushedRevision_ = revision();
    return true;
}

}  // namespace pe
