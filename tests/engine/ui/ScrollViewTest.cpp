// The scroll view: offset bounds, notifications, dragging with the finger (and what that does
// to buttons inside), gliding after release, the wheel and clipping.
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace pe::test {
namespace {

using Phase = TouchInput::Phase;

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        picture("ui/btn.png", 100, 40);
        // A 200 x 300 view at (100, 100) onto content 200 x 1000 tall.
        view_ = ScrollView::create(Size(200, 300));
        view_->setPosition(100, 100);
        view_->setInnerContainerSize(Size(200, 1000));
        view_->setDidScrollCallback([this](ScrollView* sender) { offsets_.push_back(sender->getContentOffset()); });
        scene_->addChild(view_);
    }

    /// A button inside the content at content point `at`, counting its clicks.
    Button* addButton(Vec2 at) {
        Button* button = Button::create("ui/btn.png");
        button->setPosition(at);
        button->addClickEventListener([this](Widget*) { ++clicks_; });
        view_->addChild(button);
        return button;
    }

    /// Drags from y 200 to y 20 over six frames and lets go; returns the offsets of the next 120
    /// frames.
    std::vector<float> flingAndWatch() {
        touch(Phase::Began, {200, 380});
        frames(1);
        for (int i = 1; i <= 6; ++i) {
            touch(Phase::Moved, {200, 380 - 30.f * i});
            frames(1);
        }
        touch(Phase::Ended, {200, 200});
        std::vector<float> trace;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            trace.push_back(view_->getContentOffset().y);
        }
        return trace;
    }

    ScrollView* view_ = nullptr;
    std::vector<Vec2> offsets_;
    int clicks_ = 0;
};

TEST_F(ScrollViewTest, OffsetStaysWithinTheContent) {
    EXPECT_EQ(view_->getMinContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view_->getMaxContainerOffset(), Vec2(0, 0));
    struct Case {
        Vec2 asked, kept;
    };
    for (const Case& c : {Case{{0, -250}, {0, -250}}, Case{{0, 40}, {0, 0}}, Case{{0, -900}, {0, -700}},
                          Case{{30, -100}, {0, -100}}}) {
        view_->setContentOffset(c.asked);
        EXPECT_EQ(view_->getContentOffset(), c.kept);
        EXPECT_EQ(view_->getInnerContainer()->getPosition(), c.kept);
    }
    view_->jumpToTop();
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -700));  // viewHeight - innerHeight
    view_->jumpToBottom();
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));

    // Shrinking the content pulls the offset back in; content shorter than the view sits at the top.
    view_->setContentOffset(Vec2(0, -700));
    view_->setInnerContainerSize(Size(200, 500));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -200));
    view_->setInnerContainerSize(Size(200, 100));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 200));
    view_->setContentOffset(Vec2(0, -50));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 200));
}

TEST_F(ScrollViewTest, DidScrollIsCalledForEveryChangeOnly) {
    view_->setContentOffset(Vec2(0, -100));
    view_->setContentOffset(Vec2(0, -100));  // no change
    view_->setContentOffset(Vec2(0, 50));    // clamped to 0: a change
    view_->setContentOffset(Vec2(0, 10));    // clamped to 0 again: none
    EXPECT_EQ(offsets_, (std::vector<Vec2>{{0, -100}, {0, 0}}));

    struct Delegate : ScrollViewDelegate {
        int calls = 0;
        void scrollViewDidScroll(ScrollView*) override { ++calls; }
    } delegate;
    view_->setDelegate(&delegate);
    view_->setContentOffset(Vec2(0, -300));
    EXPECT_EQ(delegate.calls, 1);
    view_->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ADelegateMayMoveTheOffsetWhileNotified) {
    // The level map puts the content back when it is dragged below its bottom.
    view_->setDidScrollCallback([](ScrollView* sender) {
        if (sender->getContentOffset().y < -600) sender->setContentOffset(Vec2(0, -600));
    });
    view_->setContentOffset(Vec2(0, -650));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDuration) {
    view_->setContentOffset(Vec2(0, -400), true);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
    const int steps = static_cast<int>(ScrollView::kAnimatedScrollDuration * 60.f + 0.5f);
    frames(steps - 1);
    EXPECT_GT(view_->getContentOffset().y, -400.f);
    EXPECT_LT(view_->getContentOffset().y, 0.f);
    frames(1);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -400));
    EXPECT_FALSE(view_->isAutoScrolling());
}

TEST_F(ScrollViewTest, TheFingerDragsTheContentOnceItMovesFarEnough) {
    view_->setContentOffset(Vec2(0, -400));
    offsets_.clear();
    touch(Phase::Began, {200, 200});
    touch(Phase::Moved, {200, 192});  // 8 units: still a tap
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -400));
    EXPECT_FALSE(view_->isDragging());
    touch(Phase::Moved, {200, 180});  // 20 units from the start: the content catches up
    EXPECT_TRUE(view_->isDragging());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -420));
    touch(Phase::Moved, {230, 150});  // vertical only
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -450));
    touch(Phase::Moved, {230, -900});  // clamped at the top of the content
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -700));
    touch(Phase::Moved, {230, -850});  // and comes back at once when the finger turns
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -650));
    EXPECT_EQ(offsets_.back(), Vec2(0, -650));
    touch(Phase::Ended, {230, -850});
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonScrollsAndDoesNotClick) {
    Button* button = addButton({100, 150});  // in view at (200, 250)
    touch(Phase::Began, {200, 250});
    EXPECT_TRUE(button->isHighlighted());
    touch(Phase::Moved, {200, 270});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->isTouchCancelled());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));  // bottom already: moving up is clamped
    touch(Phase::Moved, {200, 230});
    touch(Phase::Moved, {200, 250});  // back over the button
    EXPECT_FALSE(button->isHighlighted());
    touch(Phase::Ended, {200, 250});
    EXPECT_EQ(clicks_, 0);

    // A little jitter is still a tap.
    view_->setContentOffset(Vec2(0, 0));
    touch(Phase::Began, {200, 250});
    touch(Phase::Moved, {204, 256});
    touch(Phase::Ended, {204, 256});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ScrollViewTest, DraggingOnAButtonMovesTheContentLikeTheFinger) {
    view_->setContentOffset(Vec2(0, -300));
    addButton({100, 450});  // in view at (200, 250)
    touch(Phase::Began, {200, 250});
    touch(Phase::Moved, {200, 200});
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -350));
    touch(Phase::Ended, {200, 200});
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewTakeNoTouch) {
    addButton({100, 600});  // content y 600 is above the view while the offset is 0
    tap({200, 700});  // where the button is drawn (outside the view's rectangle)
    EXPECT_EQ(clicks_, 0);
    view_->setContentOffset(Vec2(0, -400));  // now at (200, 300) in the world, inside
    tap({200, 300});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ScrollViewTest, ContentGlidesAfterReleaseTheSameWayEveryTime) {
    const std::vector<float> first = flingAndWatch();
    const float released = -180.f;  // where the finger left the content
    EXPECT_LT(first.front(), released);  // it goes on after the finger left
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_LE(first[i], first[i - 1]);
    EXPECT_EQ(first[first.size() - 1], first[first.size() - 2]);  // and comes to rest
    EXPECT_FALSE(view_->isAutoScrolling());
    EXPECT_GE(first.back(), -700.f);

    view_->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(flingAndWatch(), first);
}

TEST_F(ScrollViewTest, HoldingStillBeforeReleaseStopsTheGlide) {
    touch(Phase::Began, {200, 380});
    touch(Phase::Moved, {200, 300});
    frames(1);
    frames(30);  // the finger rests
    touch(Phase::Ended, {200, 300});
    const float at = view_->getContentOffset().y;
    frames(10);
    EXPECT_NEAR(view_->getContentOffset().y, at, 1.f);
}

TEST_F(ScrollViewTest, TheWheelScrollsTheViewUnderThePointer) {
    view_->setContentOffset(Vec2(0, -400));
    Director::getInstance().getEventDispatcher().dispatchScroll({200, 200}, -60.f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -460));
    Director::getInstance().getEventDispatcher().dispatchScroll({200, 200}, 1000.f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
    Director::getInstance().getEventDispatcher().dispatchScroll({600, 600}, -60.f);  // elsewhere
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContentAndAreClippedToTheView) {
    Button* button = addButton({100, 150});
    EXPECT_EQ(button->getParent(), view_->getInnerContainer());
    NullRenderer renderer;
    renderer.setRecording(true);
    scene_->visit(renderer, RenderState{});
    ASSERT_GE(renderer.getCalls().size(), 3u);
    EXPECT_EQ(renderer.getCalls().front().kind, NullRenderer::Call::Kind::PushClip);
    EXPECT_EQ(renderer.getCalls().front().rect, Rect(100, 100, 200, 300));
    EXPECT_EQ(renderer.getCalls().back().kind, NullRenderer::Call::Kind::PopClip);
    view_->removeChild(button);
    EXPECT_EQ(view_->getInnerContainer()->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace pe::test
