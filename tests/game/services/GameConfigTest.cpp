/*
 * Checks the player profile by running GameConfig over a settings store and a clock that the tests
 * control. Most tests fill a memory store, let the first profile() call build a profile from it,
 * change something, and then compare both the profile's answer and what the store has flushed.
 * GameConfig and SettingsStore are process-wide instances, so the profile must be destroyed before
 * a new store is installed, or it would go on answering from its old cached values. The last two
 * tests use a real JSON file to cover a restart and a damaged file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "engine/content/settings/MemorySettingsStore.h"
#include "game/services/GameConfig.h"

namespace {

using pe::SettingsData;
using pe::SettingsValue;
using Values = std::map<std::string, SettingsValue>;

constexpr std::int64_t kDay = 86400;
// 2024-06-01 12:00:00 UTC: an arbitrary, fixed "now".
constexpr std::int64_t kStartTime = 1717243200;

// The clock installed by SetUp() reads this at each call, so assigning it moves time for the
// profile at once. SetUp() resets it, so no test inherits another's time.
std::int64_t fakeNow = kStartTime;

// Builds the stored form of a time: the eight raw bytes of the integer in the machine's own order,
// as setRateAbsDays() writes it.
SettingsData bytesOf(std::int64_t time) {
    SettingsData bytes(sizeof time);
    std::memcpy(bytes.data(), &time, sizeof time);
    return bytes;
}

// Gives each test an empty memory store, a fixed clock and no existing profile. The profile is
// built lazily, so a test may call useStore() again with its own values before it first reads.
class GameConfigTest : public testing::Test {
protected:
    void SetUp() override {
        fakeNow = kStartTime;
        // The lambda captures nothing, since `fakeNow` is a namespace variable, and so converts to
        // a plain function pointer.
        GameConfig::setClock([] { return fakeNow; });
        useStore({});
    }
    void TearDown() override {
        // The profile goes first, while its clock and store are still in place.
        GameConfig::destroyInstance();
        GameConfig::setClock(nullptr);
        pe::SettingsStore::setInstance(nullptr);
    }

    /// A store holding `values` as if a previous run had flushed them, and a profile read from it.
    void useStore(Values values) {
        // Forces the next profile() call to read the new store instead of returning values cached
        // from the old one.
        GameConfig::destroyInstance();
        auto fresh = std::make_unique<pe::MemorySettingsStore>(std::move(values));
        // Taken before the move, because SettingsStore becomes the owner. The pointer is good only
        // until another store is installed.
        store = fresh.get();
        pe::SettingsStore::setInstance(std::move(fresh));
    }
    // Looks the instance up each time instead of keeping a reference, so it stays correct after
    // useStore() has destroyed the previous profile.
    GameConfig& profile() { return *GameConfig::getInstance(); }
    /// What a restart right now would find under `key`.
    std::optional<SettingsValue> flushed(const std::string& key) const {
        const auto found = store->flushedValues().find(key);
        if (found == store->flushedValues().end()) return std::nullopt;
        return found->second;
    }

    pe::MemorySettingsStore* store = nullptr;
};

TEST_F(GameConfigTest, AFreshInstallStartsAtLevelOneWithFiftyCoinsAndThreeOfEachBooster) {
    EXPECT_EQ(profile().getTopLevel(), 1);
    EXPECT_EQ(profile().getGold(), 50);
    for (BoosterType type : {BoosterType::Hammer, BoosterType::CrossBomb, BoosterType::RainbowBomb}) {
        EXPECT_EQ(profile().getBoosterTotal(type), 3);
    }
    EXPECT_EQ(profile().getLevelStar(1), 0);
    EXPECT_EQ(profile().getLevelMaxScore(1), 0);
    EXPECT_FALSE(profile().isRateClickOk());
    // With no request on record the answer is a full week, which makes the first rating request
    // due as soon as the level allows it.
    EXPECT_EQ(profile().getLastRateAbsDays(), 7);
    EXPECT_EQ(profile().getAdsNextAvailableTime(0), 0);
    EXPECT_TRUE(store->keys().empty()) << "reading the profile writes nothing";
}

// Gold and boosters treat negative values differently: -5 gold stays a debt, while a stock of -2
// becomes 0.
TEST_F(GameConfigTest, TheCachedValuesAreReadOnceFromTheStore) {
    useStore({{"toplevel", 12}, {"gold", -5}, {"B0", -2}, {"B1", 0}, {"B2", 7}});
    EXPECT_EQ(profile().getTopLevel(), 12);
    EXPECT_EQ(profile().getGold(), -5) << "a negative balance is kept";
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::Hammer), 0) << "a negative stock loads as 0";
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::CrossBomb), 0);
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::RainbowBomb), 7);
    // Changes the store behind the profile's back; an answer of 999 would mean that the getter had
    // gone back to the store.
    store->setIntegerForKey("gold", 999);
    EXPECT_EQ(profile().getGold(), -5) << "later reads come from memory";
}

TEST_F(GameConfigTest, StoredValuesOfAnotherTypeLoadAsTheDefaults) {
    // Each value has the wrong type for its key. No conversion takes place: `true` does not become
    // one star, and the integer 1 does not count as having rated.
    useStore({{"toplevel", true}, {"gold", SettingsData{1, 2}}, {"B1", false}, {"star4", true}, {"rateok", 1}});
    EXPECT_EQ(profile().getTopLevel(), 1);
    EXPECT_EQ(profile().getGold(), 50);
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::CrossBomb), 3);
    EXPECT_EQ(profile().getLevelStar(4), 0);
    EXPECT_FALSE(profile().isRateClickOk());
}

// Each change is written through and flushed before the setter returns.
struct WriteCase {
    // `change` is applied to a fresh profile, after which `key` must hold `written` among the
    // flushed values. The type counts as well as the number.
    const char* name;
    std::function<void(GameConfig&)> change;
    const char* key;
    SettingsValue written;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class GameConfigWriteTest : public GameConfigTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(GameConfigWriteTest, IsFlushedAtOnce) {
    // Only these two stocks are stored. Cases on other keys start from the defaults: 50 gold, top
    // level 1 and three of booster B1.
    useStore({{"B0", 2}, {"B2", 1}});
    GetParam().change(profile());
    // A key that was never flushed gives an empty optional, which equals no value, so a missing
    // write fails too.
    EXPECT_EQ(flushed(GetParam().key), GetParam().written);
    EXPECT_FALSE(store->hasUnflushedChanges());
}

// Worked from the starting values: 2 - 5 hammers would be -3 and stops at 0, whereas 50 - 60 gold
// is kept as -10. Adding INT_MAX to 50 would overflow an int, so the balance stays at INT_MAX.
// Stars are limited to 0..3 before they are written, but scores are stored as given. The video
// time is stored as an int, unlike the rating time, which is stored as bytes.
INSTANTIATE_TEST_SUITE_P(
    Setters, GameConfigWriteTest,
    testing::Values(
        WriteCase{"BoosterSpendBelowZeroStopsAtZero",
                  [](GameConfig& p) { p.changeBoosterTotal(BoosterType::Hammer, -5); }, "B0", 0},
        WriteCase{"BoosterBought", [](GameConfig& p) { p.changeBoosterTotal(BoosterType::RainbowBomb, 3); }, "B2", 4},
        WriteCase{"BoosterOfAFreshInstall", [](GameConfig& p) { p.changeBoosterTotal(BoosterType::CrossBomb, -1); },
                  "B1", 2},
        WriteCase{"GoldSpentPastZero", [](GameConfig& p) { p.changeGold(-60); }, "gold", -10},
        WriteCase{"GoldEarned", [](GameConfig& p) { p.changeGold(25); }, "gold", 75},
        WriteCase{"GoldSaturatesInsteadOfOverflowing", [](GameConfig& p) { p.changeGold(INT_MAX); }, "gold",
                  INT_MAX},
        WriteCase{"TopLevel", [](GameConfig& p) { p.incTopLevel(); }, "toplevel", 2},
        WriteCase{"StarsAboveThree", [](GameConfig& p) { p.setLevelStar(4, 5); }, "star4", 3},
        WriteCase{"StarsBelowZero", [](GameConfig& p) { p.setLevelStar(4, -1); }, "star4", 0},
        WriteCase{"Stars", [](GameConfig& p) { p.setLevelStar(1999, 2); }, "star1999", 2},
        WriteCase{"ScoreAsGiven", [](GameConfig& p) { p.setLevelMaxScore(17, 123456); }, "score17", 123456},
        WriteCase{"RateButton", [](GameConfig& p) { p.clickRateOk(); }, "rateok", true},
        WriteCase{"RateRequestTime", [](GameConfig& p) { p.setRateAbsDays(); }, "time_rate", bytesOf(kStartTime)},
        WriteCase{"VideoTime", [](GameConfig& p) { p.setAdsClickTime(1); }, "Ad1", int(kStartTime)}));

// Complements the write cases: the getters must follow a change without a new profile being built.
// From the default balance, 50 - 7 gives 43.
TEST_F(GameConfigTest, ChangesUpdateTheCachedValues) {
    useStore({{"B0", 2}});
    profile().changeBoosterTotal(BoosterType::Hammer, -5);
    profile().changeGold(-7);
    profile().incTopLevel();
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::Hammer), 0);
    EXPECT_EQ(profile().getGold(), 43);
    EXPECT_EQ(profile().getTopLevel(), 2);
}

// The limit applies on reading as well as on writing, so a store that already holds 9 or -2 stars
// still yields 3 and 0.
TEST_F(GameConfigTest, StoredStarsOutsideTheRangeReadClamped) {
    useStore({{"star3", 9}, {"star4", -2}});
    EXPECT_EQ(profile().getLevelStar(3), 3);
    EXPECT_EQ(profile().getLevelStar(4), 0);
}

// The first group is the state before the win, the second the arguments of onLevelPass(), and the
// third the state expected afterwards. The stored score and stars belong to `level`, not to
// `topLevel`.
struct LevelPassCase {
    const char* name;
    int topLevel;
    int storedScore;  // of the level won; 0 stores nothing
    int storedStars;
    int level, score, stars;
    int expectedTopLevel, expectedScore, expectedStars;
    friend void PrintTo(const LevelPassCase& c, std::ostream* os) { *os << c.name; }
};

class GameConfigLevelPassTest : public GameConfigTest, public testing::WithParamInterface<LevelPassCase> {};

TEST_P(GameConfigLevelPassTest, UnlocksOnlyFromTheTopLevelAndNeverLowersARecord) {
    const LevelPassCase& c = GetParam();
    Values values{{"toplevel", c.topLevel}};
    // A zero leaves the key out altogether, so the case starts from a level with no record.
    if (c.storedScore) values[GameConfig::scoreKey(c.level)] = c.storedScore;
    if (c.storedStars) values[GameConfig::starKey(c.level)] = c.storedStars;
    useStore(values);
    profile().onLevelPass(c.level, c.score, c.stars);
    EXPECT_EQ(profile().getTopLevel(), c.expectedTopLevel);
    EXPECT_EQ(profile().getLevelMaxScore(c.level), c.expectedScore);
    EXPECT_EQ(profile().getLevelStar(c.level), c.expectedStars);
    EXPECT_FALSE(store->hasUnflushedChanges());
    // Also holds when nothing was unlocked, because the values given to useStore() count as
    // already flushed.
    EXPECT_EQ(flushed("toplevel"), SettingsValue(c.expectedTopLevel));
}

// The top level rises only when the level won equals it: winning 5 at top 5 gives 6, while winning
// 3 or 9 leaves 5. Score and stars are compared separately, so in FewerStarsThanStored the score
// rises from 4000 to 4500 while the three stars stay. A win with no score and no stars still
// unlocks the next level.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameConfigLevelPassTest,
    testing::Values(
        //            name                  top score stars level score  stars  top  score  stars
        LevelPassCase{"TopLevelUnlocksNext", 5, 0, 0, 5, 3000, 2, 6, 3000, 2},
        LevelPassCase{"ReplayWithBetterScore", 5, 2000, 1, 3, 2500, 1, 5, 2500, 1},
        LevelPassCase{"ReplayWithWorseScore", 5, 2000, 1, 3, 1500, 1, 5, 2000, 1},
        LevelPassCase{"FewerStarsThanStored", 5, 4000, 3, 3, 4500, 1, 5, 4500, 3},
        LevelPassCase{"MoreStarsThanStored", 5, 4000, 1, 3, 4000, 2, 5, 4000, 2},
        LevelPassCase{"StarsAboveThreeStoredAsThree", 8, 0, 2, 8, 100, 7, 9, 100, 3},
        LevelPassCase{"NoStarsAndNoScoreStoreNothing", 1, 0, 0, 1, 0, 0, 2, 0, 0},
        LevelPassCase{"ALevelAboveTheTopUnlocksNothing", 5, 0, 0, 9, 100, 1, 5, 100, 1}));

TEST_F(GameConfigTest, TheRatingRequestTimeIsEightBytesInMachineOrder) {
    // Every byte differs and the value needs more than 32 bits, so a swapped or shortened copy
    // would decode to another number.
    fakeNow = 0x0102030405060708;
    profile().setRateAbsDays();
    const SettingsData stored = store->getDataForKey("time_rate");
    ASSERT_EQ(stored.size(), 8u);
    std::int64_t decoded = 0;
    std::memcpy(&decoded, stored.data(), 8);
    EXPECT_EQ(decoded, 0x0102030405060708);
}

// `secondsSinceRequest` may be negative, which stands for a clock set back after the request.
struct RateDaysCase {
    const char* name;
    std::int64_t secondsSinceRequest;
    int days;
    friend void PrintTo(const RateDaysCase& c, std::ostream* os) { *os << c.name; }
};

class GameConfigRateDaysTest : public GameConfigTest, public testing::WithParamInterface<RateDaysCase> {};

TEST_P(GameConfigRateDaysTest, CountsWholeDaysFromTheSecondOfTheRequest) {
    // Written as a previous run would have written it.
    useStore({{"time_rate", bytesOf(kStartTime)}});
    // Moved before the first profile() call; the request itself stays at kStartTime in the store.
    fakeNow = kStartTime + GetParam().secondsSinceRequest;
    EXPECT_EQ(profile().getLastRateAbsDays(), GetParam().days);
}

// Days are whole periods of 86400 seconds since the request, not calendar days: 604799 seconds,
// one short of a week, give 6, and 604800 give 7. A clock set back by one day gives -1, not 0.
INSTANTIATE_TEST_SUITE_P(Cases, GameConfigRateDaysTest,
                         testing::Values(RateDaysCase{"SameSecond", 0, 0},
                                         RateDaysCase{"OneSecondShortOfADay", kDay - 1, 0},
                                         RateDaysCase{"ExactlyADay", kDay, 1},
                                         RateDaysCase{"OneSecondShortOfAWeek", 7 * kDay - 1, 6},
                                         RateDaysCase{"AWeek", 7 * kDay, 7},
                                         RateDaysCase{"AYear", 365 * kDay + 5, 365},
                                         RateDaysCase{"ClockSetBackADay", -kDay, -1}));

TEST_F(GameConfigTest, AnUnreadableRequestTimeCountsAsNoRequestWithAWarning) {
    // Three bytes cannot hold the eight-byte time, so the answer falls back to 7, the same as when
    // nothing is stored.
    useStore({{"time_rate", SettingsData{1, 2, 3}}});
    // Must exist before the profile is first used, or the warning would be logged before the
    // capture starts.
    pe::LogCapture log;
    EXPECT_EQ(profile().getLastRateAbsDays(), 7);
    EXPECT_TRUE(log.contains("time_rate")) << "the warning names the key";
}

TEST_F(GameConfigTest, TheRatingRequestComesFromLevel21OnceAWeekUntilThePlayerRates) {
    useStore({{"toplevel", 20}});
    EXPECT_FALSE(profile().shouldRequestRating()) << "level 20";
    // Goes from 20 to 21, the first level at which a request is allowed.
    profile().incTopLevel();
    ASSERT_TRUE(profile().shouldRequestRating()) << "level 21, never asked";
    profile().setRateAbsDays();  // the map opened the dialog

    fakeNow += kDay;
    EXPECT_FALSE(profile().shouldRequestRating()) << "the next day";
    // Counted from kStartTime, when the request was recorded, and not from the day added above.
    fakeNow = kStartTime + 7 * kDay - 1;
    EXPECT_FALSE(profile().shouldRequestRating()) << "one second short of seven days";
    fakeNow = kStartTime + 7 * kDay;
    ASSERT_TRUE(profile().shouldRequestRating()) << "seven days later";

    profile().clickRateOk();
    // Long past the seven-day wait, so only the rated flag can be holding the request back.
    fakeNow += 100 * kDay;
    EXPECT_FALSE(profile().shouldRequestRating()) << "rated once: never again";
}

TEST_F(GameConfigTest, TheVideoTimeIsReturnedAsStored) {
    fakeNow = kStartTime + 42;
    profile().setAdsClickTime(0);
    fakeNow += 1000;
    // The getter returns the moment of the click itself, with no waiting time added and unaffected
    // by the clock having moved on.
    EXPECT_EQ(profile().getAdsNextAvailableTime(0), int(kStartTime + 42));
    EXPECT_EQ(profile().getAdsNextAvailableTime(1), 0) << "slots are kept apart";
}

TEST_F(GameConfigTest, TheProfileSurvivesARestart) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "pebbleton-profile-restart";
    // Clears what an interrupted earlier run may have left, which would otherwise be loaded as the
    // player's progress.
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "settings.json";
    GameConfig::destroyInstance();
    // Replaces the memory store from SetUp(), so the fixture's `store` must not be used from here
    // on.
    pe::SettingsStore::setInstance(std::make_unique<pe::JsonFileSettingsStore>(file));
    profile().changeGold(-20);
    profile().changeBoosterTotal(BoosterType::CrossBomb, 4);
    profile().onLevelPass(1, 1800, 2);
    profile().setRateAbsDays();

    // A new process: a new store on the same file, a new profile.
    GameConfig::destroyInstance();
    pe::SettingsStore::setInstance(std::make_unique<pe::JsonFileSettingsStore>(file));
    // Expected values are the defaults plus the changes: 50 - 20 gold, 3 + 4 bombs, and top level
    // 1 raised by winning level 1.
    EXPECT_EQ(profile().getGold(), 30);
    EXPECT_EQ(profile().getBoosterTotal(BoosterType::CrossBomb), 7);
    EXPECT_EQ(profile().getTopLevel(), 2);
    EXPECT_EQ(profile().getLevelMaxScore(1), 1800);
    EXPECT_EQ(profile().getLevelStar(1), 2);
    // The clock has not moved since the request, so this is 0; a lost time would read as 7.
    EXPECT_EQ(profile().getLastRateAbsDays(), 0);
    // The file store is let go before its folder is deleted.
    pe::SettingsStore::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(GameConfigTest, ACorruptSettingsFileIsKeptAsideAndTheProfileStartsFresh) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "pebbleton-profile-corrupt";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.json";
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // The text stops right after the "gold" key, so it is not valid JSON and no balance can be
        // read from it.
        std::fputs("{\"format\": \"pebbleton-settings\", \"values\": {\"gold\": ", out);
        std::fclose(out);
    }
    GameConfig::destroyInstance();
    pe::LogCapture log;
    auto fileStore = std::make_unique<pe::JsonFileSettingsStore>(file);
    // Asked for before the store is handed over. The path is already known here because the
    // constructor itself reads the file and moves it aside.
    const std::filesystem::path movedTo = fileStore->corruptFileMovedTo();
    pe::SettingsStore::setInstance(std::move(fileStore));
    // The default balance, as on a fresh install.
    EXPECT_EQ(profile().getGold(), 50);
    EXPECT_FALSE(movedTo.empty());
    EXPECT_TRUE(std::filesystem::exists(movedTo)) << "the player's old file is kept";
    EXPECT_FALSE(log.lines().empty());
    pe::SettingsStore::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
