/*
 * Checks what one director frame does, in which order, and when a requested scene change takes
 * hold. The tests build small scenes, ask for a change such as replaceScene, pushScene or
 * popScene, step time with frames() or mainLoop(kDt), and compare the fixture's log with an
 * expected sequence. Scenes, nodes and callbacks write to that one log, so clearing it between
 * steps limits the next check to what happened since. Counts of live nodes show when objects are
 * destroyed. The frame counts in the fade tests rely on a step of one sixtieth of a second.
 */
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

namespace pe::test {
namespace {

using DirectorTest = SceneTest;

// Records its per-frame update and its destruction.
class FrameProbe : public Node {
public:
    // The new node belongs to the autorelease pool, so a caller that neither retains it nor adds
    // it to a parent loses it at the end of the frame.
    static FrameProbe* create(Log* log) {
        auto* node = new FrameProbe();
        node->log_ = log;
        node->autorelease();
        return node;
    }
    // Destruction is the visible sign of the pool being drained, hence the entry's name. The null
    // check lets a test silence a probe before letting go of it.
    ~FrameProbe() override {
        if (log_) log_->push_back("drain");
    }
    void update(float) override { log_->push_back("update"); }
    void draw(Renderer&, const RenderState&) override { log_->push_back("draw"); }
    // Not owned. update and draw use it unchecked, so it may be cleared only when no further frame
    // will run on the probe.
    Log* log_ = nullptr;
};

// Registers one callback for each step of a frame before the frame starts, in an order unlike the
// expected one, so the log proves the frame's own order and not that of registration.
TEST_F(DirectorTest, OneFrameRunsItsStepsInOrder) {
    Scene* first = runScene();
    Scene* second = RecordingScene::create("next", &log);
    FrameProbe* probe = FrameProbe::create(&log);
    probe->retain();  // kept past this frame's drain; released below
    second->addChild(probe);
    probe->scheduleUpdate();
    // An interval of 0 makes the timer due in each frame, so it fires in the single frame run
    // here.
    probe->schedule([&](float) { log.push_back("timer"); }, 0.f, "t");
    probe->runAction(CallFunc::create([&] { log.push_back("action"); }));
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { log.push_back("input"); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, probe);
    director().replaceScene(second);
    // Queued while the probe's scene is not yet running. The key still reaches the probe because
    // the scene change is applied before the queued input is handed out.
    director().getEventDispatcher().queueInput(KeyInput{KeyCode::Back, false});
    director().getScheduler().performInMainThread([&] { log.push_back("queue"); });
    FillRecorder renderer;
    director().setRenderer(&renderer);
    // Something created during the frame and not retained goes in the drain.
    probe->scheduleOnce([&](float) { FrameProbe::create(&log); }, 0.f, "make");
    (void)first;

    // Exactly one frame: scene change, input, main-thread queue, actions, updates, timers,
    // drawing, drain. The scene draws before the probe because a parent comes before its child of
    // equal z order.
    director().mainLoop(kDt);
    EXPECT_EQ(log, (Log{"next:enter", "next:enterDone", "input", "queue", "action", "update", "timer", "next:draw",
                        "draw", "drain"}));
    // The scene may still hold the probe after the release below, so its destruction can come
    // later. Clearing the log pointer keeps that from adding a second "drain".
    probe->log_ = nullptr;
    probe->release();
}

// Frames asked for while stopped count neither as frames nor as time: after 5 stopped and 2
// running frames the totals are 2 frames and 2 * kDt.
TEST_F(DirectorTest, StoppedAnimationRunsNothingUntilRestarted) {
    Scene* scene = runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.f, "tick");
    director().stopAnimation();
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director().getTotalFrames(), 0u);
    director().startAnimation();
    frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(director().getTotalFrames(), 2u);
    EXPECT_NEAR(director().getTotalTime(), 2 * kDt, 1e-9);
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrameUnlessRetained) {
    // The counter is static and outlives a single test, so it has to start from zero here.
    CountedNode::alive = 0;
    Scene* scene = runScene();
    Node* kept = nullptr;
    scene->scheduleOnce(
        [&](float) {
            // Nothing takes a reference to this one, so the drain at the end of the frame destroys
            // it. The next one survives through its parent.
            CountedNode::create();
            kept = CountedNode::create();
            scene->addChild(kept);
            EXPECT_EQ(CountedNode::alive, 2);
        },
        0.f, "make");
    frames(1);
    EXPECT_EQ(CountedNode::alive, 1);
    // The pool has given up its reference, which leaves the parent's as the last one. Removing the
    // node therefore destroys it at once, and kept must not be used afterwards.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->removeFromParent();
    EXPECT_EQ(CountedNode::alive, 0);
}

// Three sources throw in the same run: a timer, an action and a main-thread function. The frame
// must still reach the "good" timer in both frames, giving 2.
TEST_F(DirectorTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    Scene* scene = runScene();
    int later = 0;
    scene->schedule([](float) { throw std::runtime_error("timer broke"); }, 0.f, "bad");
    scene->schedule([&](float) { ++later; }, 0.f, "good");
    scene->runAction(CallFunc::create([] { throw std::runtime_error("action broke"); }));
    // An int is not a std::exception and has no message to log, so this covers the fallback text
    // "unknown exception".
    director().getScheduler().performInMainThread([] { throw 1; });
    frames(2);
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(capture.contains("timer broke"));
    EXPECT_TRUE(capture.contains("action broke"));
    EXPECT_TRUE(capture.contains("unknown exception"));
    // The action that threw must not stay behind as running.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

// --- scene changes ----------------------------------------------------------------------------

class SceneChangeTest : public SceneTest {
protected:
    // The scenes share the fixture's log, so callbacks of the outgoing and incoming scenes appear
    // in one sequence.
    RecordingScene* scene(const char* name) { return RecordingScene::create(name, &log); }
};

// Unlike the other changes, the first scene needs no frame to enter. enterDone starts only after
// the whole tree has had enter, so a node can count on its children having entered.
TEST_F(SceneChangeTest, RunWithSceneEntersAtOnceWithChildrenAfterTheirParent) {
    RecordingScene* a = scene("a");
    a->addChild(RecordingNode::create("child", &log));
    director().runWithScene(a);
    EXPECT_EQ(log, (Log{"a:enter", "child:enter", "a:enterDone", "child:enterDone"}));
    EXPECT_EQ(director().getRunningScene(), a);
}

TEST_F(SceneChangeTest, ReplacePushAndPopApplyAtTheStartOfTheNextFrame) {
    CountedNode::alive = 0;
    RecordingScene* a = scene("a");
    a->addChild(CountedNode::create());
    director().runWithScene(a);
    RecordingScene* b = scene("b");
    b->addChild(RecordingNode::create("bChild", &log));
    log.clear();

    director().replaceScene(b);
    // The request is only noted at this point. Code running later in the same frame still sees the
    // old scene.
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(director().isSceneChangePending());
    frames(1);
    EXPECT_EQ(log, (Log{"a:exitStart", "a:exit", "b:enter", "bChild:enter", "b:enterDone", "bChild:enterDone"}));
    EXPECT_EQ(CountedNode::alive, 0);  // the replaced scene was released with its children
    EXPECT_EQ(director().getSceneCount(), 1u);

    RecordingScene* c = scene("c");
    log.clear();
    director().pushScene(c);
    frames(1);
    // exitStart runs from parent to child, but exit runs from child to parent. The old scene
    // finishes both before the new one enters.
    EXPECT_EQ(log, (Log{"b:exitStart", "bChild:exitStart", "bChild:exit", "b:exit", "c:enter", "c:enterDone"}));
    EXPECT_EQ(director().getSceneCount(), 2u);
    EXPECT_FALSE(b->isRunning());

    log.clear();
    director().popScene();
    frames(1);
    // Uncovering a scene sends the full enter sequence again, to its children too, so enter code
    // must cope with running more than once on the same object.
    EXPECT_EQ(log, (Log{"c:exitStart", "c:exit", "b:enter", "bChild:enter", "b:enterDone", "bChild:enterDone"}));
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(director().getSceneCount(), 1u);

    log.clear();
    director().popScene();  // nothing below: refused
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director().getRunningScene(), b);
}

TEST_F(SceneChangeTest, APushedAwaySceneKeepsItsTimersActionsAndListenersPaused) {
    Scene* map = runScene();
    Node* button = Node::create();
    map->addChild(button);
    int ticks = 0, keys = 0;
    map->schedule([&](float) { ++ticks; }, 0.f, "tick");
    // One second is far longer than the three frames before the push, so the move is still
    // unfinished when the scene is covered and has something left to resume.
    button->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, button);
    frames(3);
    ASSERT_EQ(ticks, 3);

    director().pushScene(Scene::create());
    frames(1);  // the change is applied before this frame's timers
    director().getEventDispatcher().dispatchKey({KeyCode::Back, false});
    // Taken after the push has been applied. Ten more frames must not change it.
    const float x = button->getPositionX();
    frames(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(button->getPositionX(), x);

    director().popScene();
    // The pop is applied first, so the timer already fires in this same frame: 3 ticks become 4.
    frames(1);
    director().getEventDispatcher().dispatchKey({KeyCode::Back, false});
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(keys, 1);
    EXPECT_GT(button->getPositionX(), x);
}

// With a fade, for replace and push alike.
class FadeChangeTest : public SceneChangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FadeChangeTest, FadeRunsForItsDurationThenHandsOver) {
    const bool push = GetParam();
    RecordingScene* a = scene("a");
    director().runWithScene(a);
    RecordingScene* b = scene("b");
    log.clear();
    TransitionFade* fade = TransitionFade::create(1.f, b);
    if (push) director().pushScene(fade);
    else director().replaceScene(fade);

    frames(1);  // the transition starts
    // The outgoing scene has only begun to exit, since it must still be drawn. The incoming one
    // has entered but gets its enterDone at the hand-over.
    EXPECT_EQ(log, (Log{"a:exitStart", "b:enter"}));
    EXPECT_EQ(director().getRunningScene(), fade);
    EXPECT_TRUE(director().isSceneChangePending());

    // The first half draws the outgoing scene under a darkening cover, the second the incoming.
    FillRecorder renderer;
    director().setRenderer(&renderer);
    log.clear();
    // With the starting frame this makes 15 frames, or 0.25 s: halfway through the first half, so
    // the cover is at about half of 255. At 45 frames, 0.75 s, it is halfway back to clear.
    frames(14);  // 0.25 s
    EXPECT_EQ(log.back(), "a:draw");
    EXPECT_NEAR(renderer.fills.back().color.a, 128, 2);
    frames(30);  // 0.75 s
    EXPECT_EQ(log.back(), "b:draw");
    EXPECT_NEAR(renderer.fills.back().color.a, 128, 2);
    // Without a renderer the frames add no draw entries, which the empty-log check below depends
    // on.
    director().setRenderer(nullptr);

    log.clear();
    frames(15);  // 1.0 s reached in the transition's 60th frame
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director().getRunningScene(), fade);
    // Reaching the full duration and handing over are separate frames: the 60th completes the
    // fade, the 61st makes b the running scene.
    frames(1);
    EXPECT_EQ(log, (Log{"a:exit", "b:enterDone"}));
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_FALSE(director().isSceneChangePending());
    // The fade does not stay on the stack. After a push that leaves a and b, after a replace only
    // b.
    EXPECT_EQ(director().getSceneCount(), push ? 2u : 1u);

    if (push) {
        log.clear();
        director().popScene();
        frames(1);
        // Going back is immediate, as the fade belonged to the push alone. The scene below had
        // exited fully and so enters anew.
        EXPECT_EQ(log, (Log{"b:exitStart", "b:exit", "a:enter", "a:enterDone"}));
        EXPECT_EQ(director().getRunningScene(), a);
    }
}

TEST_P(FadeChangeTest, TheOutgoingSceneIsReleasedOnlyWhenReplaced) {
    const bool push = GetParam();
    CountedNode::alive = 0;
    Scene* a = Scene::create();
    a->addChild(CountedNode::create());
    director().runWithScene(a);
    Scene* b = Scene::create();
    if (push) director().pushScene(TransitionFade::create(1.f, b));
    else director().replaceScene(TransitionFade::create(1.f, b));
    // 60 frames for one second plus one for the hand-over. A replaced scene is gone by then with
    // its child, while a pushed-over one keeps it alive for the return.
    frames(61);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(CountedNode::alive, push ? 1 : 0);
}

// Bool() yields both values. The lambda turns them into readable test name suffixes.
INSTANTIATE_TEST_SUITE_P(PushOrReplace, FadeChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Push" : "Replace"; });

TEST_F(SceneChangeTest, RequestsDuringATransitionWaitForItsEnd) {
    director().runWithScene(scene("a"));
    RecordingScene* b = scene("b");
    director().replaceScene(TransitionFade::create(0.1f, b));
    frames(2);
    director().replaceScene(scene("c"));
    frames(3);
    // Five frames are about 0.083 s of a 0.1 s fade, so the waiting request for c must not have
    // cut it short.
    EXPECT_NE(dynamic_cast<TransitionScene*>(director().getRunningScene()), nullptr);
    frames(2);  // the fade's sixth frame reaches 0.1 s; the next frame hands over, then replaces
    EXPECT_EQ(director().getRunningScene()->getName(), "c");
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(SceneChangeTest, TouchesDoNotReachScenesDuringAFade) {
    RecordingScene* a = scene("a");
    director().runWithScene(a);
    Scene* b = Scene::create();
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true to claim it.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, b);
    director().replaceScene(TransitionFade::create(1.f, b));
    frames(10);
    director().getEventDispatcher().dispatchTouch({TouchInput::Phase::Began, 0, {1.f, 1.f}});
    // Ends touch 0 so that the same id can begin again after the fade.
    director().getEventDispatcher().dispatchTouch({TouchInput::Phase::Ended, 0, {1.f, 1.f}});
    EXPECT_EQ(touches, 0);
    // 70 frames in total, past the hand-over in the 61st, so b now receives touches.
    frames(60);
    director().getEventDispatcher().dispatchTouch({TouchInput::Phase::Began, 0, {1.f, 1.f}});
    EXPECT_EQ(touches, 1);
}

TEST_F(SceneChangeTest, ResetExitsEveryRunningSceneAndForgetsEverything) {
    RecordingScene* a = scene("a");
    director().runWithScene(a);
    director().pushScene(TransitionFade::create(1.f, scene("b")));
    frames(5);
    director().setView(View::create("t", {1080.f, 1920.f}));
    // The frame after the reset would run this function if the queue had been kept, and so fail
    // the test.
    director().getScheduler().performInMainThread([] { FAIL() << "queue survived reset"; });
    log.clear();
    director().reset();
    // Reset in mid-fade: a already had its exitStart when the fade began and gets just exit, while
    // b, having entered, gets both.
    EXPECT_EQ(log, (Log{"b:exitStart", "b:exit", "a:exit"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getView(), nullptr);
    EXPECT_EQ(director().getTotalFrames(), 0u);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    frames(1);
}

TEST_F(DirectorTest, DrawSceneCoversTheScreenWithAScaledPopupLayer) {
    // A popup mask: design-sized colour layer at the centre, scaled by 4, half-transparent parent.
    Scene* scene = runScene();
    Node* dialog = Node::create();
    dialog->setOpacity(128);
    scene->addChild(dialog);
    LayerColor* mask = LayerColor::create(Color4B(0, 0, 0, 200));
    mask->setPosition(360.f, 640.f);
    mask->setScale(4.f);
    dialog->addChild(mask);
    FillRecorder renderer;
    director().drawScene(renderer);
    ASSERT_EQ(renderer.fills.size(), 1u);
    const auto& fill = renderer.fills[0];
    // The fill carries a local rectangle and a transform, so coverage has to be judged in world
    // space. Inequalities are used because the enlarged layer reaches past the 720 by 1280 screen.
    const Rect covered = fill.toWorld.applyToRect(fill.rect);
    EXPECT_LE(covered.getMinX(), 0.f);
    EXPECT_LE(covered.getMinY(), 0.f);
    EXPECT_GE(covered.getMaxX(), 720.f);
    EXPECT_GE(covered.getMaxY(), 1280.f);
    // The parent's opacity scales the layer's own alpha in integer arithmetic: 25600 / 255 gives
    // 100.
    EXPECT_EQ(fill.color.a, 200 * 128 / 255);
}

}  // namespace
}  // namespace pe::test
