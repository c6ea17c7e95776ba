/*
 * Shows popups on a running scene, steps frames and sends taps and keys, then checks the drop, the
 * close callbacks and what input gets past the popup. SetUp puts a listening board node into the
 * scene, so its touch count tells whether a tap got through. Showing and closing take several
 * frames, so the tests step some before they send input or look at the result.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/Popup.h"
#include "game/support/GameTestSupport.h"

namespace {

class PopupTest : public ::testing::Test, protected gametest::GameHarness {
protected:
    void SetUp() override {
        restartEngine();
        auto& director = pe::Director::getInstance();
        scene = pe::Scene::create();
        director.runWithScene(scene);
        // The board below the dialog: counts every touch that reaches it.
        auto* board = pe::Node::create();
        scene->addChild(board);
        auto* listener = pe::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The listener has scene graph priority, so a popup drawn
        // over the board is offered the touch first.
        listener->onTouchBegan = [this](pe::Touch*, pe::Event*) { ++boardTouches; return true; };
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, board);
    }
    void TearDown() override { resetEngine(); }

    pe::Scene* scene = nullptr;
    int boardTouches = 0;
};

TEST_F(PopupTest, DefaultShowStartsOneScreenAboveAndDropsInOverAFewFrames) {
    Popup* popup = Popup::create();
    int shown = 0;
    popup->showCallback = [&] { ++shown; };
    popup->show(scene, 40);
    EXPECT_FLOAT_EQ(popup->getPositionY(), 1280.f);
    // Eight frames of 1/60 s make about 0.133 s, short of the 0.15 s drop, so the callback must
    // not have run yet.
    frames(8);
    EXPECT_EQ(shown, 0);
    frames(1);  // 0.15 s reached in the ninth frame
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(popup->getPositionY(), 0.f, 1e-3);
}

TEST_F(PopupTest, DelayedShowWaitsBeforeTheDrop) {
    Popup* popup = Popup::create();
    popup->show(scene, 40, nullptr, true, 1.0f);
    // The delay of 1 s is 60 frames, so after 59 the popup hasn't moved. Ten more make 69, just
    // enough for the delay and the nine-frame drop.
    frames(59);
    EXPECT_FLOAT_EQ(popup->getPositionY(), 1280.f);
    frames(10);
    EXPECT_NEAR(popup->getPositionY(), 0.f, 1e-3);
}

TEST_F(PopupTest, CloseKeysSetClosedByKeyButButtonsDoNot) {
    struct Case {
        pe::KeyCode key;
        bool byKey;
    };
    for (const Case& c : {Case{pe::KeyCode::Back, true}, Case{pe::KeyCode::Backspace, true}, Case{pe::KeyCode::None, false}}) {
        // The reference keeps the popup alive after it leaves the scene, because its parent is
        // still read at the end of the round.
        pe::RefPtr<Popup> popup = Popup::create();
        bool closed = false, sawKeyFlag = false;
        // The flag is sampled inside the callback, so closedByKey has to be set before the
        // callback runs.
        popup->closeCallback = [&] { closed = true; sawKeyFlag = popup->closedByKey; };
        popup->show(scene, 40);
        frames(10);
        if (c.key == pe::KeyCode::None) popup->close(nullptr);  // a button's close
        else releaseKey(c.key);
        frames(10);
        EXPECT_TRUE(closed);
        EXPECT_EQ(sawKeyFlag, c.byKey);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(PopupTest, OtherKeysDoNothingAndStopAtThePopup) {
    int sceneKeys = 0;
    auto* listener = pe::EventListenerKeyboard::create();
    listener->onKeyReleased = [&](pe::KeyCode, pe::Event*) { ++sceneKeys; };
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    Popup* popup = Popup::create();
    popup->show(scene, 40);
    frames(10);
    releaseKey(pe::KeyCode::Enter);
    frames(10);
    EXPECT_EQ(popup->getParent(), scene);
    // Zero shows that the popup consumes the key: merely ignoring it would let it go on to the
    // scene's listener.
    EXPECT_EQ(sceneKeys, 0);
}

TEST_F(PopupTest, TouchesDoNotReachTheBoardWhileShown) {
    tapAt({100, 100});
    EXPECT_EQ(boardTouches, 1);
    Popup* popup = Popup::create();
    popup->show(scene, 40);
    frames(10);
    tapAt({100, 100});
    // Close to the top right corner of the 720 by 1280 screen, so blocking must reach well beyond
    // the middle.
    tapAt({700, 1270});
    EXPECT_EQ(boardTouches, 1);
    popup->close(nullptr);
    frames(10);
    tapAt({100, 100});
    EXPECT_EQ(boardTouches, 2);
}

TEST_F(PopupTest, MaskCoversTheScreenOnlyWhenAsked) {
    Popup* dimmed = Popup::createWithMask(true, pe::Color4B(0, 0, 0, 180));
    ASSERT_NE(dimmed->mask, nullptr);
    EXPECT_TRUE(dimmed->mask->isVisible());
    EXPECT_EQ(dimmed->mask->getLocalZOrder(), -10000);
    const pe::Rect box = dimmed->mask->getBoundingBox();
    EXPECT_LE(box.getMinX(), 0.f);
    EXPECT_LE(box.getMinY(), -1280.f);  // still covers the screen while the popup sits one screen up
    EXPECT_GE(box.getMaxX(), 720.f);
    EXPECT_GE(box.getMaxY(), 1280.f);
    // A plain popup has a mask too, only hidden, so code may read `mask` without a null check.
    EXPECT_FALSE(Popup::create()->mask->isVisible());
}

}  // namespace
