/*
 * Checks that requests made to a DeferredAudio before it has an engine are kept and carried over
 * when start() hands it one, and that later calls reach that engine directly. NullAudio stands in
 * for the real engine because it records what it is told. The helper builds one, gives it away and
 * returns a reference, so a test can ask through the wrapper and look at the result underneath.
 * Requests must come before start() to exercise the waiting state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/DeferredAudio.h"
#include "engine/audio/null/NullAudio.h"

namespace pe {
namespace {

constexpr const char* kMenu = "sound/MenuMusic.mp3";
constexpr const char* kPlay = "sound/GamePlay.mp3";

/// Starts `audio` with a fresh NullAudio and returns it (owned by `audio`).
NullAudio& startWithNullAudio(DeferredAudio& audio, const std::vector<std::string>& preloaded = {}) {
    auto engine = std::make_unique<NullAudio>();
    // Taken before the move below, which leaves `engine` null. The object itself stays where it
    // is, so the reference is good for as long as `audio` keeps the engine.
    NullAudio& later = *engine;
    // Loads the same list that start() is then told about, so the claim of what is already loaded
    // is true.
    for (const std::string& path : preloaded) later.preloadEffect(path);
    audio.start(std::move(engine), preloaded);
    EXPECT_EQ(audio.engine(), &later);
    return later;
}

TEST(DeferredAudioTest, TheTuneAskedForBeforeTheEngineStartsPlaysWhenItDoes) {
    struct Case {
        const char* name;
        std::function<void(AudioEngine&)> asks;
        std::string tune;  // playing once started; empty: none
        bool paused;
    };
    const Case cases[] = {
        {"played", [](AudioEngine& a) { a.playBackgroundMusic(kMenu, true); }, kMenu, false},
        {"paused (music off)", [](AudioEngine& a) { a.playBackgroundMusic(kMenu, true); a.pauseBackgroundMusic(); }, kMenu, true},
        {"paused and resumed", [](AudioEngine& a) { a.playBackgroundMusic(kMenu, true); a.pauseBackgroundMusic(); a.resumeBackgroundMusic(); }, kMenu, false},
        {"replaced", [](AudioEngine& a) { a.playBackgroundMusic(kMenu, true); a.playBackgroundMusic(kPlay, true); }, kPlay, false},
        {"stopped", [](AudioEngine& a) { a.playBackgroundMusic(kMenu, true); a.stopBackgroundMusic(); }, "", false},
        {"none", [](AudioEngine&) {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeferredAudio audio;
        c.asks(audio);
        // Before the start the wrapper has to answer from the remembered requests: "paused" gives
        // false although a tune is set, "replaced" gives true.
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), !c.tune.empty() && !c.paused) << "as it will be once started";
        NullAudio& later = startWithNullAudio(audio);
        EXPECT_EQ(later.currentMusic(), c.tune);
        EXPECT_EQ(later.isMusicPaused(), c.paused);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), later.isBackgroundMusicPlaying());
    }
}

TEST(DeferredAudioTest, VolumesAndPreloadsAskedForEarlyAreAppliedAndEarlyEffectsDropped) {
    DeferredAudio audio;
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(2.f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f) << "clamped, as any engine does";
    audio.preloadEffect("sound/click.mp3");
    audio.preloadEffect("sound/bomb_1.mp3");
    audio.preloadEffect("sound/click.mp3");
    audio.preloadEffect("sound/mismatch.mp3");
    // The second request for click.mp3 adds nothing; it keeps its first place in the list.
    EXPECT_EQ(audio.effectsToPreload(), (std::vector<std::string>{"sound/click.mp3", "sound/bomb_1.mp3", "sound/mismatch.mp3"}));
    // The engine's maker preloads what was asked until then; one of those is unloaded
    // before the engine is handed over.
    const std::vector<std::string> preloaded = audio.effectsToPreload();
    // The copy in `preloaded` still names bomb_1.mp3, so the engine arrives with it loaded and
    // start() has to unload it.
    audio.unloadEffect("sound/bomb_1.mp3");
    EXPECT_EQ(audio.playEffect("sound/click.mp3"), AudioEngine::kNoEffect) << "nothing sounds yet";
    audio.stopAllEffects();

    NullAudio& later = startWithNullAudio(audio, preloaded);
    EXPECT_FLOAT_EQ(later.getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(later.getEffectsVolume(), 1.f);
    EXPECT_TRUE(later.isEffectLoaded("sound/click.mp3"));
    EXPECT_TRUE(later.isEffectLoaded("sound/mismatch.mp3"));
    EXPECT_FALSE(later.isEffectLoaded("sound/bomb_1.mp3"));
    EXPECT_TRUE(later.filesOf("playEffect").empty()) << "the early effect is not played late";

    // From now on every call goes to the engine.
    later.clearCalls();
    EXPECT_NE(audio.playEffect("sound/click.mp3", false, 1.5f), AudioEngine::kNoEffect);
    audio.setEffectsVolume(0.5f);
    audio.playBackgroundMusic(kPlay, true);
    // Exactly one entry, since the record was emptied just before and the early click was never
    // passed on.
    EXPECT_EQ(later.filesOf("playEffect"), std::vector<std::string>{"sound/click.mp3"});
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    EXPECT_EQ(later.currentMusic(), kPlay);
    // A second engine is refused: the first stays.
    audio.start(std::make_unique<NullAudio>());
    EXPECT_EQ(audio.engine(), &later);
}

}  // namespace
}  // namespace pe
