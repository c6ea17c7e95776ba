// The audio switches of both settings dialogs, the rating request's buttons and the shuffle
// notice that closes itself.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ScreenTestSupport.h"
#include "engine/render/Sprite.h"
#include "game/screens/GameSceneSettingsDialog.h"
#include "game/screens/RateDialog.h"
#include "game/screens/SettingsDialog.h"
#include "game/screens/ShufflingAlert.h"

namespace {

// Opens dialogs over one shared empty scene and reads the state of their audio switches. The scene
// has no children of its own, so a test can tell that a dialog has closed from the scene having no
// children left.
class SettingsDialogTest : public screentest::ScreenTest {
protected:
    template <class T>
    T* openDialog() {
        // Only the first dialog creates a scene. Later ones join it, and a test that needs the
        // scene running earlier assigns `scene` itself before calling this.
        if (!scene) scene = runEmptyScene();
        T* dialog = T::create();
        if (dialog) dialog->show(scene, 40);
        // Steps the engine on before the caller inspects or taps the dialog.
        frames(10);
        return dialog;
    }
    /// Whether `button` shows its switch as on: its picture and its off mark agree.
    static bool showsOn(pe::Button* button, const char* onPicture, const char* offPicture) {
        const std::string& picture = button->getNormalPicture().getName();
        const bool markShown = pe::findChildByName(button, "Image_4")->isVisible();
        EXPECT_TRUE(picture == onPicture || picture == offPicture) << picture;
        // Both sides must be true or both false: the off picture with the mark shown, or the on
        // picture with it hidden. A switch that changes just one of the two fails here, whichever
        // state the caller expects.
        EXPECT_EQ(picture == offPicture, markShown) << "picture and off mark disagree";
        return picture == onPicture;
    }

    // Null until openDialog() or the test itself runs a scene.
    pe::Scene* scene = nullptr;
};

// One switch in one dialog: `pauseDialog` picks GameSceneSettingsDialog over SettingsDialog, and
// `music` picks the music button over the effects button.
struct SwitchCase {
    const char* name;
    bool pauseDialog;
    bool music;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class AudioSwitchTest : public SettingsDialogTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AudioSwitchTest, PressingTwiceRestoresTheSwitchAndItsPicture) {
    const SwitchCase c = GetParam();
    // Music has to be playing first, so that the music cases have a track to pause and to find
    // again at the end.
    SoundManager::playBgMusic(SoundManager::MenuMusic);
    // Points into the dialog that the branch below opens, so it may be used only while that dialog
    // is alive.
    screens::AudioSwitches* audioSwitches = nullptr;
    if (c.pauseDialog) {
        auto* dialog = openDialog<GameSceneSettingsDialog>();
        ASSERT_NE(dialog, nullptr);
        audioSwitches = &dialog->audio;
    } else {
        auto* dialog = openDialog<SettingsDialog>();
        ASSERT_NE(dialog, nullptr);
        audioSwitches = &dialog->audio;
    }
    pe::Button* button = c.music ? audioSwitches->musicButton : audioSwitches->effectsButton;
    ASSERT_NE(button, nullptr);
    const char* on = c.music ? "resources/common/music.png" : "resources/common/sound.png";
    const char* off = c.music ? "resources/common/music1.png" : "resources/common/sound1.png";
    // Reads the flag anew at each call, so the same check serves after the first and after the
    // second tap.
    const std::function<bool()> switchOn = [&] { return c.music ? SoundManager::_bgMusicOn : SoundManager::_effectsOn; };

    EXPECT_TRUE(showsOn(button, on, off));
    tap(button);
    EXPECT_FALSE(switchOn());
    EXPECT_FALSE(showsOn(button, on, off));
    if (c.music) {
        EXPECT_TRUE(audio->isMusicPaused());
    }
    // The fallback is true, so a key that was never written would fail here; only a stored false
    // passes.
    EXPECT_FALSE(pe::SettingsStore::getInstance().getBoolForKey(c.music ? "bgMusicOn" : "soundEffectsOn", true));
    tap(button);
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(showsOn(button, on, off));
    if (c.music) {
        EXPECT_FALSE(audio->isMusicPaused());
        // Switching back on resumes the same track; the test does not start it again.
        EXPECT_EQ(audio->currentMusic(), "sound/MenuMusic.mp3");
    }
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Dialogs, AudioSwitchTest,
                         ::testing::Values(SwitchCase{"MapMusic", false, true}, SwitchCase{"MapEffects", false, false},
                                           SwitchCase{"PauseMusic", true, true}, SwitchCase{"PauseEffects", true, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, OpeningWithEffectsOffShowsTheOffMarkAtOnce) {
    // Switched off before either dialog exists, so the off picture must come from reading the
    // setting on opening, not from a tap.
    SoundManager::toggleEffectsOn();
    auto* map = openDialog<SettingsDialog>();
    auto* pause = openDialog<GameSceneSettingsDialog>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(pause, nullptr);
    for (pe::Button* effects : {map->audio.effectsButton, pause->audio.effectsButton}) {
        ASSERT_NE(effects, nullptr);
        EXPECT_FALSE(showsOn(effects, "resources/common/sound.png", "resources/common/sound1.png"));
    }
    // The two switches are independent: turning effects off leaves music shown as on.
    EXPECT_TRUE(showsOn(map->audio.musicButton, "resources/common/music.png", "resources/common/music1.png"));
}

TEST_F(SettingsDialogTest, PauseDialogKeepsItsPlayButtonsAndExitCloses) {
    auto* pause = openDialog<GameSceneSettingsDialog>();
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(pause->homeButton, nullptr);
    EXPECT_NE(pause->resumeButton, nullptr);
    EXPECT_NE(pause->replayButton, nullptr);
    EXPECT_TRUE(pause->mask->isVisible());
    tap(part(pause, "exit"));
    seconds(0.5);
    EXPECT_TRUE(scene->getChildren().empty());
}

// `rated` is the expected result twice over: the flag kept in the profile, and whether the host
// was asked to open the rating page.
struct RateCase {
    const char* button;
    bool rated;
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.button; }
};

class RateDialogTest : public SettingsDialogTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateDialogTest, OnlyTheRateButtonStopsFurtherRequests) {
    const RateCase c = GetParam();
    auto* dialog = openDialog<RateDialog>();
    ASSERT_NE(dialog, nullptr);
    // Drops whatever was recorded while the dialog opened, so the count below covers the tap
    // alone.
    host->clearCalls();
    tap(part(dialog, c.button));
    seconds(0.5);
    EXPECT_TRUE(scene->getChildren().empty()) << "closed";
    EXPECT_EQ(profile().isRateClickOk(), c.rated);
    EXPECT_EQ(hostCallsOf("rateApp").size(), c.rated ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateDialogTest, ::testing::Values(RateCase{"btnRate", true}, RateCase{"exit", false}));

TEST_F(SettingsDialogTest, ShuffleNoticeClosesItselfWhenItsAnimationEnds) {
    auto* alert = openDialog<ShufflingAlert>();
    ASSERT_NE(alert, nullptr);
    seconds(1.0);
    // Together with the check after two more seconds, this brackets the notice's life: still there
    // after about one second, gone after about three.
    EXPECT_EQ(alert->getParent(), scene) << "the animation runs at half speed";
    seconds(2.0);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(SettingsDialogTest, ShuffleNoticeWithoutItsAnimationStillCloses) {
    scene = runEmptyScene();
    // A shuffle layout with no timeline, in a folder of its own.
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES "/screens/no-timeline");
    // Without the purge, a layout cached from the shipped assets could be used in place of the
    // fixture's. TearDown() restores the root and purges again.
    pe::LayoutLoader::purgeCache();
    auto* alert = openDialog<ShufflingAlert>();
    ASSERT_NE(alert, nullptr);
    // Shorter than the wait in the test above, because no animation has to finish here.
    seconds(1.5);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
