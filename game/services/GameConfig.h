#pragma once
// The player's profile: unlocked level, coins, booster stock, stars and best score per level, the
// rating request and the rewarded-video times. Everything lives in the engine's current settings
// store; level, coins and boosters are cached, and every change is written through and flushed at
// once, so a crash loses nothing a setter has returned from. Game thread only.
//
// Keys: "toplevel" (int, 1), "gold" (int, 50), "B0".."B2" (int, 3 each), "star<level>" (int, 0),
// "score<level>" (int, 0), "time_rate" (8 bytes: epoch seconds as a 64-bit integer in the
// machine's byte order; absent until the first rating request), "rateok" (bool, false),
// "Ad<slot>" (int epoch seconds, 0).
#include <cstdint>
#include <string>

namespace pe {
class SettingsStore;
}

enum class BoosterType : int { Hammer = 0, CrossBomb = 1, RainbowBomb = 2 };

class GameConfig {
public:
    static constexpr int kDefaultTopLevel = 1;
    static constexpr int kDefaultGold = 50;
    static constexpr int kDefaultBoosterStock = 3;
    static constexpr int kMaxStars = 3;
    static constexpr int kSecondsPerDay = 86400;
    /// What getLastRateAbsDays answers before the first rating request.
    static constexpr int kDaysWithoutRateRequest = 7;
    /// The rating request is made from this level on ...
    static constexpr int kFirstRateRequestLevel = 21;
    /// ... at most once in this many days.
    static constexpr int kRateRequestIntervalDays = 7;

    /// The profile, read from the current settings store on first use; never null.
    static GameConfig* getInstance();
    /// Forgets the profile so the next getInstance reads the store again. Call it after
    /// installing another settings store (tests, the simulator's scenarios).
    static void destroyInstance();

    /// The cached stock, never negative. A type outside the three boosters has none (0).
    int getBoosterTotal(BoosterType type) const;
    /// Stock = max(0, stock + delta); written and flushed. Unknown types are ignored.
    void changeBoosterTotal(BoosterType type, int delta);
    int getGold() const { return gold; }
    /// Gold += delta with no lower bound (callers check before spending; a negative balance is
    /// kept); saturates at the int range instead of overflowing. Written and flushed.
    void changeGold(int delta);
    int getTopLevel() const { return topLevel; }
    /// topLevel + 1; written and flushed.
    void incTopLevel();

    /// Stars stored for the level, 0 when none (a stored value outside 0..3 reads clamped).
    int getLevelStar(int level) const;
    /// Stores stars clamped to 0..3; flushed.
    void setLevelStar(int level, int stars);
    /// Best score stored for the level, 0 when none.
    int getLevelMaxScore(int level) const;
    /// Stores the score as given; flushed.
    void setLevelMaxScore(int level, int score);
    /// A won level, in this order: unlocks the next level when `level` is the top level; keeps
    /// `score` when it beats the stored best; keeps `stars` (clamped) when they beat the stored
    /// stars; flushes. Replaying an older level never unlocks anything or lowers a record.
    void onLevelPass(int level, int score, int stars);

    /// Whole days since the last rating request: (now - stored time) / 86400, rounded towards
    /// zero; 7 when none was ever made (or the stored time is unreadable, which is logged).
    int getLastRateAbsDays() const;
    /// Stores the current time as the last rating request; flushed.
    void setRateAbsDays();
    bool isRateClickOk() const;
    /// The player pressed the rate button; stored and flushed.
    void clickRateOk();
    /// Whether the level map should open the rating request now: from level 21 on, at least
    /// seven days after the last request, until the player has pressed the rate button. The
    /// caller opens the dialog and then calls setRateAbsDays.
    bool shouldRequestRating() const;

    /// Start time (epoch seconds) of the slot's last rewarded video, 0 when none. The caller adds
    /// its cool-down.
    int getAdsNextAvailableTime(int slot) const;
    /// Stores the current time as the slot's last rewarded video; flushed.
    void setAdsClickTime(int slot);

    /// Wall-clock seconds since the epoch, from the clock set with setClock.
    static std::int64_t now();
    using Clock = std::int64_t (*)();
    /// Replaces the wall clock (tests set "now"); null puts the system clock back.
    static void setClock(Clock clock);

    /// The live profile, or null before the first getInstance. Not owning.
    static GameConfig* _instance;

    // The store keys, for the code and tools that show or seed a profile.
    static std::string boosterKey(BoosterType type);
    static std::string starKey(int level);
    static std::string scoreKey(int level);
    static std::string adsKey(int slot);

private:
    GameConfig();
    /// The engine's current settings store.
    static pe::SettingsStore& store();
    static bool isBooster(BoosterType type);
    static void flush();

    int topLevel = kDefaultTopLevel;
    int boosterTotal[3] = {kDefaultBoosterStock, kDefaultBoosterStock, kDefaultBoosterStock};
    int gold = kDefaultGold;
};
