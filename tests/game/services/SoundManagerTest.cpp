/*
 * Drives the static SoundManager against a recording audio engine and an in-memory settings store,
 * then checks the recorded calls, the state of the music and the saved values. SetUp installs both
 * through their setInstance functions and keeps raw pointers, so a test can look at what
 * SoundManager reached through the singletons. The two switches are static and outlive a test, so
 * they are set back to true on both sides of it. Playback tests begin with startWith, which loads
 * the switches and clears the calls made by loading, so that the lists compared hold only the
 * test's own actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SettingsStore.h"
#include "engine/content/settings/MemorySettingsStore.h"
#include "game/services/SoundManager.h"

namespace {

using pe::AudioCall;

constexpr const char* kMenuTune = "sound/MenuMusic.mp3";
constexpr const char* kGameTune = "sound/GamePlay.mp3";

class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        auto recording = std::make_unique<pe::NullAudio>();
        // The raw pointer is taken before the move, because `recording` is empty afterwards. The
        // engine owns the object from then on.
        audio = recording.get();
        pe::AudioEngine::setInstance(std::move(recording));
        useStore({});
        SoundManager::_bgMusicOn = true;
        SoundManager::_effectsOn = true;
    }
    void TearDown() override {
        pe::AudioEngine::setInstance(nullptr);
        pe::SettingsStore::setInstance(nullptr);
        SoundManager::_bgMusicOn = true;
        SoundManager::_effectsOn = true;
    }

    // Calling this again in a test swaps in another store, and `store` follows it. The switches in
    // SoundManager change only when readSettings is called.
    void useStore(std::map<std::string, pe::SettingsValue> values) {
        auto fresh = std::make_unique<pe::MemorySettingsStore>(std::move(values));
        store = fresh.get();
        pe::SettingsStore::setInstance(std::move(fresh));
    }
    /// Reads the switches from a store holding them, then forgets the calls that made.
    void startWith(bool musicOn, bool effectsOn) {
        useStore({{"bgMusicOn", musicOn}, {"soundEffectsOn", effectsOn}});
        SoundManager::readSettings();
        audio->clearCalls();
    }
    // Keeps just the method names, for tests that care about which calls came in what order and
    // not about files or arguments.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const AudioCall& call : audio->calls()) names.push_back(call.method);
        return names;
    }

    pe::NullAudio* audio = nullptr;
    pe::MemorySettingsStore* store = nullptr;
};

TEST_F(SoundManagerTest, AFreshInstallHasBothSwitchesOnAtSeventyPercent) {
    SoundManager::_bgMusicOn = false;  // whatever came before
    SoundManager::_effectsOn = false;
    // The store holds no keys and both switches were just set to false, so true can come only from
    // the defaults for missing settings.
    SoundManager::readSettings();
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(SoundManager::_effectsOn);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.7f);
}

TEST_F(SoundManagerTest, TheSwitchesAreReadFromTheStore) {
    useStore({{"bgMusicOn", false}, {"soundEffectsOn", true}});
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(SoundManager::_effectsOn);
    // The second store swaps the two values. Reading both from one key, or mixing up the keys,
    // would fail in at least one of the two rounds.
    useStore({{"bgMusicOn", true}, {"soundEffectsOn", false}});
    SoundManager::readSettings();
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    EXPECT_FALSE(SoundManager::_effectsOn);
}

TEST_F(SoundManagerTest, PreloadsBothTunesThenTheThirteenEffectsInOrder) {
    SoundManager::preloadSounds();
    // The whole record is compared, so an extra, missing or reordered call fails: two tunes and
    // thirteen effects make fifteen calls.
    const std::vector<AudioCall> expected = {
        {"preloadBackgroundMusic", kMenuTune, {}},      {"preloadBackgroundMusic", kGameTune, {}},
        {"preloadEffect", "sound/level_ok.mp3", {}},    {"preloadEffect", "sound/level_end.mp3", {}},
        {"preloadEffect", "sound/bomb_bomb.mp3", {}},   {"preloadEffect", "sound/bomb_arr.mp3", {}},
        {"preloadEffect", "sound/match_but.mp3", {}},   {"preloadEffect", "sound/match_arr.mp3", {}},
        {"preloadEffect", "sound/match_bomb.mp3", {}},  {"preloadEffect", "sound/match_cir.mp3", {}},
        {"preloadEffect", "sound/bonus_fly.mp3", {}},   {"preloadEffect", "sound/collision.mp3", {}},
        {"preloadEffect", "sound/al_go.mp3", {}},       {"preloadEffect", "sound/mismatch.mp3", {}},
        {"preloadEffect", "sound/bomb_1.mp3", {}},
    };
    EXPECT_EQ(audio->calls(), expected);
}

TEST_F(SoundManagerTest, MusicLoopsAndReplacesTheTunePlaying) {
    startWith(true, true);
    SoundManager::playBgMusic(SoundManager::MenuMusic);
    SoundManager::playBgMusic(SoundManager::GamePlayMusic);
    // The 1 recorded with each call is the loop flag. The second tune replaces the first without a
    // stop call in between, since the list holds just the two plays.
    const std::vector<AudioCall> expected = {{"playBackgroundMusic", kMenuTune, {1.f}},
                                             {"playBackgroundMusic", kGameTune, {1.f}}};
    EXPECT_EQ(audio->calls(), expected);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, WithMusicOffTheGameTuneStartsPausedAndSwitchingOnResumesIt) {
    startWith(false, true);
    SoundManager::playBgMusic(SoundManager::MenuMusic);  // the map
    SoundManager::playBgMusic(SoundManager::GamePlayMusic);  // the game scene
    // With the switch off the tune is still started and then paused. The engine therefore
    // remembers the latest tune, and switching on only has to resume it, without SoundManager
    // choosing one again.
    EXPECT_EQ(audio->currentMusic(), kGameTune);
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(methods().back(), "pauseBackgroundMusic") << "paused at once";

    SoundManager::toggleBgMusicOn();
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    EXPECT_EQ(audio->currentMusic(), kGameTune) << "the game tune, not the menu tune";
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, SwitchingMusicOffPausesTheTune) {
    startWith(true, true);
    SoundManager::playBgMusic(SoundManager::MenuMusic);
    SoundManager::toggleBgMusicOn();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    // Switching off pauses the tune and doesn't drop it, so there is something to resume later.
    EXPECT_TRUE(audio->isMusicPaused());
}

TEST_F(SoundManagerTest, ReturningToTheForegroundWithMusicOffKeepsSilence) {
    startWith(false, true);
    SoundManager::playBgMusic(SoundManager::MenuMusic);
    SoundManager::pauseBgMusic();  // to the background
    SoundManager::resumeBgMusic();  // and back
    EXPECT_TRUE(audio->isMusicPaused());
    // The paused state alone would also fit a resume followed at once by a pause, so the record is
    // checked for a resume call too.
    EXPECT_TRUE(audio->filesOf("resumeBackgroundMusic").empty());
}

TEST_F(SoundManagerTest, TheBackgroundPausesTheTuneAndTheForegroundResumesIt) {
    startWith(true, true);
    SoundManager::playBgMusic(SoundManager::GamePlayMusic);
    SoundManager::pauseBgMusic();
    EXPECT_TRUE(audio->isMusicPaused());
    SoundManager::resumeBgMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), kGameTune);
}

TEST_F(SoundManagerTest, SwitchingEffectsOffStopsTheEffectPlayingAndSilencesLaterOnes) {
    startWith(true, true);
    SoundManager::playEffectSound(SoundManager::Collision);
    SoundManager::toggleEffectsOn();
    // The exact list shows that switching off makes one call of its own, which cuts the effect
    // already playing.
    EXPECT_EQ(methods(), (std::vector<std::string>{"playEffect", "stopAllEffects"}));
    audio->clearCalls();
    SoundManager::playEffectSound(SoundManager::Collision);
    // With effects off the request doesn't reach the engine at all; it isn't played at zero
    // volume.
    EXPECT_TRUE(audio->calls().empty());
    SoundManager::toggleEffectsOn();
    EXPECT_TRUE(audio->calls().empty()) << "switching on stops nothing and plays nothing";
    SoundManager::playEffectSound(SoundManager::Collision);
    EXPECT_EQ(audio->filesOf("playEffect"), std::vector<std::string>{"sound/collision.mp3"});
}

TEST_F(SoundManagerTest, TogglesSaveBothSwitchesAndFlush) {
    startWith(true, true);
    SoundManager::toggleBgMusicOn();
    // The store started with music on, so false here can come only from the toggle.
    EXPECT_EQ(store->flushedValues().at("bgMusicOn"), pe::SettingsValue(false));
    EXPECT_EQ(store->flushedValues().at("soundEffectsOn"), pe::SettingsValue(true));
    SoundManager::toggleEffectsOn();
    EXPECT_EQ(store->flushedValues().at("soundEffectsOn"), pe::SettingsValue(false));
    EXPECT_FALSE(store->hasUnflushedChanges());
    // Reads the saved values back, so both switches must still be off after a round trip through
    // the store.
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_FALSE(SoundManager::_effectsOn);
}

// The effect is a plain int so that numbers outside the enum can be tried. A null file means that
// nothing is recorded and that getEffectFileName gives an empty string.
struct EffectCase {
    int effect;
    const char* file;  // null: nothing plays
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << "effect " << c.effect << ": " << (c.file ? c.file : "nothing"); }

class SoundEffectTest : public SoundManagerTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(SoundEffectTest, PlaysKnownEffectsOnceAndIgnoresOthers) {
    startWith(true, true);
    SoundManager::playEffectSound(GetParam().effect);
    // Unknown effects are handled apart because EXPECT_STREQ treats a null pointer and an empty
    // string as different, so the comparison at the end would fail for them.
    if (!GetParam().file) {
        EXPECT_TRUE(audio->calls().empty());
        EXPECT_STREQ(SoundManager::getEffectFileName(GetParam().effect), "");
        return;
    }
    // No loop, pitch 1, pan 0, gain 1.
    const std::vector<AudioCall> expected = {{"playEffect", GetParam().file, {0.f, 1.f, 0.f, 1.f}}};
    EXPECT_EQ(audio->calls(), expected);
    EXPECT_STREQ(SoundManager::getEffectFileName(GetParam().effect), GetParam().file);
}

// Three known effects are followed by three numbers that must play nothing: 13, equal to the count
// of preloaded effects, 100 far above it and -1 below zero.
INSTANTIATE_TEST_SUITE_P(Effects, SoundEffectTest,
                         testing::Values(EffectCase{SoundManager::LevelOk, "sound/level_ok.mp3"},
                                         EffectCase{SoundManager::AlGo, "sound/al_go.mp3"},
                                         EffectCase{SoundManager::Bomb1, "sound/bomb_1.mp3"},
                                         EffectCase{13, nullptr}, EffectCase{100, nullptr},
                                         EffectCase{-1, nullptr}));

TEST_F(SoundManagerTest, AnUnknownTuneIsIgnored) {
    startWith(true, true);
    // The casts make kinds on either side of the two tunes. The empty record means that an unknown
    // kind neither starts a tune nor stops or pauses anything.
    SoundManager::playBgMusic(static_cast<SoundManager::MusicKind>(2));
    SoundManager::playBgMusic(static_cast<SoundManager::MusicKind>(-1));
    EXPECT_TRUE(audio->calls().empty());
}

}  // namespace
