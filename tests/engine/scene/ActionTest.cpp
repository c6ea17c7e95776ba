/*
 * Runs actions on nodes of a running scene and steps the director by the fixed time kDt, checking
 * in which step things happen and where nodes end up. Most tests start actions first, advance with
 * frames() or mainLoop(), and then read node properties, callback counters and the number of
 * running actions. Others cover lifetimes: nodes removed or stopped from inside a callback,
 * actions used again, and captures released with their action. The ease curves are tested without
 * the director, by setting the progress directly.
 */
#include <array>
#include <cmath>
#include <memory>

#include "SceneTestSupport.h"
#include "engine/scene/Action.h"

namespace pe::test {
namespace {

// Gives each test a running scene with one node in it, since actions advance only on nodes inside
// the running scene.
class ActionTest : public SceneTest {
protected:
    // The base set-up has to run before a scene is started. The scene keeps its child alive, so
    // plain pointers are enough here.
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Durations that are whole numbers of steps end exactly in that step, however the float sum of
// 0.016666668f rounds; durations in between end in the next step.
struct DurationCase {
    float duration;
    int frame;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.duration << " s, ends in frame " << c.frame; }

// Runs the same durations through a sequence and through a single action, whose ends are handled
// in different ways.
class ActionDurationTest : public ActionTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(ActionDurationTest, EndsInTheFirstFrameThatReachesTheDuration) {
    const DurationCase c = GetParam();
    int endedIn = 0, frame = 0;
    // The callback captures frame by reference and so notes the step during which it was called.
    node->runAction(Sequence::create(DelayTime::create(c.duration), CallFunc::create([&] { endedIn = frame; })));
    // Goes two steps past the expected one, so that a late end is reported with its number and not
    // as 0.
    for (frame = 1; frame <= c.frame + 2; ++frame) director().mainLoop(kDt);
    EXPECT_EQ(endedIn, c.frame);
}

TEST_P(ActionDurationTest, IntervalActionIsRemovedInItsLastFrameWithItsFinalValue) {
    const DurationCase c = GetParam();
    node->runAction(MoveBy::create(c.duration, {100.f, 0.f}));
    // One step short of the end, the action must still be running. For a case ending in step 1
    // this runs no step at all, which shows that even a zero duration has no effect before the
    // first step.
    frames(c.frame - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_LT(node->getPositionX(), 100.f);
    frames(1);
    // The action leaves in the very step that sets the final value, not one step later.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

// Has whole numbers of steps, such as 0.15 s for 9, where rounding in the sum could shift the end
// by one, and durations below or between steps.
INSTANTIATE_TEST_SUITE_P(FixedStep, ActionDurationTest,
                         ::testing::Values(DurationCase{0.15f, 9}, DurationCase{1.0f, 60}, DurationCase{0.1f, 6},
                                           DurationCase{0.3f, 18}, DurationCase{0.5f, 30}, DurationCase{0.65f, 39},
                                           DurationCase{0.9f, 54}, DurationCase{2.0f, 120}, DurationCase{3.0f, 180},
                                           DurationCase{0.01f, 1}, DurationCase{0.16f, 10}, DurationCase{0.f, 1}));

TEST_F(ActionTest, SequenceCallsItsFunctionInTheStepThatReachesTheMoveEnd) {
    int calledIn = 0, frame = 0;
    node->runAction(Sequence::create(MoveBy::create(0.1f, {60.f, 0.f}), CallFunc::create([&] { calledIn = frame; })));
    for (frame = 1; frame <= 8; ++frame) director().mainLoop(kDt);
    // 0.1 s is six steps. The function runs in the sixth, together with the end of the move, and
    // not in the seventh.
    EXPECT_EQ(calledIn, 6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    // 0.025 s ends halfway through step 2: the second move gets the other half step at once.
    node->runAction(Sequence::create(MoveBy::create(0.025f, {10.f, 0.f}), MoveBy::create(0.1f, {0.f, 60.f})));
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    // Two steps make 0.03333 s, which leaves 0.00833 s after the first move: 60 x 0.00833 / 0.1 =
    // 5. Without the carry-over y would still be 0.
    EXPECT_NEAR(node->getPositionY(), 60.f * (2 * kDt - 0.025f) / 0.1f, 1e-3f);
    // 0.125 s in all: done in step 8 (7.5 steps).
    EXPECT_EQ(framesUntil([&] { return node->getNumberOfRunningActions() == 0; }), 6);
    // The 2 steps above and the 6 counted by framesUntil() make the 8 expected.
    EXPECT_FLOAT_EQ(node->getPositionY(), 60.f);
}

TEST_F(ActionTest, InstantActionsInASequenceRunWhenReached) {
    node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("a"); }), Hide::create(),
                                     DelayTime::create(0.05f), CallFunc::create([&] { log.push_back("b"); }),
                                     Show::create(), CallFunc::create([&] { log.push_back("c"); })));
    // The first step runs the callback and the hiding together and then enters the delay, as
    // instant actions take no time.
    frames(1);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_FALSE(node->isVisible());
    frames(1);
    EXPECT_EQ(log, (Log{"a"}));
    frames(1);  // 0.05 s reached in step 3
    // Once the delay is over, the remaining instant actions all run in that same step.
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    // Starts fully transparent so that the fade has its whole range to cover.
    node->setOpacity(0);
    bool ended = false;
    node->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, {50.f, 0.f}), FadeIn::create(0.1f),
                                                   ScaleTo::create(0.2f, 2.f)),
                                     CallFunc::create([&] { ended = true; })));
    // Six steps are 0.1 s: the fade is finished while the move is still under way.
    frames(6);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_LT(node->getPositionX(), 50.f);
    // At 0.2 s the scaling ends too, but the function behind the spawn has to wait for the longest
    // part.
    frames(6);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_FALSE(ended);
    // 6 + 6 + 18 = 30 steps, the 0.5 s of the move.
    EXPECT_EQ(framesUntil([&] { return ended; }), 18);  // 30 steps in all
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
}

TEST_F(ActionTest, RepeatRunsTheInnerActionTimesOverWithEndCallbacksEachTime) {
    int calls = 0;
    // The inner sequence lasts 0.05 s, three steps, so the calls fall in steps 3, 6 and 9.
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.05f, {1.f, 0.f}), CallFunc::create([&] { ++calls; })), 3));
    frames(3);
    EXPECT_EQ(calls, 1);
    // Stops at step 8, one before the third round ends, to catch a round that comes early.
    frames(5);
    EXPECT_EQ(calls, 2);
    frames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Each round starts from where the last one ended, so three moves by 1 add up to 3.
    EXPECT_FLOAT_EQ(node->getPositionX(), 3.f);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodAndSpeedScalesTime) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    Node* fast = Node::create();
    scene->addChild(fast);
    int fastCalls = 0;
    // The speed wraps the whole repetition, so each period is halved and not just the first.
    fast->runAction(Speed::create(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++fastCalls; }))), 2.f));
    // 600 steps are 10 s, or 100 periods of 0.1 s. Time lost or gained at each restart would add
    // up over so many rounds and change the counts.
    frames(600);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(fastCalls, 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionsStartedByACallbackBeginStepsInTheNextFrame) {
    node->runAction(Sequence::create(DelayTime::create(kDt), CallFunc::create([&] {
                                         // Starts an action while the manager is in the middle of
                                         // a step, on the very node being stepped.
                                         node->runAction(MoveBy::create(0.1f, {60.f, 0.f}));
                                     })));
    frames(1);
    // The new move must not receive the rest of the step that started it.
    EXPECT_EQ(node->getPositionX(), 0.f);
    frames(1);
    // After its first own step the move has covered a sixth of 60, which is 10.
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfInsideASequenceDestroysTheNodeSafely) {
    // The counter is static and shared with other tests, so each test that uses it sets it back
    // first.
    CountedNode::alive = 0;
    Node* doomed = CountedNode::create();
    scene->addChild(doomed);
    bool after = false;
    // The callback stands behind the removal, so the sequence must carry on to its end although
    // its node has left the scene.
    doomed->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    // A second, longer action is still running when the node goes, and has to be dropped with it.
    doomed->runAction(MoveBy::create(1.f, {1.f, 1.f}));
    frames(1);  // the node's creation reference is drained here
    EXPECT_EQ(CountedNode::alive, 1);
    // 0.05 s ends in step 3. From here on doomed points to a destroyed node, so only the counters
    // may be read.
    frames(2);
    EXPECT_TRUE(after);
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    // Two more steps, to show that nothing left in the manager still reaches for the destroyed
    // node.
    frames(2);
}

TEST_F(ActionTest, ACallbackThatRemovesAnotherAnimatedNodeDropsItsActions) {
    CountedNode::alive = 0;
    Node* victim = CountedNode::create();
    scene->addChild(victim);
    // Started first, so the victim's move comes later in the same step, after its removal.
    node->runAction(Sequence::create(DelayTime::create(kDt), CallFunc::create([&] { victim->removeFromParent(); })));
    victim->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    node->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    frames(2);
    EXPECT_EQ(CountedNode::alive, 0);
    // What is left is the node's own move: its sequence has ended and the victim's move went with
    // the victim.
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ACallbackThatStopsItsOwnNodeStopsEveryActionOfItBeforeAndAfterIt) {
    Node* other = Node::create();
    scene->addChild(other);
    // The move on another node is the control: stopping one node's actions must not touch it.
    other->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    node->runAction(MoveBy::create(1.f, {10.f, 0.f}));  // before the stopping one
    node->runAction(Sequence::create(DelayTime::create(kDt), CallFunc::create([&] { node->stopAllActions(); })));
    node->runAction(MoveBy::create(1.f, {0.f, 10.f}));  // after it
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionY(), 0.f);  // the later move was stopped before its step
    // The first move had already taken its step when the stop came, so x is compared with itself
    // later and not with 0.
    const float x = node->getPositionX();
    frames(2);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    const RefPtr<Node> loose = Node::create();  // outlives the drains below
    loose->runAction(MoveBy::create(0.1f, {60.f, 0.f}));
    frames(3);
    // Three steps outside the scene count for nothing.
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    // Six steps after entering are the full 0.1 s, so the time spent waiting was not charged to
    // the move.
    frames(6);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 60.f);
}

TEST_F(ActionTest, RunActionOfNullDoesNothing) {
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A null entry is left out of the sequence and the rest is kept, so the duration is that of
    // the delay.
    EXPECT_EQ(Sequence::create(nullptr, DelayTime::create(0.1f))->getDuration(), 0.1f);
    // An action that wraps a single other one has nothing to run without it, so creating it gives
    // null.
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

TEST_F(ActionTest, StopByTagAndTaggedLookup) {
    Action* a = node->runAction(MoveBy::create(1.f, {1.f, 0.f}));
    a->setTag(7);
    node->runAction(RotateBy::create(1.f, 90.f))->setTag(7);
    // Of two actions with the same tag, the one started first is found.
    EXPECT_EQ(node->getActionByTag(7), a);
    // Stops a single action with the tag, leaving the second for the call that stops them all.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionRunsOnceAtATimeAndAgainAfterItEndsOrStops) {
    // The reference keeps the action alive after it has ended or been stopped, so that it can be
    // started again.
    const RefPtr<Action> move(MoveBy::create(2 * kDt, {10.f, 0.f}));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move.get());
    // An action holds the state of one run, so starting it on a second node while it is running
    // has no effect.
    other->runAction(move.get());  // refused: it runs on the node
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(2);  // ended
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    other->runAction(move.get());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    // Stopped before its first step; that also frees the action for another run.
    other->stopAllActions();
    node->runAction(move.get());
    frames(2);
    // A started-over move takes its origin afresh: 10 from the first run plus 10 more.
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, PropertyActionsReachTheirTargets) {
    node->setPosition(10.f, 10.f);
    node->setRotation(350.f);
    node->setOpacity(200);
    node->runAction(Spawn::create(BezierTo::create(0.2f, {{0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}}),
                                  RotateTo::create(0.2f, 10.f), FadeTo::create(0.2f, 50),
                                  ScaleBy::create(0.2f, 3.f, 0.5f)));
    // Six of twelve steps, so the rotation is read at its midpoint.
    frames(6);
    EXPECT_NEAR(node->getRotation(), 360.f, 1e-3f);  // the short way round: 350 -> 370
    frames(6);
    // BezierTo takes its points as absolute positions: the node ends on the last one, wherever it
    // started.
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.f);
    // The angle is left at 370 and not brought back to 10, so code that compares rotations has to
    // allow for values beyond 360.
    EXPECT_NEAR(node->getRotation(), 370.f, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 50);
    // ScaleBy multiplies the scale the node had at the start, and separately for each axis.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
}

TEST_F(ActionTest, BezierByFollowsTheCubicFormula) {
    node->setPosition(100.f, 100.f);
    node->runAction(BezierBy::create(0.2f, {{0.f, 80.f}, {40.f, 80.f}, {40.f, 0.f}}));
    frames(6);  // t = 0.5: (3/8 * 0 + 3/8 * 40 + 1/8 * 40, 3/8 * 80 + 3/8 * 80)
    // The points are offsets from the start: the formula gives (20, 60), which is added to (100,
    // 100).
    EXPECT_NEAR(node->getPositionX(), 120.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 160.f, 1e-3f);
}

TEST_F(ActionTest, TargetedActionMovesTheOtherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    // The action is started on the node but changes the other one, which is why the node itself
    // stays at 0.
    node->runAction(TargetedAction::create(other, MoveTo::create(0.1f, {30.f, 0.f})));
    frames(6);
    EXPECT_FLOAT_EQ(other->getPositionX(), 30.f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ClonesRunIndependently) {
    auto* move = MoveBy::create(0.1f, {10.f, 0.f});
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // A clone is needed because the same action object is refused while it is already running.
    other->runAction(move->clone());
    frames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10.f);
}

// A call-back holds what it captured, kept in the action or (too large) beside it, until its
// action is gone; a clone holds its own copy.
TEST_F(ActionTest, CallbacksHoldTheirCapturesUntilTheirActionsAreGone) {
    auto held = std::make_shared<int>(0);
    // 64 bytes of ballast make the second capture too large to be kept inside the action, so both
    // ways of storing it are exercised.
    std::array<char, 64> bulk{};
    bulk[0] = 1;
    auto* small = CallFunc::create([held] { ++*held; });
    auto* large = CallFunc::create([held, bulk] { *held += 10 * bulk[0]; });
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(Sequence::create(small, large));
    other->runAction(Sequence::create(small->clone(), large->clone()));
    // The test's own pointer, the two originals and the two clones hold one each.
    EXPECT_EQ(held.use_count(), 5);
    frames(2);
    // On each node the small callback adds 1 and the large one 10 x 1, so two nodes give 22. A
    // capture copied wrongly would change the sum.
    EXPECT_EQ(*held, 22);
    // Only the test's pointer is left, so the finished actions have let go of all their captures.
    EXPECT_EQ(held.use_count(), 1);
}

// Eases: exact ends, and the curves' known points.
struct EaseCase {
    const char* name;
    ActionInterval* (*make)(ActionInterval*);
    float t;
    float expected;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EaseCurveTest : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurveTest, MapsProgress) {
    const EaseCase c = GetParam();
    // With a path of 1000 units, position divided by 1000 is the eased progress. A move also shows
    // values above 1, as an overshooting curve produces.
    auto* move = MoveBy::create(1.f, {1000.f, 0.f});
    ActionInterval* ease = c.make(move);
    // Started and updated by hand, without the action manager, so that t is exactly the value
    // given and not a multiple of the step.
    ease->startWithTarget(node);
    ease->update(c.t);
    EXPECT_NEAR(node->getPositionX() / 1000.f, c.expected, 1e-4f) << c.name;
    // The end has to be exact whatever the curve, or nodes would stop slightly beside their
    // target.
    ease->update(1.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1000.f) << c.name;
}

// These wrappers give all the eases one signature, so that a plain function pointer in EaseCase
// can hold them.
ActionInterval* sineIn(ActionInterval* a) { return EaseSineIn::create(a); }
ActionInterval* sineOut(ActionInterval* a) { return EaseSineOut::create(a); }
ActionInterval* sineInOut(ActionInterval* a) { return EaseSineInOut::create(a); }
ActionInterval* bounceIn(ActionInterval* a) { return EaseBounceIn::create(a); }
ActionInterval* bounceOut(ActionInterval* a) { return EaseBounceOut::create(a); }
ActionInterval* bounceInOut(ActionInterval* a) { return EaseBounceInOut::create(a); }
ActionInterval* backOut(ActionInterval* a) { return EaseBackOut::create(a); }
// The second argument is the exponent: t to the power 3 turns 0.5 into 0.125.
ActionInterval* easeIn3(ActionInterval* a) { return EaseIn::create(a, 3.f); }
// Here the exponent is inverted: 0.25 to the power 1/2 gives 0.5.
ActionInterval* easeOut2(ActionInterval* a) { return EaseOut::create(a, 2.f); }

// Expected values are written as formulas so that they can be checked against the curve. For
// backOut at 0.8, t - 1 is -0.2 and the result 1 + 0.04 x 1.161264, about 1.046, lies past the
// target. The second bounce arc at 0.6 gives about 0.0225 + 0.75 = 0.7725.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurveTest,
    ::testing::Values(EaseCase{"sineIn", sineIn, 0.5f, 1.f - std::cos(kPi / 4.f)},
                      EaseCase{"sineOut", sineOut, 0.5f, std::sin(kPi / 4.f)},
                      EaseCase{"sineInOut", sineInOut, 0.25f, 0.5f * (1.f - std::cos(kPi / 4.f))},
                      // Penner's bounce: 7.5625 t^2 on the first arc, touching 1 at t = 1/2.75.
                      EaseCase{"bounceOut first arc", bounceOut, 0.2f, 7.5625f * 0.04f},
                      EaseCase{"bounceOut touch", bounceOut, 1.f / 2.75f, 1.f},
                      EaseCase{"bounceOut second arc", bounceOut, 0.6f, 7.5625f * (0.6f - 1.5f / 2.75f) * (0.6f - 1.5f / 2.75f) + 0.75f},
                      EaseCase{"bounceOut last arc", bounceOut, 0.98f, 7.5625f * (0.98f - 2.625f / 2.75f) * (0.98f - 2.625f / 2.75f) + 0.984375f},
                      EaseCase{"bounceIn", bounceIn, 0.8f, 1.f - 7.5625f * 0.04f},
                      // 0.5 * bounceIn(0.2) = 0.5 * (1 - bounceOut(0.8)), on bounceOut's third arc.
                      EaseCase{"bounceInOut low", bounceInOut, 0.1f, 0.5f * (1.f - (7.5625f * (0.8f - 2.25f / 2.75f) * (0.8f - 2.25f / 2.75f) + 0.9375f))},
                      EaseCase{"bounceInOut middle", bounceInOut, 0.5f, 0.5f},
                      EaseCase{"backOut overshoots", backOut, 0.8f, 1.f + (-0.2f) * (-0.2f) * (2.70158f * -0.2f + 1.70158f)},
                      EaseCase{"easeIn", easeIn3, 0.5f, 0.125f},
                      EaseCase{"easeOut", easeOut2, 0.25f, 0.5f}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest does not allow spaces in the names of parameterised tests. Names must still
        // differ once the spaces are gone.
        std::erase(name, ' ');
        return name;
    });

}  // namespace
}  // namespace pe::test
