/*
 * Drives timers, per-frame updates and the main-thread queue through whole director frames of the
 * fixed step, and checks in which frame and in what order callbacks run. The fixture puts a
 * running scene in place first, because the timers and updates hang on nodes that must be in a
 * running scene to advance. Much of the code changes a registration from inside a callback or
 * between frames, then runs further frames to show that the neighbours are undisturbed.
 */
#include <atomic>
#include <thread>

#include "SceneTestSupport.h"

namespace pe::test {
namespace {

class SchedulerTest : public SceneTest {
protected:
    // The base reset has to come first, since it would drop a scene started before it.
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }
    /// The frames (1-based) in which the timer fired, over `count` frames.
    std::vector<int> firings(float interval, unsigned repeat, float delay, int count) {
        std::vector<int> fired;
        // Shared by reference with the callback: the loop sets it before running each frame, so a
        // firing records the number of the frame in progress. The callback refers to locals of
        // this function, so no frame may run after it returns while a timer that repeats forever
        // is still scheduled.
        int frame = 0;
        scene->schedule([&](float) { fired.push_back(frame); }, interval, repeat, delay, "probe");
        for (frame = 1; frame <= count; ++frame) director().mainLoop(kDt);
        return fired;
    }
    Scene* scene = nullptr;
};

struct TimerCase {
    const char* name;
    float interval;
    // Firings after the first one, so a value of 2 gives three in all.
    unsigned repeat;
    // Replaces the interval as the wait before the first firing; with 0 the first firing comes
    // after one interval.
    float delay;
    std::vector<int> frames;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTimingTest, FiresWhenItsTimeReachesDelayOrInterval) {
    const TimerCase& c = GetParam();
    // Compares whole lists, so an extra firing within the 40 frames fails as much as a missing
    // one.
    EXPECT_EQ(firings(c.interval, c.repeat, c.delay, 40), c.frames);
}

// A frame is a sixtieth of a second, so 0.15 s takes 9 frames and 0.3 s takes 18.
// "DelayThenInterval" fires at 18, then every 6 frames at 24 and 30, and stops after its two
// repeats.
INSTANTIATE_TEST_SUITE_P(
    FixedStep, TimerTimingTest,
    ::testing::Values(
        TimerCase{"EveryFrame", 0.f, 3, 0.f, {1, 2, 3, 4}},
        TimerCase{"IntervalRestartsFromZero", 0.15f, Node::kRepeatForever, 0.f, {9, 18, 27, 36}},
        TimerCase{"RepeatMeansRepeatPlusOne", 0.2f, 1, 0.f, {12, 24}},
        TimerCase{"DelayThenInterval", 0.1f, 2, 0.3f, {18, 24, 30}},
        TimerCase{"OnceAfterDelay", 0.f, 0, 0.5f, {30}},
        TimerCase{"OnceWithoutDelay", 0.f, 0, 0.f, {1}},
        // At most once per frame, even when one frame's time covers several intervals.
        TimerCase{"ShortIntervalFiresOncePerFrame", 0.001f, 2, 0.f, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ScheduleOnceGetsTheElapsedTime) {
    float passed = 0.f;
    scene->scheduleOnce([&](float dt) { passed = dt; }, 0.05f, "once");
    frames(3);
    // Three frames add up to 0.05 s; the callback gets that sum, not the length of the last frame.
    EXPECT_NEAR(passed, 0.05f, 1e-6f);
    EXPECT_FALSE(scene->isScheduled("once"));
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleOrRescheduleItself) {
    int a = 0, b = 0;
    scene->schedule([&](float) {
        if (++a == 2) scene->unschedule("a");
    }, 0.f, "a");
    scene->schedule([&](float) {
        ++b;
        scene->scheduleOnce([&](float) { b += 100; }, 0.f, "b");  // replaces this timer
    }, 0.f, "b");
    frames(5);
    EXPECT_EQ(a, 2);
    // The first firing adds 1 and puts a one-shot timer under the same key, which adds 100 and
    // ends. Had the old timer survived its replacement, it would have gone on adding in the five
    // frames.
    EXPECT_EQ(b, 101);
    EXPECT_FALSE(scene->isScheduled("a"));
    EXPECT_FALSE(scene->isScheduled("b"));
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyReplacesItsTimer) {
    int first = 0, second = 0;
    scene->schedule([&](float) { ++first; }, 0.f, "k");
    scene->schedule([&](float) { ++second; }, 0.f, "k");
    frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

/// A node whose update logs its name (and removes its victim, if it has one).
struct Updater : Node {
    static Updater* make(Log* log, std::string name) {
        auto* u = new Updater();
        u->log = log;
        u->setName(std::move(name));
        u->autorelease();
        return u;
    }
    void update(float) override {
        log->push_back(getName());
        if (victim) victim->removeFromParent();
        // The removal may have destroyed the victim, so the pointer is dropped before the next
        // update could use it.
        victim = nullptr;
    }
    Log* log = nullptr;
    Node* victim = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunInRegistrationOrderAndNodesMayRemoveEachOther) {
    Updater* third = Updater::make(&log, "third");
    Updater* first = Updater::make(&log, "first");
    Updater* second = Updater::make(&log, "second");
    // Added in a different order from the registrations below, so the expected log can only follow
    // the registrations.
    for (Updater* u : {third, first, second}) scene->addChild(u);
    first->scheduleUpdate();
    second->scheduleUpdate();
    third->scheduleUpdate();
    first->scheduleUpdate();  // twice keeps the first registration
    frames(1);
    EXPECT_EQ(log, (Log{"first", "second", "third"}));
    log.clear();
    // The earlier frame drained the pool, so the scene holds the last reference to `third`. It is
    // destroyed before its turn comes and is missing from that same frame.
    second->victim = third;  // destroyed in the middle of the update pass
    frames(2);
    EXPECT_EQ(log, (Log{"first", "second", "first", "second"}));
}

TEST_F(SchedulerTest, DroppingAnUpdateAfterTheListClosedUpDropsThatOneAlone) {
    std::vector<Updater*> nodes;
    for (const char* name : {"a", "b", "c", "d"}) {
        nodes.push_back(Updater::make(&log, name));
        scene->addChild(nodes.back());
        nodes.back()->scheduleUpdate();
    }
    nodes[0]->unscheduleUpdate();  // its entry leaves the list at the end of the pass
    frames(1);
    EXPECT_EQ(log, (Log{"b", "c", "d"}));
    log.clear();
    // The entries after "a" have moved up by now, so this must find "c" at its new place and not
    // drop a neighbour. "a" then registers afresh and runs last.
    nodes[2]->unscheduleUpdate();
    nodes[0]->scheduleUpdate();
    frames(2);
    EXPECT_EQ(log, (Log{"b", "d", "a", "b", "d", "a"}));
}

TEST_F(SchedulerTest, MainThreadQueueIsThreadSafeAndDefersWhatItQueues) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) director().getScheduler().performInMainThread([&] { ++ran; });
        });
    // All 4 * 250 calls must be queued before the frame runs, or the count of 1000 would depend on
    // thread timing.
    for (auto& thread : threads) thread.join();
    bool nested = false;
    director().getScheduler().performInMainThread(
        [&] { director().getScheduler().performInMainThread([&] { nested = true; }); });
    frames(1);
    EXPECT_EQ(ran.load(), 1000);
    // The inner call was queued while the queue was being run, so it waits for the next frame.
    EXPECT_FALSE(nested);
    frames(1);
    EXPECT_TRUE(nested);
}

}  // namespace
}  // namespace pe::test
