#pragma once
// The player's profile: unlocked level, coins, booster stock, stars and best score per level, the
// rating request and the rewarded-video times. Everything lives in the engine's settings store;
// level, coins and boosters are cached, and every change is written through and flushed at once.
#include <cstdint>

namespace pe {
class SettingsStore;
}

enum class BoosterType : int { Hammer = 0, CrossBomb = 1, RainbowBomb = 2 };

class GameConfig {
public:
    /// The profile, read from the current settings store on first use.
    static GameConfig* getInstance();
    /// Forgets the profile so the next getInstance reads the store again (tests, the simulator).
    static void destroyInstance();

    int getBoosterTotal(BoosterType type) const;
    /// Stock = max(0, stock + delta); written and flushed.
    void changeBoosterTotal(BoosterType type, int delta);
    int getGold() const { return gold; }
    /// Gold += delta, unbounded (callers check before spending); written and flushed.
    void changeGold(int delta);
    int getTopLevel() const { return topLevel; }
    void incTopLevel();

    int getLevelStar(int level) const;
    /// Stars clamped to 0..3.
    void setLevelStar(int level, int stars);
    int getLevelMaxScore(int level) const;
    void setLevelMaxScore(int level, int score);
    /// A won level: unlocks the next when it was the top level, keeps the best score and stars.
    void onLevelPass(int level, int score, int stars);

    /// Whole days since the last rating request; 7 when none was ever made.
    int getLastRateAbsDays() const;
    void setRateAbsDays();
    bool isRateClickOk() const;
    void clickRateOk();
    /// Whether the level map should open the rating request now.
    bool shouldRequestRating() const;

    /// Start time (epoch seconds) of the slot's last rewarded video, 0 when none.
    int getAdsNextAvailableTime(int slot) const;
    void setAdsClickTime(int slot);

    /// Wall-clock seconds since the epoch; replaceable for tests.
    static std::int64_t now();
    using Clock = std::int64_t (*)();
    static void setClock(Clock clock);

    static GameConfig* _instance;

private:
    GameConfig();
    pe::SettingsStore& store() const;

    int topLevel = 1;
    int boosterTotal[3] = {3, 3, 3};
    int gold = 50;
};
