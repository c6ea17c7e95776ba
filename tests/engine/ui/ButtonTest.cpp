// Buttons through the real event dispatcher: what makes a touch a click, the pictures shown
// on the way, and who gets a touch when widgets overlap.
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace pe::test {
namespace {

using Phase = TouchInput::Phase;

// Puts one button with three distinct pictures under a plain parent node in the running scene and
// counts its clicks. Tests send touches in world coordinates and then look at clicks_ or at the
// picture shown.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The textures are registered under their paths before the button is created, and are kept
        // so that a test can tell by pointer which picture is shown.
        normal_ = picture("ui/btn.png", 100, 40);
        pressed_ = picture("ui/btn_p.png", 100, 40);
        disabled_ = picture("ui/btn_d.png", 100, 40);
        // A node between scene and button lets a test move, scale or hide the button through its
        // parent. Left at the origin, it doesn't shift the button's box.
        parent_ = Node::create();
        scene_->addChild(parent_);
        button_ = Button::create("ui/btn.png", "ui/btn_p.png", "ui/btn_d.png");
        button_->setPosition(200, 300);  // covers x 150..250, y 280..320
        button_->addClickEventListener([this](Widget* sender) {
            ++clicks_;
            EXPECT_EQ(sender, button_);
        });
        parent_->addChild(button_);
    }

    Texture *normal_ = nullptr, *pressed_ = nullptr, *disabled_ = nullptr;
    Node* parent_ = nullptr;
    // Not owned here: the scene tree keeps the button alive. After a removal the pointer is good
    // only until the pool's next release, unless the test holds a reference of its own.
    Button* button_ = nullptr;
    int clicks_ = 0;
};

TEST_F(ButtonTest, ContentSizeFollowsTheNormalPicture) {
    EXPECT_EQ(button_->getContentSize(), Size(100, 40));
    // Only with adapting switched off does a size set by hand hold; switching it back on returns
    // to the picture's 100 x 40.
    button_->ignoreContentAdaptWithSize(false);
    button_->setContentSize(Size(60, 30));
    EXPECT_EQ(button_->getContentSize(), Size(60, 30));
    button_->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(button_->getContentSize(), Size(100, 40));
}

// One touch from began to ended, with the number of clicks it must cause. prepare changes the
// button or its parent first and is null when nothing needs changing.
struct ClickCase {
    const char* name;
    std::function<void(Button*, Node*)> prepare;
    Vec2 began, ended;
    int clicks;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClickTable : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTable, ClicksOnlyWhenTouchableAndInside) {
    const ClickCase& c = GetParam();
    if (c.prepare) c.prepare(button_, parent_);
    tap(c.began, c.ended);
    EXPECT_EQ(clicks_, c.clicks);
}

// Opposite corners of the box, (150, 280) and (250, 320), both count as inside. A click needs both
// ends of the touch inside: starting at x 260 or ending at y 330 gives none. setBright(false)
// changes only the look, so that button still clicks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTable,
    ::testing::Values(
        ClickCase{"Inside", nullptr, {200, 300}, {205, 310}, 1},
        ClickCase{"OnTheEdge", nullptr, {150, 280}, {250, 320}, 1},
        ClickCase{"BeganOutside", nullptr, {260, 300}, {200, 300}, 0},
        ClickCase{"EndedOutside", nullptr, {200, 300}, {200, 330}, 0},
        ClickCase{"Disabled", [](Button* b, Node*) { b->setEnabled(false); }, {200, 300}, {200, 300}, 0},
        ClickCase{"TouchDisabled", [](Button* b, Node*) { b->setTouchEnabled(false); }, {200, 300}, {200, 300}, 0},
        ClickCase{"Invisible", [](Button* b, Node*) { b->setVisible(false); }, {200, 300}, {200, 300}, 0},
        ClickCase{"InvisibleParent", [](Button*, Node* p) { p->setVisible(false); }, {200, 300}, {200, 300}, 0},
        ClickCase{"NotBrightStillClicks", [](Button* b, Node*) { b->setBright(false); }, {200, 300}, {200, 300}, 1},
        // The hit test is in world space: a moved and scaled parent moves the button's box.
        ClickCase{"ParentTransform",
                  [](Button*, Node* p) {
                      // The parent doubles coordinates and adds 100 to x, so the centre (200, 300)
                      // lands at (500, 600) and the box covers x 400..600, y 560..640.
                      p->setPosition(100, 0);
                      p->setScale(2.f);
                  },
                  {500, 600}, {500, 600}, 1},
        ClickCase{"ParentTransformOldPlace",
                  [](Button*, Node* p) {
                      // The same transform with the touch at the untransformed centre, where x 200
                      // is now left of the box.
                      p->setPosition(100, 0);
                      p->setScale(2.f);
                  },
                  {200, 300}, {200, 300}, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ShowsThePressedPictureWhileHeldInside) {
    EXPECT_EQ(button_->getShownPicture().getTexture(), normal_);
    touch(Phase::Began, {200, 300});
    EXPECT_EQ(button_->getShownPicture().getTexture(), pressed_);
    touch(Phase::Moved, {200, 400});  // slides off: normal again, and no click on release
    EXPECT_EQ(button_->getShownPicture().getTexture(), normal_);
    touch(Phase::Moved, {210, 300});  // back inside
    EXPECT_EQ(button_->getShownPicture().getTexture(), pressed_);
    touch(Phase::Ended, {210, 300});
    EXPECT_EQ(button_->getShownPicture().getTexture(), normal_);
    // Sliding off and back does not spoil the click; where the touch ends decides it.
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, DisabledAndDimmedButtonsShowTheDisabledPicture) {
    // Disabling and dimming are separate switches that lead to the same picture, so each is tried
    // with the other at its normal setting.
    button_->setEnabled(false);
    EXPECT_EQ(button_->getShownPicture().getTexture(), disabled_);
    button_->setEnabled(true);
    button_->setBright(false);
    EXPECT_EQ(button_->getShownPicture().getTexture(), disabled_);
    button_->setBright(true);
    EXPECT_EQ(button_->getShownPicture().getTexture(), normal_);

    // Without a disabled picture the normal one stands in.
    Button* plain = Button::create("ui/btn.png");
    plain->setEnabled(false);
    EXPECT_EQ(plain->getShownPicture().getTexture(), normal_);
}

TEST_F(ButtonTest, TheTopButtonSwallowsTheTouch) {
    int lowerClicks = 0;
    Button* upper = Button::create("ui/btn.png");
    // Same place and size as button_, so a tap at the centre hits both boxes and only the order
    // decides.
    upper->setPosition(200, 300);
    int upperClicks = 0;
    upper->addClickEventListener([&](Widget*) { ++upperClicks; });
    scene_->addChild(upper);  // drawn after the parent of button_, so on top
    // Takes the place of the fixture's listener, so clicks_ stays out of this test.
    button_->addClickEventListener([&](Widget*) { ++lowerClicks; });

    tap({200, 300});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);

    // A disabled button on top lets the touch through to the one below.
    upper->setEnabled(false);
    // Being disabled must stop the upper button from swallowing the touch, not merely from
    // clicking, or the lower count would stay at 0.
    tap({200, 300});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(ButtonTest, ReportsEveryPhaseOfATouch) {
    std::vector<Widget::TouchEventType> phases;
    button_->addTouchEventListener([&](Widget*, Widget::TouchEventType type) { phases.push_back(type); });
    touch(Phase::Began, {200, 300});
    touch(Phase::Moved, {201, 301});
    touch(Phase::Ended, {201, 301});
    touch(Phase::Began, {200, 300});
    // Ends outside the box without a move first, so the button has to test the final position
    // itself and report Canceled instead of Ended.
    touch(Phase::Ended, {400, 400});
    using T = Widget::TouchEventType;
    EXPECT_EQ(phases, (std::vector<T>{T::Began, T::Moved, T::Ended, T::Began, T::Canceled}));
}

TEST_F(ButtonTest, AClickMayRemoveTheButton) {
    // A button has one click listener and setting another replaces it. If the fixture's were kept
    // as well, the tap would count 2 and not 1.
    button_->addClickEventListener([this](Widget* sender) {
        ++clicks_;
        // Removes the button while its own touch is still being handled, so the button has to
        // outlive the call even though the tree has let go of it.
        sender->removeFromParent();
    });
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(parent_->getChildrenCount(), 0u);
    frames(1);  // the pool lets go of the button
    // Nothing may be left in the dispatcher for the removed button, or this touch would go to an
    // object already released. button_ must not be used after the frame above.
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, ListensOnlyWhileInTheRunningScene) {
    // Holds the button while it has no parent; otherwise it could be released before it is added
    // again.
    RefPtr<Button> kept(button_);
    // Cleanup is switched off, so it is leaving the running scene that must stop the touches, not
    // a teardown of the node.
    button_->removeFromParentAndCleanup(false);
    tap({200, 300});
    EXPECT_EQ(clicks_, 0);
    // Goes straight under the scene this time. The old parent sat at the origin, so the box is in
    // the same place.
    scene_->addChild(button_);  // back in: listens again
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, TitleLabelTakesTheFontSettings) {
    button_->setTitleFontName(kFont);
    button_->setTitleFontSize(30.f);
    button_->setTitleColor(Color3B{10, 20, 30});
    // The text comes after the font settings, so the label must pick up values that were set
    // before it had anything to show.
    button_->setTitleText("Play");
    ASSERT_NE(button_->getTitleLabel(), nullptr);
    EXPECT_EQ(button_->getTitleText(), "Play");
    EXPECT_EQ(button_->getTitleLabel()->getFontSize(), 30.f);
    // The title colour has no alpha of its own, so the label gets 255, fully opaque.
    EXPECT_EQ(button_->getTitleLabel()->getTextColor(), Color4B(10, 20, 30, 255));
    // Given in the button's own space: half of 100 and half of 40.
    EXPECT_EQ(button_->getTitleLabel()->getPosition(), Vec2(50, 20));  // centred on the picture
    EXPECT_TRUE(button_->getChildren().empty());  // the title is not a child
}

TEST_F(ButtonTest, ImageViewLoadsFilesAndSpriteFrames) {
    ImageView* image = ImageView::create("ui/btn_p.png");
    EXPECT_EQ(image->getContentSize(), Size(100, 40));
    EXPECT_EQ(image->getPicture().getTexture(), pressed_);

    Texture* sheet = picture("ui/sheet.png", 64, 64);
    // The frame starts at x 16 in the sheet and is 20 x 30, so neither its rectangle nor its size
    // can be mistaken for the whole 64 x 64 texture.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(sheet, Rect(16, 0, 20, 30)), "star2.png");
    // With Plist the name is looked up among the registered sprite frames and not as a file path.
    image->loadTexture("star2.png", TextureResType::Plist);
    EXPECT_EQ(image->getPicture().getRect(), Rect(16, 0, 20, 30));
    EXPECT_EQ(image->getContentSize(), Size(20, 30));

    // A frame registered under a path that is not a file stands in for the file.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 8, 8)), "resources/levelMap/star1.png");
    image->loadTexture("resources/levelMap/star1.png");
    EXPECT_EQ(image->getContentSize(), Size(8, 8));

    LogCapture log;
    // A failed load clears the earlier picture and shrinks the view to nothing, and the log names
    // the path; the 8 x 8 star must not stay on show.
    image->loadTexture("ui/missing.png");
    EXPECT_TRUE(image->getPicture().empty());
    EXPECT_EQ(image->getContentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("ui/missing.png"));
}

}  // namespace
}  // namespace pe::test
