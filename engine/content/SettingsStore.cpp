/*
 * Looks up and changes typed settings in one ordered map, behind a single replaceable store for
 * the process. The typed getters share valueOr and the typed setters share setValueForKey, so type
 * matching and the counting of sets each sit in one place.
 */
#include "engine/content/SettingsStore.h"

#include "engine/content/settings/MemorySettingsStore.h"

namespace pe {
namespace {

// Returns the owning pointer by reference so that setInstance can swap it. It is built on first
// use, whatever order other statics start in, and setInstance turns null into a memory store,
// which lets getInstance dereference it unchecked.
std::unique_ptr<SettingsStore>& current() {
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}

template <class T>
T valueOr(const std::map<std::string, SettingsValue>& values, const std::string& key, const T& fallback) {
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    // The type must match exactly: a stored true read through getIntegerForKey yields the
    // fallback, not 1.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return fallback;
}

}  // namespace

SettingsStore& SettingsStore::getInstance() { return *current(); }

std::unique_ptr<SettingsStore> SettingsStore::setInstance(std::unique_ptr<SettingsStore> store) {
    if (!store) store = std::make_unique<MemorySettingsStore>();
    std::unique_ptr<SettingsStore> previous = std::move(current());
    current() = std::move(store);
    return previous;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    return valueOr(values_, key, defaultValue);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    return valueOr(values_, key, defaultValue);
}

SettingsData SettingsStore::getDataForKey(const std::string& key, const SettingsData& defaultValue) const {
    return valueOr(values_, key, defaultValue);
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) { setValueForKey(key, value); }

void SettingsStore::setBoolForKey(const std::string& key, bool value) { setValueForKey(key, value); }

void SettingsStore::setDataForKey(const std::string& key, SettingsData value) {
    setValueForKey(key, std::move(value));
}

std::optional<SettingsValue> SettingsStore::getValueForKey(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void SettingsStore::setValueForKey(const std::string& key, SettingsValue value) {
    values_[key] = std::move(value);
    // Counts even when the new value equals the old one.
    ++revision_;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

void SettingsStore::erase(const std::string& key) {
    // Erasing an absent key is no change and leaves the revision alone.
    if (values_.erase(key) != 0) ++revision_;
}

void SettingsStore::replaceValues(std::map<std::string, SettingsValue> values) {
    values_ = std::move(values);
    ++revision_;
}

}  // namespace pe
