/*
 * Checks the rules of the settings interface on the in-memory store: defaults for absent or
 * mistyped keys, replacing and erasing, key order, and what counts as flushed. The typed getters
 * read the same stored value that getValueForKey() returns, but give the caller's default when its
 * type is not theirs. The last test swaps the shared instance and must put the first one back for
 * whatever runs after it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/content/SettingsStore.h"
#include "engine/content/settings/MemorySettingsStore.h"

namespace pe {
namespace {

TEST(SettingsStoreTest, AbsentKeysReadAsTheCallersDefault) {
    MemorySettingsStore store;
    EXPECT_EQ(store.getIntegerForKey("gold", 50), 50);
    // Without a default from the caller the reads fall back to 0, false and an empty blob.
    EXPECT_EQ(store.getIntegerForKey("gold"), 0);
    EXPECT_TRUE(store.getBoolForKey("bgMusicOn", true));
    EXPECT_FALSE(store.getBoolForKey("rateok"));
    EXPECT_EQ(store.getDataForKey("time_rate", {1, 2}), (SettingsData{1, 2}));
    EXPECT_TRUE(store.getDataForKey("time_rate").empty());
    EXPECT_FALSE(store.hasKey("gold"));
    // The untyped read has no default, so it is the one that shows absence directly.
    EXPECT_FALSE(store.getValueForKey("gold").has_value());
}

TEST(SettingsStoreTest, StoredValuesOverrideDefaults) {
    MemorySettingsStore store;
    // Each stored value differs from the default passed below, so a getter that returned its
    // default would be noticed.
    store.setIntegerForKey("gold", INT_MIN);
    store.setBoolForKey("bgMusicOn", false);
    store.setDataForKey("time_rate", {0, 255, 7});
    EXPECT_EQ(store.getIntegerForKey("gold", 50), INT_MIN);
    EXPECT_FALSE(store.getBoolForKey("bgMusicOn", true));
    EXPECT_EQ(store.getDataForKey("time_rate", {9}), (SettingsData{0, 255, 7}));
    store.setDataForKey("time_rate", {});
    EXPECT_EQ(store.getDataForKey("time_rate", {9}), SettingsData{}) << "an empty blob is a value, not absence";
}

// A key holding one type, read as each other type, gives that read's default.
struct WrongTypeCase {
    const char* name;
    // Holds an int, a bool or a blob; which one it holds decides which reads are skipped in the
    // test.
    SettingsValue stored;
    friend void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsWrongTypeTest : public testing::TestWithParam<WrongTypeCase> {};

TEST_P(SettingsWrongTypeTest, AValueOfAnotherTypeReadsAsTheDefault) {
    MemorySettingsStore store;
    store.setValueForKey("key", GetParam().stored);
    const SettingsValue& stored = GetParam().stored;
    // The read that matches the stored type is left out, as it would rightly return the value and
    // not the default.
    if (!std::holds_alternative<int>(stored)) {
        EXPECT_EQ(store.getIntegerForKey("key", 42), 42);
    }
    if (!std::holds_alternative<bool>(stored)) {
        // Both defaults are tried because a stored 1 converted to bool would agree with true by
        // chance, and a stored 0 with false.
        EXPECT_TRUE(store.getBoolForKey("key", true));
        EXPECT_FALSE(store.getBoolForKey("key", false));
    }
    if (!std::holds_alternative<SettingsData>(stored)) {
        EXPECT_EQ(store.getDataForKey("key", {4, 2}), (SettingsData{4, 2}));
    }
    // The mistyped reads must leave the stored value and its type as they were.
    EXPECT_EQ(store.getValueForKey("key"), stored);
}

// Zero, false and the empty blob are included because a loose conversion would treat them as the
// same thing.
INSTANTIATE_TEST_SUITE_P(Types, SettingsWrongTypeTest,
                         testing::Values(WrongTypeCase{"Integer", 1}, WrongTypeCase{"Zero", 0},
                                         WrongTypeCase{"Bool", true}, WrongTypeCase{"False", false},
                                         WrongTypeCase{"Data", SettingsData{1}}, WrongTypeCase{"EmptyData", SettingsData{}}));

TEST(SettingsStoreTest, ASetReplacesTheTypeAndEraseRemovesTheKey) {
    MemorySettingsStore store;
    store.setIntegerForKey("x", 3);
    store.setBoolForKey("x", true);
    // The key now holds a bool, so the integer read gives neither the old 3 nor a converted 1.
    EXPECT_EQ(store.getIntegerForKey("x", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("x"));
    store.erase("x");
    // Erasing an absent key is allowed and changes nothing.
    store.erase("never-there");
    EXPECT_FALSE(store.hasKey("x"));
    EXPECT_TRUE(store.keys().empty());
}

TEST(SettingsStoreTest, KeysAreListedInAscendingOrder) {
    MemorySettingsStore store;
    for (const char* key : {"star10", "B0", "star2", "", "gold"}) store.setIntegerForKey(key, 1);
    // Keys compare as plain text, byte by byte: the empty key comes first, capitals before small
    // letters, and star10 before star2 because '1' is less than '2'.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"", "B0", "gold", "star10", "star2"}));
}

TEST(MemorySettingsStoreTest, FlushKeepsWhatARestartWouldFind) {
    // Values given to the constructor count as already saved, as if loaded from an earlier run.
    MemorySettingsStore store({{"gold", 50}});
    EXPECT_FALSE(store.hasUnflushedChanges());
    EXPECT_EQ(store.getIntegerForKey("gold"), 50);
    store.setIntegerForKey("gold", 75);
    EXPECT_TRUE(store.hasUnflushedChanges());
    // flushedValues() still shows 50 because a set changes only the live values until flush().
    EXPECT_EQ(std::get<int>(store.flushedValues().at("gold")), 50);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1);
    EXPECT_FALSE(store.hasUnflushedChanges());
    EXPECT_EQ(std::get<int>(store.flushedValues().at("gold")), 75);
    store.erase("gold");
    // Removing a key is a change to be saved just like setting one.
    EXPECT_TRUE(store.hasUnflushedChanges());
}

TEST(SettingsStoreInstanceTest, DefaultsToAMemoryStoreAndSwapsInstances) {
    SettingsStore& initial = SettingsStore::getInstance();
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(&initial), nullptr);
    auto mine = std::make_unique<MemorySettingsStore>();
    // Taken before the move, which leaves mine empty. The pointer stays good because the instance,
    // and later mineBack, owns the store.
    SettingsStore* installed = mine.get();
    auto previous = SettingsStore::setInstance(std::move(mine));
    // setInstance() hands the old store back to the caller, so initial remains a valid reference
    // while previous lives.
    EXPECT_EQ(previous.get(), &initial);
    SettingsStore::getInstance().setIntegerForKey("gold", 5);
    EXPECT_EQ(installed->getIntegerForKey("gold"), 5);

    auto mineBack = SettingsStore::setInstance(nullptr);
    EXPECT_EQ(mineBack.get(), installed);
    EXPECT_TRUE(SettingsStore::getInstance().keys().empty()) << "null installs a fresh store";
    // Puts the first store back, so values set here don't leak into other tests. The fresh store
    // is returned and destroyed at once.
    SettingsStore::setInstance(std::move(previous));
}

}  // namespace
}  // namespace pe
