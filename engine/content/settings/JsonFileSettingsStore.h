#pragma once
// The desktop settings store: one JSON file in the user's data folder that records each
// key's type (blobs as base64):
//   {"format": "pebbleton-settings", "version": 1,
//    "values": {"gold": {"type": "integer", "value": 50},
//               "rateok": {"type": "bool", "value": false},
//               "time_rate": {"type": "data", "value": "AAECAwQFBgc="}}}
// flush() replaces the file atomically (see AtomicFile.h). A file that cannot be read or
// parsed, or that holds a value not of its recorded type, is moved aside to
// "<file>.corrupt-<YYYYmmdd-HHMMSS>" (kept, never deleted), a warning names both paths, and
// the store starts from defaults.
#include <filesystem>

#include "engine/content/SettingsStore.h"
#include "engine/content/settings/AtomicFile.h"

namespace pe {

class JsonFileSettingsStore final : public SettingsStore {
public:
    /// $XDG_DATA_HOME/pebbleton/settings.json when XDG_DATA_HOME is an absolute path, else
    /// ~/.local/share/pebbleton/settings.json.
    static std::filesystem::path defaultPath();

    /// Loads `path` (the default path when empty). A missing file is an empty store; its
    /// folder is made at the first flush.
    explicit JsonFileSettingsStore(std::filesystem::path path = {});

    /// Writes the file when anything changed since the last successful flush.
    bool flush() override;

    const std::filesystem::path& path() const { return path_; }
    /// Where an unreadable file found at load was moved; empty when there was none.
    const std::filesystem::path& corruptFileMovedTo() const { return movedAside_; }

    /// Makes every later flush stop at `stop` as if the process died there (crash tests).
    void simulateCrashInFlush(AtomicWriteStop stop) { crashStop_ = stop; }

private:
    void load();
    void moveAside(const std::string& reason);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::uint64_t savedRevision_ = 0;
    AtomicWriteStop crashStop_ = AtomicWriteStop::Complete;
};

}  // namespace pe
