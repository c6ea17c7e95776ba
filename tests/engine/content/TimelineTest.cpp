// Layout timelines as actions: ranges and named animations, loops, time speed, the last-frame
// call-back, interpolation between keys, and how a timeline behaves as an action.
#include <cmath>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace pe::test {
namespace {

// Runs one timeline on a loaded layout tree and checks what it has done after exact numbers of
// frames. SetUp puts the layout in the scene, loads the timeline from the same file and runs it on
// the root without choosing a frame, so each test starts from an idle timeline and picks its own
// range. Stepping the frames drives the timeline, which writes its keyed values into the tree's
// nodes; the tests read those nodes back and count last-frame call-backs through a shared counter.
class TimelineTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        root_ = LayoutLoader::createNode("ui/Animated.csb");
        ASSERT_NE(root_, nullptr);
        scene_->addChild(root_);
        mover_ = findChildByName(root_, "mover");
        flag_ = findChildByName(root_, "flag");
        timeline_ = LayoutLoader::createTimeline("ui/Animated.csb");
        ASSERT_NE(timeline_, nullptr);
        timeline_->setLastFrameCallFunc([this] { ++lastFrames_; });
        root_->runAction(timeline_);
    }
    /// The frames (1-based) in which the last-frame call-back ran, over `count` frames.
    std::vector<int> lastFrameCallsOver(int count) {
        std::vector<int> at;
        for (int frame = 1; frame <= count; ++frame) {
            // The counter is compared around a single frame, so two call-backs within one frame
            // would give one entry.
            const int before = lastFrames_;
            frames(1);
            if (lastFrames_ != before) at.push_back(frame);
        }
        return at;
    }

    Node* root_ = nullptr;
    Node* mover_ = nullptr;
    Node* flag_ = nullptr;
    Timeline* timeline_ = nullptr;
    int lastFrames_ = 0;
};

TEST_F(TimelineTest, NothingChangesUntilAFrameIsChosen) {
    // An arbitrary position: had the idle timeline applied even frame 0, the mover would be back
    // at (0, 0).
    mover_->setPosition(7, 7);
    frames(10);
    EXPECT_EQ(mover_->getPosition(), Vec2(7, 7));
    EXPECT_FALSE(timeline_->isPlaying());
}

TEST_F(TimelineTest, ANamedAnimationPlaysItsRangeOnce) {
    ASSERT_TRUE(timeline_->play("rise", false));
    EXPECT_EQ(mover_->getPosition(), Vec2(100, 0));  // frame 10 shown at once
    // The range runs from frame 10 to 20, so at normal speed its end is reached in the 10th scene
    // frame. The other 20 frames show that the call-back is not repeated.
    EXPECT_EQ(lastFrameCallsOver(30), std::vector<int>{10});
    EXPECT_FALSE(timeline_->isPlaying());
    EXPECT_EQ(timeline_->getCurrentFrame(), 20);
    EXPECT_EQ(mover_->getPosition(), Vec2(100, 200));
    // A finished timeline stays on its node as a paused action.
    EXPECT_EQ(root_->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(timeline_->isDone());
}

TEST_F(TimelineTest, AnUnknownAnimationIsRefusedAndLogged) {
    LogCapture log;
    EXPECT_FALSE(timeline_->play("dance", true));
    EXPECT_FALSE(timeline_->isPlaying());
    EXPECT_TRUE(log.contains("dance"));
}

TEST_F(TimelineTest, ALoopCallsBackAtTheEndOfEveryPass) {
    ASSERT_TRUE(timeline_->play("intro", true));
    // Three passes of 10 frames leave 5 over, hence the current frame below. A wrap that took a
    // frame of its own would move the later call-backs to 21 and 32.
    EXPECT_EQ(lastFrameCallsOver(35), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(timeline_->isPlaying());
    EXPECT_EQ(timeline_->getCurrentFrame(), 5);
}

TEST_F(TimelineTest, TimeSpeedStretchesTheRange) {
    struct Case {
        float speed;
        int frames;
    };
    // The expected count is the range's 10 frames divided by the speed, rounded up. At speed 3
    // three updates reach only frame 9, so a fourth is needed to finish.
    for (const Case& c : {Case{1.f, 10}, Case{0.5f, 20}, Case{0.25f, 40}, Case{2.f, 5}, Case{3.f, 4}}) {
        timeline_->setTimeSpeed(c.speed);
        // Playing again restarts the range from its beginning, so the cases can share one
        // timeline.
        timeline_->play("intro", false);
        EXPECT_EQ(framesUntil([&] { return !timeline_->isPlaying(); }), c.frames) << "speed " << c.speed;
    }
    // A negative speed is clamped to zero: playback cannot run backwards.
    timeline_->setTimeSpeed(-1.f);
    EXPECT_EQ(timeline_->getTimeSpeed(), 0.f);
}

TEST_F(TimelineTest, ValuesBetweenKeysFollowTheEarlierKeysEase) {
    timeline_->gotoFrameAndPause(5);  // linear from (0, 0) to (100, 0)
    EXPECT_EQ(mover_->getPosition(), Vec2(50, 0));
    timeline_->gotoFrameAndPause(15);  // sineIn from (100, 0) to (100, 200)
    // The ease is 1 - cos(t * pi / 2). Frame 15 is halfway between the keys at 10 and 20, so t is
    // 0.5 and y is about 58.6, where a linear ease would give 100.
    EXPECT_NEAR(mover_->getPosition().y, 200.f * (1.f - std::cos(kPi / 4.f)), 1e-3f);
    timeline_->gotoFrameAndPause(25);  // a step key holds its value
    EXPECT_EQ(mover_->getPosition(), Vec2(100, 200));
    timeline_->gotoFrameAndPause(40);  // after the last key
    EXPECT_EQ(mover_->getPosition(), Vec2(0, 0));

    timeline_->gotoFrameAndPause(5);
    // Halfway to the key at frame 10 the flag still has its earlier visibility; the change appears
    // only on that key's own frame, as checked below.
    EXPECT_FALSE(flag_->isVisible());  // visibility steps
    EXPECT_EQ(flag_->getColor(), (Color3B{100, 50, 25}));
    EXPECT_EQ(root_->getRotation(), 10.f);  // "." is the node the timeline runs on
    timeline_->gotoFrameAndPause(10);
    EXPECT_TRUE(flag_->isVisible());
}

TEST_F(TimelineTest, PlayingFollowsTheKeysFrameByFrame) {
    timeline_->gotoFrameAndPlay(0, 10, false);
    frames(3);
    EXPECT_EQ(timeline_->getCurrentFrame(), 3);
    EXPECT_NEAR(mover_->getPosition().x, 30.f, 1e-3f);
    // Frames that pass during a pause are not made up: after the resume, two more frames lead from
    // 3 to 5, not to 10.
    timeline_->pause();
    frames(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 3);
    timeline_->resume();
    frames(2);
    EXPECT_EQ(timeline_->getCurrentFrame(), 5);
}

TEST_F(TimelineTest, RangesAreClampedToTheTimeline) {
    EXPECT_EQ(timeline_->getDuration(), 40);
    timeline_->gotoFrameAndPlay(35, 90, false);
    EXPECT_EQ(timeline_->getStartFrame(), 35);
    EXPECT_EQ(timeline_->getEndFrame(), 40);
    // An end before the start is raised to the start, so asking for 30 to 10 gives an end of 30.
    timeline_->gotoFrameAndPlay(30, 10, true);
    EXPECT_EQ(timeline_->getEndFrame(), 30);
}

TEST_F(TimelineTest, AFrameChosenBeforeRunningIsShownWhenItStarts) {
    Node* other = LayoutLoader::createNode("ui/Animated.csb");
    scene_->addChild(other);
    Timeline* timeline = LayoutLoader::createTimeline("ui/Animated.csb");
    // The timeline has no node to write to yet, so the mover's position below, read before any
    // frame has passed, depends on runAction applying the chosen frame.
    timeline->gotoFrameAndPlay(0, true);  // the logo screen's order: play, then run
    other->runAction(timeline);
    EXPECT_EQ(findChildByName(other, "mover")->getPosition(), Vec2(0, 0));
    frames(10);
    EXPECT_EQ(findChildByName(other, "mover")->getPosition(), Vec2(100, 0));
    // Both trees come from the same file and have a child of the same name, so this shows that a
    // timeline finds its nodes under the node it runs on.
    EXPECT_EQ(mover_->getPosition(), Vec2(0, 0));  // the other tree is untouched
}

TEST_F(TimelineTest, ALastFrameCallBackMayRemoveTheNode) {
    int calls = 0;
    // This replaces the fixture's counting call-back and removes the node while its own action is
    // being stepped. The loop would call back in frames 10, 20 and 30, so a single call shows that
    // removal ended it. Removal may release both the root and the timeline, so neither is touched
    // afterwards.
    timeline_->setLastFrameCallFunc([&] {
        ++calls;
        root_->removeFromParent();
    });
    timeline_->play("intro", true);
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(TimelineTest, FrameEventsFireAsPlaybackPassesThem) {
    std::vector<std::string> events;
    timeline_->setFrameEventCallFunc([&](const std::string& name, int frame) {
        // Recording the current frame beside the event's own shows that the timeline has already
        // moved to frame 5 when the call-back runs.
        events.push_back(name + "@" + std::to_string(frame) + " in " + std::to_string(timeline_->getCurrentFrame()));
    });
    timeline_->play("intro", true);
    frames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"half@5 in 5", "half@5 in 5"}));  // once per pass
}

TEST_F(TimelineTest, ACloneStartsFresh) {
    timeline_->play("rise", true);
    timeline_->setTimeSpeed(2.f);
    // The copy takes the named ranges but not the playback state: it is stopped and back at speed
    // 1, though the source is looping at speed 2.
    Timeline* copy = timeline_->clone();
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->getTimeSpeed(), 1.f);
    EXPECT_TRUE(copy->hasAnimation("rise"));
    EXPECT_EQ(copy->getAnimationInfo("whole")->to, 40);
}

}  // namespace
}  // namespace pe::test
