/*
 * Keeps the settings in memory and in one JSON file that a single store at a time may own. The
 * constructor takes the lock first, then clears leftover temporary files, then loads, because the
 * two later steps depend on knowing who owns the file. parseSettings accepts a file whole or not
 * at all, and serialise writes the form it reads. flush compares the current revision with
 * savedRevision_ to skip needless writes, and leaves the write itself to writeFileAtomically.
 */
#include "engine/content/settings/JsonFileSettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <ctime>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/settings/Base64.h"

namespace pe {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFormat = "pebbleton-settings";
constexpr int kVersion = 1;

// Tries HOME, then the password database, then the current folder; an empty HOME counts as unset.
fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // pw_dir points into buffer, so it is turned into a path before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

struct Parsed {
    std::map<std::string, SettingsValue> values;
    std::string error;  // empty when the file was good
};

// Stops at the first bad entry. load ignores the values as soon as error is set, so entries read
// before the bad one are not used.
Parsed parseSettings(const std::string& text) {
    Parsed out;
    JsonParseResult parsed = parseJson(text);
    if (!parsed.ok()) {
        out.error = "not JSON: " + parsed.error;
        return out;
    }
    const JsonValue& root = parsed.document;
    if (!root.IsObject() || jsonString(root, "format") != kFormat) {
        out.error = "not a settings file";
        return out;
    }
    if (jsonInt(root, "version") != kVersion) {
        out.error = "unknown version";
        return out;
    }
    const JsonValue* values = jsonObject(root, "values");
    if (!values) {
        out.error = "no \"values\" object";
        return out;
    }
    for (auto member = values->MemberBegin(); member != values->MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const JsonValue& entry = member->value;
        const auto type = entry.IsObject() ? jsonString(entry, "type") : std::nullopt;
        const JsonValue* value = nullptr;
        if (entry.IsObject()) {
            const auto found = entry.FindMember("value");
            if (found != entry.MemberEnd()) value = &found->value;
        }
        bool good = type && value;
        // The recorded type and the JSON value must agree: "integer" with 50 is kept as an int,
        // while "integer" with true, or with a number too large for an int, falls to the last
        // branch and makes the file unusable.
        if (good && *type == "integer" && value->IsInt()) {
            out.values[key] = value->GetInt();
        } else if (good && *type == "bool" && value->IsBool()) {
            out.values[key] = value->GetBool();
        } else if (good && *type == "data" && value->IsString()) {
            auto bytes = decodeBase64({value->GetString(), value->GetStringLength()});
            if (bytes) out.values[key] = std::move(*bytes);
            else good = false;
        } else {
            good = false;
        }
        if (!good) {
            out.error = "the value of \"" + key + "\" is not of a known type";
            return out;
        }
    }
    return out;
}

// Walks the map in key order, so the same values give the same text each time. Each type name
// written here must be one parseSettings knows, or the next load would move the file aside.
std::string serialise(const std::map<std::string, SettingsValue>& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("format");
    writer.String(kFormat);
    writer.Key("version");
    writer.Int(kVersion);
    writer.Key("values");
    writer.StartObject();
    for (const auto& [key, value] : values) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        writer.Key("type");
        if (const int* n = std::get_if<int>(&value)) {
            writer.String("integer");
            writer.Key("value");
            writer.Int(*n);
        } else if (const bool* b = std::get_if<bool>(&value)) {
            writer.String("bool");
            writer.Key("value");
            writer.Bool(*b);
        } else {
            const std::string text = encodeBase64(std::get<SettingsData>(value));
            writer.String("data");
            writer.Key("value");
            writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

/// "<file>.corrupt-<local time>", with "-2", "-3"... when that name is taken.
fs::path corruptName(const fs::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;
    fs::path candidate = base;
    std::error_code error;
    // rename replaces an existing target, so a taken name would cost an earlier set-aside file;
    // another one within the same second gets "-2".
    for (int n = 2; fs::exists(candidate, error) || error; ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

fs::path JsonFileSettingsStore::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored: "/data" gives /data/pebbleton/settings.json, while
    // "data" falls back to the home folder.
    const fs::path folder =
        dataHome && *dataHome == '/' ? fs::path(dataHome) : homeFolder() / ".local" / "share";
    return folder / "pebbleton" / "settings.json";
}

JsonFileSettingsStore::JsonFileSettingsStore(fs::path path) : path_(path.empty() ? defaultPath() : std::move(path)) {
    lock();
    // Skipped when another store holds the lock, since a temporary file may then be that store's
    // save in progress.
    if (!inUseElsewhere_) removeUnfinishedSaves();
    load();
}

JsonFileSettingsStore::~JsonFileSettingsStore() {
    if (lockFile_ >= 0) ::close(lockFile_);  // releases the lock
}

// Creates the folder first, because the lock file lives in it. Of the failures, only a lock held
// by another store sets inUseElsewhere_; after the others this store goes on without a lock and
// flush still tries to write.
void JsonFileSettingsStore::lock() {
    std::error_code error;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), error);
    const std::string lockPath = path_.string() + ".lock";
    lockFile_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile_ < 0) {
        // Nowhere to write a lock is nowhere to save either; the flushes will say so.
        logAt(LogLevel::Warning, "settings: cannot open the lock file %s (%s)", lockPath.c_str(), std::strerror(errno));
        return;
    }
    // LOCK_NB makes this return at once instead of waiting for the other store to end. The lock
    // lasts as long as the descriptor is open, so lockFile_ is kept until the destructor.
    if (::flock(lockFile_, LOCK_EX | LOCK_NB) == 0) return;
    const int why = errno;
    ::close(lockFile_);
    lockFile_ = -1;
    if (why != EWOULDBLOCK) {
        logAt(LogLevel::Warning, "settings: cannot lock %s (%s)", lockPath.c_str(), std::strerror(why));
        return;
    }
    inUseElsewhere_ = true;
    setNotice(SettingsNotice::InUse);
    logAt(LogLevel::Warning, "settings: %s is in use by another copy of the game; this one reads it but saves nothing",
          path_.c_str());
}

// Matches names that begin with the file's own name and ".tmp-", the form writeFileAtomically
// gives its temporary files, such as settings.json.tmp-a1B2c3.
void JsonFileSettingsStore::removeUnfinishedSaves() const {
    const std::string prefix = path_.filename().string() + ".tmp-";
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    std::error_code error;
    // Collected first and removed afterwards, so the loop does not change the folder while walking
    // it.
    std::vector<fs::path> unfinished;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0) unfinished.push_back(it->path());
    int removed = 0;
    for (const fs::path& file : unfinished)
        if (fs::remove(file, error)) ++removed;
    if (removed > 0)
        logAt(LogLevel::Info, "settings: removed %d unfinished save%s (%s*) left in %s", removed, removed == 1 ? "" : "s",
              prefix.c_str(), folder.c_str());
}

void JsonFileSettingsStore::load() {
    std::error_code error;
    // Only a clear "not there" counts as fresh; when the check itself fails, the read below is
    // still tried.
    if (!fs::exists(path_, error) && !error) return;  // a fresh install
    const auto text = readWholeFile(path_.string());
    Parsed parsed;
    if (!text) parsed.error = "cannot be read";
    else parsed = parseSettings(*text);
    if (!parsed.error.empty()) {
        if (inUseElsewhere_) {
            // The copy that owns the file decides what becomes of it.
            logAt(LogLevel::Warning, "settings: %s is unusable (%s); starting from defaults", path_.c_str(),
                  parsed.error.c_str());
            return;
        }
        moveAside(parsed.error);
        return;
    }
    replaceValues(std::move(parsed.values));
    // Taken after replaceValues, so the loaded values count as saved and a flush without later
    // changes writes nothing.
    savedRevision_ = revision();
}

void JsonFileSettingsStore::moveAside(const std::string& reason) {
    const fs::path target = corruptName(path_);
    std::error_code error;
    fs::rename(path_, target, error);
    if (error) {
        logAt(LogLevel::Warning, "settings: %s is unusable (%s) and could not be moved to %s (%s); starting from defaults",
              path_.c_str(), reason.c_str(), target.c_str(), error.message().c_str());
        return;
    }
    // Set only once the rename has worked, so corruptFileMovedTo names a file that was really
    // moved.
    movedAside_ = target;
    setNotice(SettingsNotice::SetAside);
    logAt(LogLevel::Warning, "settings: %s is unusable (%s); moved it to %s and started from defaults", path_.c_str(),
          reason.c_str(), target.c_str());
}

bool JsonFileSettingsStore::flush() {
    // With a simulated crash set, the write goes ahead even when nothing changed, so a test
    // reaches the stop.
    if (revision() == savedRevision_ && crashStop_ == AtomicWriteStop::Complete) return true;
    if (inUseElsewhere_) {
        if (!refusalLogged_)
            logAt(LogLevel::Warning, "settings: not saved: %s belongs to another copy of the game", path_.c_str());
        refusalLogged_ = true;
        return false;
    }
    std::error_code error;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), error);
    if (error) {
        logAt(LogLevel::Error, "settings: cannot create the folder %s (%s); settings not saved",
              path_.parent_path().c_str(), error.message().c_str());
        return false;
    }
    // A failed or stopped write leaves savedRevision_ as it was, so the next flush tries again.
    if (!writeFileAtomically(path_, serialise(values()), crashStop_)) return false;
    savedRevision_ = revision();
    return true;
}

}  // namespace pe
