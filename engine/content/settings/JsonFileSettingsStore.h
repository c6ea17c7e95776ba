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
// the store starts from defaults (notice SetAside).
//
// One store at a time owns a file: it holds an exclusive lock (flock) on "<file>.lock" for its
// whole life, and as the only writer removes the temporary files ("<file>.tmp-*") that a save
// cut short left behind. A second store of the same file (another copy of the game) reads the
// file but never writes it (notice InUse): its flushes fail, so the two cannot overwrite each
// other's progress.
#include <filesystem>

#include "engine/content/SettingsStore.h"
#include "engine/content/settings/AtomicFile.h"

namespace pe {

class JsonFileSettingsStore final : public SettingsStore {
public:
    /// $XDG_DATA_HOME/pebbleton/settings.json when XDG_DATA_HOME is an absolute path, else
    /// ~/.local/share/pebbleton/settings.json.
    static std::filesystem::path defaultPath();

    /// Locks and loads `path` (the default path when empty), making its folder when missing.
    /// A missing file is an empty store.
    explicit JsonFileSettingsStore(std::filesystem::path path = {});
    ~JsonFileSettingsStore() override;
    JsonFileSettingsStore(const JsonFileSettingsStore&) = delete;
    JsonFileSettingsStore& operator=(const JsonFileSettingsStore&) = delete;

    /// Writes the file when anything changed since the last successful flush.
    bool flush() override;

    const std::filesystem::path& path() const { return path_; }
    /// Where an unreadable file found at load was moved; empty when there was none.
    const std::filesystem::path& corruptFileMovedTo() const { return movedAside_; }
    /// Whether another store holds the file's lock, so this one never writes.
    bool inUseElsewhere() const { return inUseElsewhere_; }

    /// Makes every later flush stop at `stop` as if the process died there (crash tests).
    void simulateCrashInFlush(AtomicWriteStop stop) { crashStop_ = stop; }

private:
    void lock();
    void removeUnfinishedSaves() const;
    void load();
    void moveAside(const std::string& reason);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::uint64_t savedRevision_ = 0;
    AtomicWriteStop crashStop_ = AtomicWriteStop::Complete;
    int lockFile_ = -1;  // the open "<file>.lock", locked; -1 when no lock could be taken
    bool inUseElsewhere_ = false;
    bool refusalLogged_ = false;
};

}  // namespace pe
