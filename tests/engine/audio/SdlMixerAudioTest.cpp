/*
 * Exercises the SDL_mixer engine on real MP3 data and on its failure paths: a missing file, a file
 * that is not sound, no audio device, and no usable library. The fixture points the asset root at
 * the test data and selects the dummy driver before any engine is built, since each test
 * constructs its own. Failures are judged by two things together: calls report that nothing plays,
 * and the captured log holds exactly one line about the cause.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/sdl_mixer/SdlMixerAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/support/ScopedEnv.h"

namespace pe {
namespace {

namespace fs = std::filesystem;

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int linesContaining(const LogCapture& capture, const std::string& fragment) {
    int count = 0;
    for (const auto& line : capture.lines()) count += line.find(fragment) != std::string::npos;
    return count;
}

using testsupport::ScopedEnv;

// Runs on SDL's dummy driver: a real device as far as SDL_mixer can tell, without sound.
class SdlMixerAudioTest : public testing::Test {
protected:
    void SetUp() override {
        // The asset root belongs to a shared FileUtils, so the old value is kept for TearDown to
        // put back.
        previousRoot_ = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
    }
    void TearDown() override { FileUtils::getInstance().setAssetRoot(previousRoot_); }

    // A member rather than a line in SetUp, so it is set as soon as the fixture is constructed and
    // lasts until after TearDown.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::string previousRoot_;
};

constexpr const char* kTone = "audio/tone.mp3";

TEST_F(SdlMixerAudioTest, PlaysPausesResumesAndStopsAnMp3Tune) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.playBackgroundMusic(kTone, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing to resume once stopped
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioTest, PlaysEffectsAtAnyPitchPanAndGainAndUnloadsThem) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.preloadEffect(kTone);
    EXPECT_TRUE(audio.isEffectLoaded(kTone));
    // Looped, so it cannot end by itself before the stop and unload calls below reach it.
    const unsigned plain = audio.playEffect(kTone, true);
    const unsigned shifted = audio.playEffect(kTone, true, 1.5f, -1.f, 0.5f);
    // A gain of 0 is inaudible but still takes a channel and gets an id.
    const unsigned slowed = audio.playEffect(kTone, false, 0.5f, 1.f, 0.f);
    for (const unsigned id : {plain, shifted, slowed}) EXPECT_NE(id, AudioEngine::kNoEffect);
    EXPECT_NE(plain, shifted);
    audio.setEffectsVolume(0.3f);
    audio.stopEffect(plain);
    audio.stopEffect(12345);  // never played: ignored
    // Unloading while copies at other pitches still sound must stop them before freeing.
    audio.unloadEffect(kTone);
    EXPECT_FALSE(audio.isEffectLoaded(kTone));
    EXPECT_NE(audio.playEffect(kTone), AudioEngine::kNoEffect);  // loads again on demand
    audio.stopAllEffects();
}

TEST_F(SdlMixerAudioTest, MoreEffectsThanChannelsDropTheExtraOnes) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    int played = 0;
    // Every effect loops, so no channel frees itself during the loop; the last five requests find
    // none and return kNoEffect.
    for (int i = 0; i < SdlMixerAudio::kEffectChannels + 5; ++i)
        played += audio.playEffect(kTone, true) != AudioEngine::kNoEffect;
    EXPECT_EQ(played, SdlMixerAudio::kEffectChannels);
    audio.stopAllEffects();
    // Stopping gives the channels back, so the next request succeeds.
    EXPECT_NE(audio.playEffect(kTone), AudioEngine::kNoEffect);
}

TEST_F(SdlMixerAudioTest, AMissingFileLogsOneLineNamingItAndPlaysNothing) {
    SdlMixerAudio audio;
    LogCapture capture;
    // A good tune goes first, so that the failing one has something to replace.
    audio.playBackgroundMusic(kTone, true);
    audio.playBackgroundMusic("sound/none.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "the old tune is replaced by silence";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.playEffect("sound/gone.mp3"), AudioEngine::kNoEffect);
    audio.preloadEffect("sound/gone.mp3");
    EXPECT_FALSE(audio.isEffectLoaded("sound/gone.mp3"));
    EXPECT_EQ(linesContaining(capture, "sound/none.mp3"), 1);
    // Three plays and a preload of the same missing file share one line.
    EXPECT_EQ(linesContaining(capture, "sound/gone.mp3"), 1);
}

TEST_F(SdlMixerAudioTest, AFileThatIsNotSoundLogsOneLineAndPlaysNothing) {
    // The process id keeps test runs going on at the same time from using one another's file.
    const fs::path bad = fs::temp_directory_path() / ("pe-audio-bad-" + std::to_string(getpid()) + ".mp3");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine reads it.
    std::ofstream(bad) << "this is not an MP3 file";
    {
        // The inner block destroys the engine before the file is removed.
        SdlMixerAudio audio;
        ASSERT_TRUE(audio.hasDevice());
        LogCapture capture;
        EXPECT_EQ(audio.playEffect(bad.string()), AudioEngine::kNoEffect);
        EXPECT_EQ(audio.playEffect(bad.string()), AudioEngine::kNoEffect);
        audio.playBackgroundMusic(bad.string(), false);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        // The two effect attempts and the tune attempt are reported once between them.
        EXPECT_EQ(linesContaining(capture, bad.string()), 1);
    }
    fs::remove(bad);
}

TEST_F(SdlMixerAudioTest, WithoutADeviceItLogsOnceAndStaysSilent) {
    // Overrides the fixture's dummy driver, and has to come before the engine, which opens its
    // device on construction.
    ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-driver");
    // Must exist before the engine, because the line is logged while that is being constructed.
    LogCapture capture;
    SdlMixerAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(linesContaining(capture, "sound is off"), 1);
    audio.playBackgroundMusic(kTone, true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.preloadEffect(kTone);
    EXPECT_EQ(audio.playEffect(kTone), AudioEngine::kNoEffect);
    audio.stopAllEffects();
    audio.unloadEffect(kTone);
    audio.setBackgroundMusicVolume(0.7f);
    audio.setEffectsVolume(2.f);
    // Volumes are kept and clamped even with no device to apply them to.
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    // Counts all lines, so none of the calls above may have logged anything further.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(SdlMixerAudioTest, WithoutAUsableLibraryItSaysWhyOnceAndStaysSilent) {
    // A library that is not there, and one that is but is not SDL_mixer.
    for (const char* library : {"libpebbleton-no-such-mixer.so.0", "libSDL2-2.0.so.0"}) {
        // New for each library, so the counts below concern one attempt only.
        LogCapture capture;
        SdlMixerAudio audio(library);
        EXPECT_FALSE(audio.hasDevice()) << library;
        ASSERT_EQ(capture.lines().size(), 1u) << library;
        EXPECT_EQ(linesContaining(capture, "cannot load SDL_mixer"), 1) << library;
        EXPECT_EQ(linesContaining(capture, library), 1) << "the line names the library";
        EXPECT_EQ(linesContaining(capture, "sound is off"), 1) << library;
        audio.playBackgroundMusic(kTone, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.playEffect(kTone), AudioEngine::kNoEffect);
        audio.setEffectsVolume(0.4f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.4f);
        audio.unloadEffect(kTone);
        audio.stopAllEffects();
    }
}

TEST_F(SdlMixerAudioTest, ADeviceCanBeOpenedAgainAfterTheEngineIsGone) {
    { SdlMixerAudio first; }
    // `first` is destroyed at the closing brace above, so it must have let go of the device in a
    // way that allows a second opening.
    SdlMixerAudio second;
    EXPECT_TRUE(second.hasDevice());
    second.playBackgroundMusic(kTone, true);
    EXPECT_TRUE(second.isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace pe
