#pragma once
// The player's settings: typed values (integers, booleans, byte blobs) by string key, kept in
// memory and written to permanent storage by flush(). Reading a key that is absent, or that
// holds a value of another type, gives the caller's default. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pe {

using SettingsData = std::vector<std::uint8_t>;
using SettingsValue = std::variant<int, bool, SettingsData>;

/// What the player should be told once about the store found at start: the kept file could
/// not be read and was set aside (the values start from defaults), or another copy of the game
/// holds it (this one reads it but saves nothing).
enum class SettingsNotice { None, SetAside, InUse };

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The current store; a MemorySettingsStore until the application installs another.
    static SettingsStore& getInstance();
    /// Installs `store` (null installs a fresh MemorySettingsStore) and returns the previous
    /// one, which is not flushed. References taken from getInstance() before the call then
    /// refer to the returned store.
    static std::unique_ptr<SettingsStore> setInstance(std::unique_ptr<SettingsStore> store);

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    SettingsData getDataForKey(const std::string& key, const SettingsData& defaultValue = {}) const;
    /// A set replaces the key's value whatever type it had.
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setDataForKey(const std::string& key, SettingsData value);

    /// The stored value with its type; nothing when the key is absent.
    std::optional<SettingsValue> getValueForKey(const std::string& key) const;
    void setValueForKey(const std::string& key, SettingsValue value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Every key, in ascending byte order.
    std::vector<std::string> keys() const;
    void erase(const std::string& key);

    /// Makes every change so far permanent. False (with a log line) when that failed; the
    /// values stay in memory and the next flush tries again.
    virtual bool flush() = 0;

    /// The notice found when the store was opened; None from the second call on.
    SettingsNotice takeNotice() { return std::exchange(notice_, SettingsNotice::None); }

protected:
    void setNotice(SettingsNotice notice) { notice_ = notice; }
    const std::map<std::string, SettingsValue>& values() const { return values_; }
    void replaceValues(std::map<std::string, SettingsValue> values);
    /// Grows by one with every change; a store compares it to skip flushes with nothing new.
    std::uint64_t revision() const { return revision_; }

private:
    std::map<std::string, SettingsValue> values_;
    std::uint64_t revision_ = 0;
    SettingsNotice notice_ = SettingsNotice::None;
};

}  // namespace pe
