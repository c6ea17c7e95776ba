/*
 * Keeps the player's progress in the settings store. Level, coins and booster stock are read once,
 * when getInstance first builds the profile; stars, scores, rating and video times are read from
 * the store on each query. A setter updates the cached value, if there is one, then the store,
 * then flushes. The store is looked up on each call but the cached values are not read again, so
 * after a store change destroyInstance has to run before the next getInstance.
 */
#include "game/services/GameConfig.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"

GameConfig* GameConfig::_instance = nullptr;

namespace {

constexpr const char* kTopLevelKey = "toplevel";
constexpr const char* kGoldKey = "gold";
constexpr const char* kRateTimeKey = "time_rate";
constexpr const char* kRateOkKey = "rateok";

// Owns the profile; _instance is a plain pointer to the same object, and getInstance and
// destroyInstance keep the two in step.
std::unique_ptr<GameConfig>& owner() {
    static std::unique_ptr<GameConfig> profile;
    return profile;
}

std::int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

GameConfig::Clock currentClock = &systemNow;

// Callers add in 64 bits and narrow here, so 2147483647 + 1 stays 2147483647 instead of
// overflowing.
int saturated(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

GameConfig* GameConfig::getInstance() {
    if (!_instance) {
        // The constructor is private: make_unique cannot reach it.
        owner().reset(new GameConfig());
        _instance = owner().get();
    }
    return _instance;
}

void GameConfig::destroyInstance() {
    // Pointers handed out earlier dangle after this call. The plain pointer is cleared first, so
    // it does not point at a deleted profile.
    _instance = nullptr;
    owner().reset();
}

GameConfig::GameConfig() {
    const pe::SettingsStore& settings = store();
    topLevel = settings.getIntegerForKey(kTopLevelKey, kDefaultTopLevel);
    gold = settings.getIntegerForKey(kGoldKey, kDefaultGold);
    for (int type = 0; type < 3; ++type) {
        const int stored = settings.getIntegerForKey(boosterKey(BoosterType(type)), kDefaultBoosterStock);
        // A negative stored stock is cached as 0; the store keeps its own value until the next
        // change of that booster.
        boosterTotal[type] = std::max(0, stored);
    }
}

pe::SettingsStore& GameConfig::store() { return pe::SettingsStore::getInstance(); }

void GameConfig::flush() { store().flush(); }

bool GameConfig::isBooster(BoosterType type) {
    return type == BoosterType::Hammer || type == BoosterType::CrossBomb || type == BoosterType::RainbowBomb;
}

std::string GameConfig::boosterKey(BoosterType type) { return "B" + std::to_string(static_cast<int>(type)); }
std::string GameConfig::starKey(int level) { return "star" + std::to_string(level); }
std::string GameConfig::scoreKey(int level) { return "score" + std::to_string(level); }
std::string GameConfig::adsKey(int slot) { return "Ad" + std::to_string(slot); }

int GameConfig::getBoosterTotal(BoosterType type) const {
    return isBooster(type) ? boosterTotal[static_cast<int>(type)] : 0;
}

void GameConfig::changeBoosterTotal(BoosterType type, int delta) {
    if (!isBooster(type)) return;
    int& stock = boosterTotal[static_cast<int>(type)];
    // With 2 in stock and a delta of -5 the sum is -3 and the stock becomes 0.
    stock = std::max(0, saturated(std::int64_t{stock} + delta));
    store().setIntegerForKey(boosterKey(type), stock);
    flush();
}

void GameConfig::changeGold(int delta) {
    gold = saturated(std::int64_t{gold} + delta);
    store().setIntegerForKey(kGoldKey, gold);
    flush();
}

void GameConfig::incTopLevel() {
    topLevel = saturated(std::int64_t{topLevel} + 1);
    store().setIntegerForKey(kTopLevelKey, topLevel);
    flush();
}

int GameConfig::getLevelStar(int level) const {
    return std::clamp(store().getIntegerForKey(starKey(level), 0), 0, kMaxStars);
}

void GameConfig::setLevelStar(int level, int stars) {
    store().setIntegerForKey(starKey(level), std::clamp(stars, 0, kMaxStars));
    flush();
}

int GameConfig::getLevelMaxScore(int level) const { return store().getIntegerForKey(scoreKey(level), 0); }

void GameConfig::setLevelMaxScore(int level, int score) {
    store().setIntegerForKey(scoreKey(level), score);
    flush();
}

void GameConfig::onLevelPass(int level, int score, int stars) {
    // With topLevel 5, passing level 5 unlocks 6; passing 5 again no longer matches and unlocks
    // nothing. incTopLevel flushes by itself, while the two records below share the flush at the
    // end.
    if (level == topLevel) incTopLevel();
    // A level without a record reads as 0, so a first score of 0 is not written.
    if (score > getLevelMaxScore(level)) store().setIntegerForKey(scoreKey(level), score);
    if (stars > getLevelStar(level)) store().setIntegerForKey(starKey(level), std::clamp(stars, 0, kMaxStars));
    flush();
}

int GameConfig::getLastRateAbsDays() const {
    const pe::SettingsStore& settings = store();
    if (!settings.hasKey(kRateTimeKey)) return kDaysWithoutRateRequest;
    const pe::SettingsData bytes = settings.getDataForKey(kRateTimeKey);
    std::int64_t requested = 0;
    // The memcpy below reads 8 bytes whatever the store returned, so any other size has to leave
    // here.
    if (bytes.size() != sizeof requested) {
        pe::logAt(pe::LogLevel::Warning,
                  "profile: \"%s\" holds %zu bytes, not the 8 of a time; counted as no rating request yet",
                  kRateTimeKey, bytes.size());
        return kDaysWithoutRateRequest;
    }
    std::memcpy(&requested, bytes.data(), sizeof requested);
    // A time far in the past or future (a broken clock) must not overflow the subtraction.
    const std::int64_t elapsed = now() - std::clamp<std::int64_t>(requested, INT64_MIN / 2, INT64_MAX / 2);
    // 600000 s give 6 days and 604800 s give 7. A stored time in the future gives 0 or a negative
    // count, which holds the next request back until seven days after that time.
    return saturated(elapsed / kSecondsPerDay);
}

void GameConfig::setRateAbsDays() {
    const std::int64_t time = now();
    pe::SettingsData bytes(sizeof time);
    // Copies the raw bytes, in the size and order getLastRateAbsDays copies back.
    std::memcpy(bytes.data(), &time, sizeof time);
    store().setDataForKey(kRateTimeKey, std::move(bytes));
    flush();
}

bool GameConfig::isRateClickOk() const { return store().getBoolForKey(kRateOkKey, false); }

void GameConfig::clickRateOk() {
    store().setBoolForKey(kRateOkKey, true);
    flush();
}

bool GameConfig::shouldRequestRating() const {
    // With no stored time getLastRateAbsDays answers 7, which meets the interval, so the first
    // request depends only on the level and the rate button.
    return topLevel >= kFirstRateRequestLevel && getLastRateAbsDays() >= kRateRequestIntervalDays &&
           !isRateClickOk();
}

int GameConfig::getAdsNextAvailableTime(int slot) const { return store().getIntegerForKey(adsKey(slot), 0); }

void GameConfig::setAdsClickTime(int slot) {
    // The key holds an int, so the 64-bit time is capped at 2147483647.
    store().setIntegerForKey(adsKey(slot), saturated(now()));
    flush();
}

std::int64_t GameConfig::now() { return currentClock(); }

// The clock is shared by the whole program and is not reset by destroyInstance; a test that
// replaces it has to put it back with null.
void GameConfig::setClock(Clock replacement) { currentClock = replacement ? replacement : &systemNow; }
