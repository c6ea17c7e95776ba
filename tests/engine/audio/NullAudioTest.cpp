/*
 * Pins down the recording engine that other tests rely on: calls are stored in order with file and
 * numeric arguments, while tune, pause state, loaded effects and volumes are tracked as a sounding
 * engine would have them. Most tests drive a local NullAudio and then read its record or its
 * state. The last one works on the process-wide AudioEngine instance instead, so it has to put the
 * original back when it is done.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"

namespace pe {
namespace {

TEST(NullAudioTest, RecordsEveryCallWithItsFileAndArguments) {
    NullAudio audio;
    audio.setBackgroundMusicVolume(0.7f);
    audio.preloadEffect("sound/bomb_1.mp3");
    audio.playBackgroundMusic("sound/MenuMusic.mp3", true);
    const unsigned id = audio.playEffect("sound/bomb_1.mp3", false, 1.f, -0.5f, 0.25f);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.unloadEffect("sound/bomb_1.mp3");
    audio.pauseBackgroundMusic();

    // Flags are stored as numbers ahead of the other arguments: looping music gives 1, the
    // non-looping effect gives 0 followed by pitch 1, pan -0.5 and gain 0.25. Calls without a file
    // have an empty name, and the effect id is converted to float to fit the same list.
    const std::vector<AudioCall> expected = {
        {"setBackgroundMusicVolume", "", {0.7f}},
        {"preloadEffect", "sound/bomb_1.mp3", {}},
        {"playBackgroundMusic", "sound/MenuMusic.mp3", {1.f}},
        {"playEffect", "sound/bomb_1.mp3", {0.f, 1.f, -0.5f, 0.25f}},
        {"stopEffect", "", {static_cast<float>(id)}},
        {"stopAllEffects", "", {}},
        {"unloadEffect", "sound/bomb_1.mp3", {}},
        {"pauseBackgroundMusic", "", {}},
    };
    EXPECT_EQ(audio.calls(), expected);
    EXPECT_EQ(audio.filesOf("playEffect"), std::vector<std::string>{"sound/bomb_1.mp3"});
    EXPECT_FALSE(audio.isEffectLoaded("sound/bomb_1.mp3"));
}

TEST(NullAudioTest, TakeCallsReturnsTheRecordAndStartsAFreshOne) {
    NullAudio audio;
    audio.playEffect("sound/al_go.mp3");
    audio.playEffect("sound/mismatch.mp3");
    // Moves on to a new record: the two plays are in `taken`, and the stop that follows is the
    // sole entry of the next one.
    const auto taken = audio.takeCalls();
    // Fatal on a mismatch, because the next line indexes the second entry.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].file, "sound/mismatch.mp3");
    EXPECT_TRUE(audio.calls().empty());
    audio.stopAllEffects();
    EXPECT_EQ(audio.calls().size(), 1u);
}

// Paths are remembered by the string object they came in; one object given different paths
// over time must record each as it was, and a copy of a path is the same path.
TEST(NullAudioTest, ARecordedPathIsTheTextGivenWhateverStringHeldIt) {
    NullAudio audio;
    std::string path = "sound/al_go.mp3";
    audio.playEffect(path);
    path = "sound/mismatch.mp3";
    audio.playEffect(path);
    // Changes the text inside the same string object without changing its length, so neither the
    // object nor the size reveals that "mp3" has become "mp4".
    path.back() = '4';
    audio.unloadEffect(path);
    const std::string copy = "sound/mismatch.mp3";
    audio.playEffect(copy);
    audio.playEffect(path);
    EXPECT_EQ(audio.filesOf("playEffect"),
              (std::vector<std::string>{"sound/al_go.mp3", "sound/mismatch.mp3", "sound/mismatch.mp3", "sound/mismatch.mp4"}));
    EXPECT_EQ(audio.filesOf("unloadEffect"), std::vector<std::string>{"sound/mismatch.mp4"});
    // Unloading the "mp4" path must not touch the "mp3" one, which counts as loaded because it was
    // played.
    EXPECT_TRUE(audio.isEffectLoaded("sound/mismatch.mp3"));
}

TEST(NullAudioTest, EffectIdsAreDistinctAndNeverTheNoEffectId) {
    NullAudio audio;
    const unsigned first = audio.playEffect("sound/a.mp3");
    // The same file on purpose: ids belong to a playback, not to a path.
    const unsigned second = audio.playEffect("sound/a.mp3");
    EXPECT_NE(first, AudioEngine::kNoEffect);
    EXPECT_NE(second, AudioEngine::kNoEffect);
    EXPECT_NE(first, second);
}

// The game pauses a tune it has just started when music is off, and later resumes it: the
// resumed tune must be the last one started, and a pause without a tune must not stick.
TEST(NullAudioTest, TracksWhichTuneIsPlayingOrPaused) {
    NullAudio audio;
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPaused());

    audio.playBackgroundMusic("sound/MenuMusic.mp3", true);
    audio.playBackgroundMusic("sound/GamePlay.mp3", true);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.currentMusic(), "sound/GamePlay.mp3");
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "sound/GamePlay.mp3");

    audio.pauseBackgroundMusic();
    // Started while the previous tune is paused, so a pause flag left over from it would show up
    // here.
    audio.playBackgroundMusic("sound/MenuMusic.mp3", true);  // a new tune starts unpaused
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");
}

struct VolumeCase {
    float requested;
    float kept;
    // GoogleTest finds this by argument-dependent lookup and uses it to label a failing case with
    // the requested volume.
    friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.requested; }
};

class NullAudioVolumeTest : public testing::TestWithParam<VolumeCase> {};

TEST_P(NullAudioVolumeTest, VolumesAreClampedToTheUnitRange) {
    NullAudio audio;
    audio.setBackgroundMusicVolume(GetParam().requested);
    audio.setEffectsVolume(GetParam().requested);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), GetParam().kept);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), GetParam().kept);
}

// Covers a value inside the range, both ends, and one beyond each: -0.5 is kept as 0 and 3 as 1.
INSTANTIATE_TEST_SUITE_P(Volumes, NullAudioVolumeTest,
                         testing::Values(VolumeCase{0.7f, 0.7f}, VolumeCase{0.f, 0.f}, VolumeCase{1.f, 1.f},
                                         VolumeCase{-0.5f, 0.f}, VolumeCase{3.f, 1.f}));

TEST(AudioEngineInstanceTest, DefaultsToARecordingNullEngineAndSwapsInstances) {
    AudioEngine& initial = AudioEngine::getInstance();
    EXPECT_NE(dynamic_cast<NullAudio*>(&initial), nullptr);

    auto mine = std::make_unique<NullAudio>();
    NullAudio* installed = mine.get();
    // Ownership goes both ways: the instance takes `mine`, and the caller receives the engine that
    // was there before.
    std::unique_ptr<AudioEngine> previous = AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(previous.get(), &initial);
    AudioEngine::getInstance().playEffect("sound/collision.mp3");
    EXPECT_EQ(installed->filesOf("playEffect"), std::vector<std::string>{"sound/collision.mp3"});

    // Null puts a fresh recorder in place rather than leaving no engine.
    std::unique_ptr<AudioEngine> mineBack = AudioEngine::setInstance(nullptr);
    EXPECT_EQ(mineBack.get(), installed);
    auto* fresh = dynamic_cast<NullAudio*>(&AudioEngine::getInstance());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->calls().empty());
    // Puts the first engine back for later tests in this process. The returned recorder is
    // discarded at once, so `fresh` must not be used after this.
    AudioEngine::setInstance(std::move(previous));
}

}  // namespace
}  // namespace pe
