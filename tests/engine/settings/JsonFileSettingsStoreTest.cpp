/*
 * Exercises the settings store against real files: saving and reloading, interrupted or refused
 * saves, corrupt files, sharing a file between two stores, and the default path. A store loads its
 * file when constructed and writes it again in flush(), so most tests change one store, flush it
 * and look at the result through another. The first store on a file owns it until destroyed, and a
 * later one can read but not save. This is why many tests end a store's block before opening the
 * next one.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "tests/support/ScopedEnv.h"

namespace pe {
namespace {

namespace fs = std::filesystem;

using testsupport::ScopedEnv;

// Gives each test a temporary folder of its own, so leftovers and locks from one test can't reach
// another.
class JsonFileSettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in this buffer with the name it picked, so the string must
        // be writable and folder_ can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "pe-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / "settings.json";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before a store opens it. Binary mode keeps the bytes as given.
    void write(const fs::path& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    // The placeholder text keeps an absent file distinct from an empty one in comparisons.
    std::string read(const fs::path& path) const { return readWholeFile(path.string()).value_or("<missing>"); }

    /// Every file in the folder whose name starts with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(JsonFileSettingsStoreTest, EveryTypeSurvivesFlushAndReload) {
    SettingsData allBytes(256);
    for (int i = 0; i < 256; ++i) allBytes[i] = static_cast<std::uint8_t>(i);
    // Covers the limits of int, keys that need escaping in JSON or are empty, and blobs of 0, 1,
    // 2, 8 and 256 bytes. In base64 a blob of one byte ends in two padding signs and a blob of two
    // bytes in one, so both paddings are read back.
    const std::map<std::string, SettingsValue> values = {
        {"gold", 50},           {"min", INT_MIN},     {"max", INT_MAX},        {"zero", 0},
        {"rateok", true},       {"off", false},       {"time_rate", SettingsData{1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty", SettingsData{}}, {"one", SettingsData{0xFF}}, {"two", SettingsData{0, 0}},
        {"bytes", allBytes},    {"", 1},              {"quote\"and\\slash é", 2},
    };
    {
        // The block destroys this store before the reload, so the second store opens a file nobody
        // holds.
        JsonFileSettingsStore store(file_);
        for (const auto& [key, value] : values) store.setValueForKey(key, value);
        ASSERT_TRUE(store.flush());
    }
    JsonFileSettingsStore reloaded(file_);
    EXPECT_TRUE(reloaded.corruptFileMovedTo().empty());
    // Equal counts rule out extra keys, which the loop below would not notice.
    ASSERT_EQ(reloaded.keys().size(), values.size());
    for (const auto& [key, value] : values) EXPECT_EQ(reloaded.getValueForKey(key), value) << "key " << key;
}

TEST_F(JsonFileSettingsStoreTest, TheFileRecordsEachKeysType) {
    JsonFileSettingsStore store(file_);
    store.setIntegerForKey("gold", 7);
    store.setBoolForKey("rateok", true);
    store.setDataForKey("time_rate", {'h', 'i'});
    ASSERT_TRUE(store.flush());
    const JsonParseResult parsed = parseJson(read(file_));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const JsonValue* values = jsonObject(parsed.document, "values");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(jsonString((*values)["gold"], "type"), "integer");
    EXPECT_EQ(jsonInt((*values)["gold"], "value"), 7);
    EXPECT_EQ(jsonString((*values)["rateok"], "type"), "bool");
    EXPECT_EQ(jsonString((*values)["time_rate"], "type"), "data");
    // The bytes of "hi" are 0x68 and 0x69. Cut into groups of six bits they give 26, 6 and 36,
    // which are a, G and k, and one padding sign fills the group of four.
    EXPECT_EQ(jsonString((*values)["time_rate"], "value"), "aGk=");
}

TEST_F(JsonFileSettingsStoreTest, AMissingFileIsAFreshStoreAndFlushMakesItsFolders) {
    const fs::path deep = folder_ / "a" / "b" / "settings.json";
    // The capture starts before the store, so a complaint about the absent file while loading
    // would be caught.
    LogCapture capture;
    JsonFileSettingsStore store(deep);
    EXPECT_TRUE(store.keys().empty());
    EXPECT_TRUE(capture.lines().empty());
    store.setIntegerForKey("toplevel", 2);
    ASSERT_TRUE(store.flush());
    // The first store is still alive here, so this one doesn't own the file, but reading works all
    // the same.
    EXPECT_EQ(JsonFileSettingsStore(deep).getIntegerForKey("toplevel"), 2);
}

TEST_F(JsonFileSettingsStoreTest, ErasedKeysStayErasedAfterReload) {
    {
        JsonFileSettingsStore store(file_);
        store.setIntegerForKey("a", 1);
        store.setIntegerForKey("b", 2);
        // Flushing both keys first puts "a" on disk, so the second flush has to take it out of an
        // existing file.
        store.flush();
        store.erase("a");
        store.flush();
    }
    EXPECT_EQ(JsonFileSettingsStore(file_).keys(), std::vector<std::string>{"b"});
}

TEST_F(JsonFileSettingsStoreTest, AFlushWithNothingNewLeavesTheFileAlone) {
    JsonFileSettingsStore store(file_);
    store.setIntegerForKey("gold", 1);
    ASSERT_TRUE(store.flush());
    // The inode tells a skipped save from one that rewrote the same content, which comparing the
    // text could not.
    const auto inode = [&] {
        struct stat info {};
        stat(file_.c_str(), &info);
        return info.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(inode(), before);
    store.setIntegerForKey("gold", 2);
    ASSERT_TRUE(store.flush());
    // The new file exists beside the old one until the rename, so the two can't share an inode
    // number.
    EXPECT_NE(inode(), before) << "a change is written through a new file renamed over the old one";
}

TEST_F(JsonFileSettingsStoreTest, AFlushThatCannotWriteReportsItAndKeepsTheValues) {
    // A plain file in place of the parent folder makes creating the path fail for any user,
    // including root, whom missing write permission would not stop.
    write(folder_ / "blocker", "a file where a folder should be");
    const fs::path impossible = folder_ / "blocker" / "settings.json";
    JsonFileSettingsStore store(impossible);
    store.setIntegerForKey("gold", 9);
    // Started after the store is built, so only what flush() logs is counted.
    LogCapture capture;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains((folder_ / "blocker").string()));
    EXPECT_EQ(store.getIntegerForKey("gold"), 9);
}

// An interrupted flush, wherever it stops, leaves the previous file in place and loadable.
struct FlushStop {
    const char* name;
    AtomicWriteStop stop;
    // GoogleTest finds this through the argument's type and prints the name in place of the raw
    // bytes.
    friend void PrintTo(const FlushStop& c, std::ostream* os) { *os << c.name; }
};

// Adds the stopping point as a parameter to the temporary folder and helpers of the base fixture.
class InterruptedFlushTest : public JsonFileSettingsStoreTest, public testing::WithParamInterface<FlushStop> {};

TEST_P(InterruptedFlushTest, LeavesThePreviousFileIntactAndLoadable) {
    {
        JsonFileSettingsStore store(file_);
        store.setIntegerForKey("gold", 50);
        store.setDataForKey("time_rate", {1, 2, 3});
        ASSERT_TRUE(store.flush());
    }
    // The bytes are kept, not just the values, so even a harmless rewrite of the file would show.
    const std::string before = read(file_);
    {
        // This second store changes an existing key and adds a new one, so a leak of either into
        // the saved file can be told apart below. Leaving the block gives up the file, which lets
        // the next store own it and clear the leftover.
        JsonFileSettingsStore store(file_);
        store.setIntegerForKey("gold", 999);
        store.setBoolForKey("rateok", true);
        store.simulateCrashInFlush(GetParam().stop);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(read(file_), before);
    EXPECT_EQ(filesStartingWith("settings.json.tmp").size(), 1u) << "the crash leaves its temporary file";

    // The capture must be in place before the store is built, because the clearing happens in the
    // constructor.
    LogCapture capture;
    JsonFileSettingsStore reloaded(file_);
    // The next start clears the leftover away, saying so.
    EXPECT_TRUE(filesStartingWith("settings.json.tmp").empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("removed 1 unfinished save"));
    EXPECT_EQ(reloaded.getIntegerForKey("gold"), 50);
    EXPECT_EQ(reloaded.getDataForKey("time_rate"), (SettingsData{1, 2, 3}));
    // rateok was set only in the interrupted save.
    EXPECT_FALSE(reloaded.hasKey("rateok"));

    // The leftover does not get in the way of the next save.
    reloaded.setIntegerForKey("gold", 51);
    ASSERT_TRUE(reloaded.flush());
    EXPECT_EQ(JsonFileSettingsStore(file_).getIntegerForKey("gold"), 51);
}

// At both stops the rename has not happened, so the same expectations hold for the two cases.
INSTANTIATE_TEST_SUITE_P(Stops, InterruptedFlushTest,
                         testing::Values(FlushStop{"HalfWritten", AtomicWriteStop::HalfWritten},
                                         FlushStop{"BeforeRename", AtomicWriteStop::BeforeRename}));

// A process killed while it saves over and over must leave a complete file of one of its
// saves: every key of a save holds that save's number.
TEST_F(JsonFileSettingsStoreTest, AProcessKilledWhileSavingLeavesAWholeFile) {
    // The child sends one byte through this pipe after each finished flush, which lets the parent
    // count saves without touching the file.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit or the kill. Returning from here would run the fixture's
    // TearDown and the remaining tests a second time in the child, and delete the folder under the
    // parent.
    if (child == 0) {
        close(ready[0]);
        JsonFileSettingsStore store(file_);
        for (int save = 1;; ++save) {
            for (int key = 0; key < 50; ++key) store.setIntegerForKey("k" + std::to_string(key), save);
            // The blob's length follows the save number, so the file's size keeps changing and the
            // length can be checked against k0: save 40 has 40 bytes, save 500 has none.
            store.setDataForKey("blob", SettingsData(static_cast<std::size_t>(save % 500), static_cast<std::uint8_t>(save)));
            if (!store.flush()) _exit(2);
            const char saved = 1;
            if (::write(ready[1], &saved, 1) != 1) _exit(3);
        }
    }
    // With the parent's copy of the write end closed, a child that dies early makes read() return
    // 0 and the test fails. With it open, the read would wait for ever.
    close(ready[1]);
    char byte;
    for (int saves = 0; saves < 40; ++saves) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // SIGKILL can't be caught, so the child gets no chance to finish or tidy up its save.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, since until then it may still hold the file or be
    // writing it.
    waitpid(child, &status, 0);
    close(ready[0]);
    // A child that gave up by itself exits with 2 or 3 and is not signalled, so it fails here
    // instead of passing as a kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture capture;
    JsonFileSettingsStore survivor(file_);
    // The message is built only when the check fails, so front() is not called on an empty log in
    // a passing run.
    EXPECT_TRUE(survivor.corruptFileMovedTo().empty()) << capture.lines().front();
    const int save = survivor.getIntegerForKey("k0");
    // At least 40, not exactly: the child goes on saving between the last byte read and the kill.
    EXPECT_GE(save, 40);
    for (int key = 0; key < 50; ++key) EXPECT_EQ(survivor.getIntegerForKey("k" + std::to_string(key)), save);
    EXPECT_EQ(survivor.getDataForKey("blob").size(), static_cast<std::size_t>(save % 500));
}

// One file content that the store must refuse to load, with the name shown for the case.
struct CorruptCase {
    const char* name;
    std::string content;
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class CorruptSettingsTest : public JsonFileSettingsStoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsTest, IsMovedAsideAndKeptAndTheStoreStartsFromDefaults) {
    // Written before the store exists, because the file is judged while the store is constructed.
    write(file_, GetParam().content);
    LogCapture capture;
    JsonFileSettingsStore store(file_);
    EXPECT_TRUE(store.keys().empty());
    EXPECT_EQ(store.getIntegerForKey("gold", 50), 50);

    const fs::path aside = store.corruptFileMovedTo();
    ASSERT_FALSE(aside.empty());
    // The player is told once.
    EXPECT_EQ(store.takeNotice(), SettingsNotice::SetAside);
    // Taking the notice clears it, so the second call has nothing left to report.
    EXPECT_EQ(store.takeNotice(), SettingsNotice::None);
    EXPECT_EQ(aside.parent_path(), folder_);
    EXPECT_EQ(aside.filename().string().rfind("settings.json.corrupt-", 0), 0u) << aside;
    EXPECT_EQ(read(aside), GetParam().content);
    // The file is moved, not copied, which leaves the path free for the next save.
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_EQ(capture.lines().size(), 1u);
    // The one log line has to name both the old path and the new one, so the player's data can be
    // found again.
    EXPECT_TRUE(capture.contains(file_.string()));
    EXPECT_TRUE(capture.contains(aside.string()));

    // Saving afterwards makes a good file and keeps the corrupt one.
    store.setIntegerForKey("gold", 60);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(JsonFileSettingsStore(file_).getIntegerForKey("gold"), 60);
    EXPECT_EQ(read(aside), GetParam().content);
}

// The cases run from text that is not JSON, through a wrong root, format or version, to a single
// bad entry, which is enough to refuse the whole file. 4294967296 is 2 to the power 32 and would
// become 0 if cut to 32 bits. "AQ=" has three characters where base64 needs groups of four.
INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptSettingsTest,
    testing::Values(
        CorruptCase{"Empty", ""}, CorruptCase{"Truncated", "{\"format\": \"pebbleton-settings\", \"vers"},
        CorruptCase{"NotJson", "gold=50"}, CorruptCase{"Binary", "\x01\x02\xff\xfe"},
        CorruptCase{"ArrayRoot", "[1, 2]"}, CorruptCase{"OtherFormat", R"({"gold": 50})"},
        CorruptCase{"UnknownVersion", R"({"format": "pebbleton-settings", "version": 2, "values": {}})"},
        CorruptCase{"NoValues", R"({"format": "pebbleton-settings", "version": 1})"},
        CorruptCase{"IntegerAsText",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": {"type": "integer", "value": "50"}}})"},
        CorruptCase{"IntegerWithFraction",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": {"type": "integer", "value": 1.5}}})"},
        CorruptCase{"IntegerTooLarge",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": {"type": "integer", "value": 4294967296}}})"},
        CorruptCase{"BoolAsNumber",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"rateok": {"type": "bool", "value": 1}}})"},
        CorruptCase{"BadBase64",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"t": {"type": "data", "value": "AQ="}}})"},
        CorruptCase{"UnknownType",
                    R"({"format": "pebbleton-settings", "version": 1, "values": {"v": {"type": "float", "value": 0.5}}})"},
        CorruptCase{"EntryNotAnObject", R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": 50}})"},
        CorruptCase{"MissingValue", R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": {"type": "integer"}}})"},
        // Deep enough to overflow the stack of a recursive reader.
        CorruptCase{"NestedTwoHundredThousandDeep", std::string(200000, '[')}));

TEST_F(JsonFileSettingsStoreTest, UnfinishedSavesAreRemovedAtStartAndNothingElse) {
    {
        // Goes out of scope before the leftovers are written, so the next store owns the file and
        // does the clearing.
        JsonFileSettingsStore store(file_);
        store.setIntegerForKey("gold", 70);
        ASSERT_TRUE(store.flush());
    }
    // Saves cut short before their rename, and files that only look alike.
    for (const char* name : {"settings.json.tmp-a1B2c3", "settings.json.tmp-XXXXXX", "settings.json.corrupt-20260101-000000",
                             "other.json.tmp-a1B2c3", "settings.json.tmp"})
        write(folder_ / name, "{\"format\": \"pebbleton-settings\", \"vers");

    JsonFileSettingsStore store(file_);
    EXPECT_EQ(store.getIntegerForKey("gold"), 70);
    // The dash belongs to the pattern: settings.json.tmp without it is one of the files that must
    // stay.
    EXPECT_TRUE(filesStartingWith("settings.json.tmp-").empty());
    for (const char* kept : {"settings.json.corrupt-20260101-000000", "other.json.tmp-a1B2c3", "settings.json.tmp"})
        EXPECT_TRUE(fs::exists(folder_ / kept)) << kept;
    // Clearing leftovers is no matter for the player, so no notice is raised.
    EXPECT_EQ(store.takeNotice(), SettingsNotice::None);
}

TEST_F(JsonFileSettingsStoreTest, ASecondCopyReadsTheProfileButNeverWritesIt) {
    // Held by pointer so that the test can end the owner halfway through with reset().
    auto owner = std::make_unique<JsonFileSettingsStore>(file_);
    owner->setIntegerForKey("gold", 10);
    ASSERT_TRUE(owner->flush());
    EXPECT_FALSE(owner->inUseElsewhere());
    // Written after the owner has started, since the owner would have cleared it away at its own
    // start.
    write(folder_ / "settings.json.tmp-Qw3rTy", "a save under way");

    // Another process: it sees the lock and says so.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Keeps the child's log lines out of the test output.
        const LogCapture quiet;
        JsonFileSettingsStore other(file_);
        // Failed expectations in the child would not reach the parent, so both checks travel in
        // the exit status.
        _exit(other.inUseElsewhere() && other.getIntegerForKey("gold") == 10 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    {
        LogCapture capture;
        // A second store in the same process must see the lock too. A POSIX record lock taken with
        // fcntl would not show this, because such locks belong to the process and don't conflict
        // within it.
        JsonFileSettingsStore second(file_);
        EXPECT_TRUE(second.inUseElsewhere());
        EXPECT_TRUE(capture.contains("in use by another copy of the game"));
        EXPECT_EQ(second.takeNotice(), SettingsNotice::InUse);
        EXPECT_EQ(second.getIntegerForKey("gold"), 10);
        // The owner's save under way is left alone, and nothing the second copy does is saved.
        EXPECT_TRUE(fs::exists(folder_ / "settings.json.tmp-Qw3rTy"));
        second.setIntegerForKey("gold", 99);
        EXPECT_FALSE(second.flush());
    }
    // Read from disk by a fresh store: the 99 stayed in the second copy's memory.
    EXPECT_EQ(JsonFileSettingsStore(file_).getIntegerForKey("gold"), 10);

    // Once the owner has gone, the next copy owns the file.
    owner.reset();
    JsonFileSettingsStore next(file_);
    EXPECT_FALSE(next.inUseElsewhere());
    EXPECT_EQ(next.takeNotice(), SettingsNotice::None);
    next.setIntegerForKey("gold", 11);
    EXPECT_TRUE(next.flush());
}

TEST_F(JsonFileSettingsStoreTest, SavingKeepsTheFilesPermissions) {
    {
        JsonFileSettingsStore store(file_);
        store.setIntegerForKey("gold", 1);
        ASSERT_TRUE(store.flush());
    }
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);  // a new profile is the player's alone
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);

    JsonFileSettingsStore store(file_);
    // The value has to differ from the saved one, or flush() would skip the write and the mode
    // would survive without being carried over.
    store.setIntegerForKey("gold", 2);
    ASSERT_TRUE(store.flush());
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // 0640 differs from the 0600 of a new file, so it can only have come from the file being
    // replaced.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(JsonFileSettingsStoreTest, CorruptFilesFoundTwiceInOneSecondAreBothKept) {
    write(file_, "first");
    // The temporary store ends with this statement and gives up the file, so the next one can move
    // its own corrupt file. The path is copied out before that.
    const fs::path firstAside = JsonFileSettingsStore(file_).corruptFileMovedTo();
    write(file_, "second");
    const fs::path secondAside = JsonFileSettingsStore(file_).corruptFileMovedTo();
    ASSERT_FALSE(firstAside.empty());
    ASSERT_FALSE(secondAside.empty());
    // The starts follow each other at once, so a name made from the time in whole seconds would
    // most likely repeat and the second file could replace the first.
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(read(firstAside), "first");
    EXPECT_EQ(read(secondAside), "second");
}

// One value of XDG_DATA_HOME and the path that must come of it while HOME is /home/player.
struct DefaultPathCase {
    const char* name;
    const char* dataHome;  // null: unset
    const char* expected;
    friend void PrintTo(const DefaultPathCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsDefaultPathTest : public testing::TestWithParam<DefaultPathCase> {};

TEST_P(SettingsDefaultPathTest, FollowsTheXdgDataFolder) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv dataHome("XDG_DATA_HOME", GetParam().dataHome);
    EXPECT_EQ(JsonFileSettingsStore::defaultPath(), fs::path(GetParam().expected));
}

// Only an absolute XDG_DATA_HOME counts. An empty or relative one is treated like an unset one and
// falls back to .local/share under HOME.
INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsDefaultPathTest,
    testing::Values(DefaultPathCase{"Set", "/data/xdg", "/data/xdg/pebbleton/settings.json"},
                    DefaultPathCase{"Unset", nullptr, "/home/player/.local/share/pebbleton/settings.json"},
                    DefaultPathCase{"Empty", "", "/home/player/.local/share/pebbleton/settings.json"},
                    DefaultPathCase{"Relative", "data", "/home/player/.local/share/pebbleton/settings.json"}));

TEST_F(JsonFileSettingsStoreTest, WithoutAPathTheStoreUsesTheDataFolder) {
    // Set before the store is built, and pointing into the test's folder so that the player's real
    // profile is not touched.
    ScopedEnv dataHome("XDG_DATA_HOME", folder_.c_str());
    JsonFileSettingsStore store;
    EXPECT_EQ(store.path(), folder_ / "pebbleton" / "settings.json");
    // Gives flush() something to save, as an unchanged store writes nothing.
    store.setBoolForKey("bgMusicOn", false);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fs::is_regular_file(folder_ / "pebbleton" / "settings.json"));
}

}  // namespace
}  // namespace pe
