// Leaving a dialog through a fade (Play on the level-start dialog, Next on the success dialog):
// rendered offscreen frame by frame, the screen only darkens from the press until the fade is
// black; no frame is brighter than the one before it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Transition.h"
#include "game/board/GameScene.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OpenLevelDialog.h"

namespace {

/// Sampled pixels per axis step: a coarse grid is enough to see the screen's brightness.
constexpr int kSampleStep = 8;
/// More frames than the dialog's close and the fade's darkening half take.
constexpr int kFrameLimit = 90;

class FadeBrightnessTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        offscreen = std::make_unique<pe::OffscreenRenderer>(720, 1280, pe::Director::getInstance().getView());
        ASSERT_TRUE(offscreen->isValid());
        pe::Director::getInstance().setRenderer(offscreen.get());
    }
    void TearDown() override {
        pe::Director::getInstance().setRenderer(nullptr);
        ScreenTest::TearDown();
        offscreen.reset();
    }

    /// One frame drawn on a black target; the mean of the sampled pixels' r + g + b.
    double drawnFrame() {
        offscreen->clear(pe::Color4B(0, 0, 0, 255));
        frames(1);
        const SDL_Surface* surface = offscreen->getSurface();
        std::uint64_t sum = 0, count = 0;
        for (int y = 0; y < surface->h; y += kSampleStep)
            for (int x = 0; x < surface->w; x += kSampleStep) {
                const pe::Color4B c = offscreen->readPixel(x, y);
                sum += c.r + c.g + c.b;
                ++count;
            }
        return double(sum) / double(count);
    }
    /// Whether the fade has covered the old screen: half of it played.
    static bool fadeCovered() {
        auto* fade = dynamic_cast<pe::TransitionScene*>(pe::Director::getInstance().getRunningScene());
        return fade && fade->getProgress() >= 0.5f;
    }
    /// The brightness of the frame before the press and of each frame after it up to the one
    /// the fade covers.
    template <class Press>
    std::vector<double> brightnessAround(Press press) {
        std::vector<double> shown{drawnFrame()};
        press();
        for (int i = 0; i < kFrameLimit && !fadeCovered(); ++i) shown.push_back(drawnFrame());
        return shown;
    }
    static void expectOnlyDarker(const std::vector<double>& shown) {
        ASSERT_GT(shown.front(), 20.0) << "the dimmed screen before the press shows something";
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LE(shown[i], shown[i - 1] + 0.5) << "frame " << i << " after the press is brighter than the one before";
        EXPECT_LT(shown.back(), 2.0) << "the fade has reached black";
    }

    std::unique_ptr<pe::OffscreenRenderer> offscreen;
};

TEST_F(FadeBrightnessTest, PlayOnTheLevelStartDialogOnlyDarkensTheMap) {
    pe::SettingsStore::getInstance().setIntegerForKey("toplevel", 2);
    GameConfig::destroyInstance();
    pe::Director::getInstance().runWithScene(LevelMapScene::createScene());
    frames(1);
    LevelMapScene* map = LevelMapScene::_instance;
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(1));
    OpenLevelDialog* dialog = OpenLevelDialog::createWithLevel(LevelManager::getInstance()->currentLevel.get());
    ASSERT_NE(dialog, nullptr);
    dialog->show(map, 40);
    seconds(1.0);
    pe::Node* play = part(dialog, "levelstart_but");
    ASSERT_NE(play, nullptr);
    expectOnlyDarker(brightnessAround([&] { tap(play); }));
}

TEST_F(FadeBrightnessTest, NextOnTheSuccessDialogOnlyDarkensTheBoard) {
    ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(1));
    GameScene* game = runGameScene();
    ASSERT_NE(game, nullptr);
    ASSERT_GE(framesUntil([&] { return game->isWaitingForPlayer(); }, 1800), 0);
    game->callComplteUI(0.f);
    seconds(1.0);
    const auto dialogs = childrenOf<LevelSuccessDialog>(game);
    ASSERT_EQ(dialogs.size(), 1u);
    pe::Node* next = dialogs[0]->nextButton;
    ASSERT_NE(next, nullptr);
    expectOnlyDarker(brightnessAround([&] { tap(next); }));
}

}  // namespace
