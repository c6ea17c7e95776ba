/*
 * Runs small applications under HeadlessDriver, which advances the director by a fixed step of
 * virtual time, so frame counts can be checked exactly. A test launches a RecordingApp and then
 * asks for frames by number, by duration or until a condition holds. The view comes from the
 * director, the driver or the application, and several tests settle which of them wins. The
 * director is a singleton, so the fixture resets it around each test. Tests that need an offscreen
 * renderer skip themselves where none can be made.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace pe {
namespace {

// An application that records its hooks and runs one scene; optionally makes its own view.
class RecordingApp : public Application {
public:
    // Returned only at the very end, so a launch that reports failure this way has still set up
    // its view and scene.
    bool startOk = true;
    Size ownView;  // non-zero: install a view of this frame size when the driver left none
    int launches = 0;
    // Read before the design resolution is set; it keeps its initial value if the launch finds no
    // view.
    Size frameSeenAtLaunch;

    bool applicationDidFinishLaunching() override {
        ++launches;
        Director& director = Director::getInstance();
        if (!director.getView() && ownView.width > 0) director.setView(View::create("own", ownView));
        // Reached without a view only if neither the director, the driver nor ownView supplied
        // one; the launch then fails before any scene is made.
        if (!director.getView()) return false;
        frameSeenAtLaunch = director.getView()->getFrameSize();
        director.getView()->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
        director.runWithScene(Scene::create());
        return startOk;
    }
};

// Tests keep the driver and the application as locals, so both are gone before TearDown() resets
// the director.
class HeadlessDriverTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }
};

TEST_F(HeadlessDriverTest, EveryFramePassesTheFixedStep) {
    HeadlessDriver driver;
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    Director& director = Director::getInstance();
    const std::uint64_t before = director.getTotalFrames();
    driver.runFrames(3);
    EXPECT_EQ(director.getTotalFrames() - before, 3u);
    // Compared exactly, because the step is a constant handed through unchanged: 1/60 rounded to a
    // float.
    EXPECT_EQ(director.getDeltaTime(), 0.016666668f);
    EXPECT_EQ(driver.getFramesRun(), 3u);
    // The float step is a shade over 1/60, so three frames add up to about 0.050000003 s and not
    // 0.05.
    EXPECT_DOUBLE_EQ(driver.getVirtualTime(), 3.0 * double(0.016666668f));
}

TEST_F(HeadlessDriverTest, RunForOneSecondRunsSixtyFrames) {
    HeadlessDriver driver;
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    const std::uint64_t before = Director::getInstance().getTotalFrames();
    // 60 steps just cover one second, at about 1.00000005 s, while 59 reach only 0.983 s.
    EXPECT_EQ(driver.runFor(1.0), 60);
    EXPECT_EQ(Director::getInstance().getTotalFrames() - before, 60u);
}

struct FramesForCase {
    double seconds;
    int frames;
};

// Found by GoogleTest through the argument's namespace; it names a failing case by its duration
// instead of its raw bytes.
void PrintTo(const FramesForCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class FramesForTest : public ::testing::TestWithParam<FramesForCase> {};

TEST_P(FramesForTest, WholeFramesOfVirtualTime) {
    EXPECT_EQ(HeadlessDriver::framesFor(GetParam().seconds), GetParam().frames);
}

// A started frame counts as a whole one: 0.02 s is 1.2 steps and takes 2 frames. Zero and negative
// durations take none.
INSTANTIATE_TEST_SUITE_P(Durations, FramesForTest,
                         ::testing::Values(FramesForCase{0.0, 0}, FramesForCase{-1.0, 0}, FramesForCase{1.0 / 60.0, 1},
                                           FramesForCase{0.02, 2}, FramesForCase{0.5, 30}, FramesForCase{1.0, 60},
                                           FramesForCase{2.5, 150}, FramesForCase{30.0, 1800}));

TEST_F(HeadlessDriverTest, AOneSecondActionEndsInFrameSixty) {
    HeadlessDriver driver;
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    driver.runFrames(1);  // the first scene enters
    Node* node = Node::create();
    Director::getInstance().getRunningScene()->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    const std::uint64_t start = driver.getFramesRun();
    // The limit of 2 s leaves 120 frames, twice what the action needs. As 60 steps come to
    // slightly more than 1 s, the action ends in frame 60 and does not spill into a 61st.
    EXPECT_TRUE(driver.runUntil([node] { return node->getNumberOfRunningActions() == 0; }, 2.0));
    EXPECT_EQ(driver.getFramesRun() - start, 60u);
    // The small excess of time does not carry the node past its target.
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
}

TEST_F(HeadlessDriverTest, RunUntilGivesUpAfterTheLimit) {
    HeadlessDriver driver;
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    int checks = 0;
    EXPECT_FALSE(driver.runUntil([&checks] { ++checks; return false; }, 0.5));
    EXPECT_EQ(driver.getFramesRun(), 30u);
    EXPECT_EQ(checks, 31);  // before every frame, and once at the end
}

TEST_F(HeadlessDriverTest, InstallsAViewOfTheRequestedFrameBeforeLaunching) {
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(1080.f, 2160.f)});
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    EXPECT_EQ(app.launches, 1);
    // The application saw this size inside its launch hook, so the view was there before the hook
    // ran.
    EXPECT_EQ(app.frameSeenAtLaunch, Size(1080.f, 2160.f));
    EXPECT_EQ(Director::getInstance().getView()->getTitle(), "Pebbleton");
}

TEST_F(HeadlessDriverTest, KeepsAViewTheDirectorAlreadyHas) {
    // Installed before the driver launches; the frame size requested from the driver then has no
    // effect.
    Director::getInstance().setView(View::create("mine", Size(600.f, 800.f)));
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(1080.f, 2160.f)});
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    EXPECT_EQ(app.frameSeenAtLaunch, Size(600.f, 800.f));
    EXPECT_EQ(Director::getInstance().getView()->getTitle(), "mine");
}

TEST_F(HeadlessDriverTest, AFailedLaunchIsReported) {
    HeadlessDriver driver;
    RecordingApp app;
    app.startOk = false;
    EXPECT_FALSE(driver.launch(app));
}

TEST_F(HeadlessDriverTest, WithoutOffscreenThereIsNoRendererAndNoScreenshot) {
    HeadlessDriver driver;
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    EXPECT_EQ(driver.getOffscreenRenderer(), nullptr);
    EXPECT_EQ(Director::getInstance().getRenderer(), nullptr);
    // Has to exist before the call, so that it catches the message, which must name the path that
    // was not written.
    LogCapture log;
    EXPECT_FALSE(driver.screenshot("unused.png"));
    EXPECT_TRUE(log.contains("unused.png"));
}

class HeadlessScreenshotTest : public HeadlessDriverTest {
protected:
    std::string pathFor(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / "pebbleton-app-tests";
        // Does nothing if the folder is already there, so tests can share it and run in any order.
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

// Reads back a written PNG through the engine's own decoder.
RefPtr<Texture> decode(const std::string& path) {
    // A file that cannot be read gives null, which the caller asserts on.
    const auto bytes = readWholeFile(path);
    if (!bytes) return nullptr;
    return Texture::createWithImageData(bytes->data(), bytes->size(), path);
}

TEST_F(HeadlessScreenshotTest, WritesADecodablePictureOfTheFrameSize) {
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(360.f, 640.f), .offscreen = true});
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    if (!driver.getOffscreenRenderer()) GTEST_SKIP() << "no offscreen renderer on this machine";
    Director::getInstance().getRunningScene()->addChild(LayerColor::create(Color4B(200, 30, 40, 255)));
    driver.runFrames(2);
    const std::string path = pathFor("frame.png");
    // Removes the picture of an earlier run, so that the one decoded below can only come from this
    // screenshot.
    std::filesystem::remove(path);
    ASSERT_TRUE(driver.screenshot(path));
    RefPtr<Texture> picture = decode(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getPixelsWide(), 360);
    EXPECT_EQ(picture->getPixelsHigh(), 640);
    // The middle of the frame. The layer is opaque, so its colour has to come back unchanged
    // through PNG writing and decoding.
    EXPECT_EQ(picture->getPixel(180, 320), Color4B(200, 30, 40, 255));
}

TEST_F(HeadlessDriverTest, AnApplicationMayMakeItsOwnView) {
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(360.f, 640.f), .provideView = false});
    RecordingApp app;
    app.ownView = Size(200.f, 300.f);
    ASSERT_TRUE(driver.launch(app));
    EXPECT_EQ(Director::getInstance().getView()->getTitle(), "own");
    // Neither dimension matches the 360 x 640 asked of the driver: with provideView off, that size
    // does not reach the application.
    EXPECT_EQ(app.frameSeenAtLaunch, Size(200.f, 300.f));
}

TEST_F(HeadlessDriverTest, LaunchFailsWhenNobodyMakesAView) {
    HeadlessDriver driver(HeadlessOptions{.provideView = false});
    RecordingApp app;
    EXPECT_FALSE(driver.launch(app));
}

TEST_F(HeadlessScreenshotTest, FollowsTheFrameOfAViewTheApplicationMade) {
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(360.f, 640.f), .provideView = false, .offscreen = true});
    RecordingApp app;
    app.ownView = Size(200.f, 300.f);
    ASSERT_TRUE(driver.launch(app));
    if (!driver.getOffscreenRenderer()) GTEST_SKIP() << "no offscreen renderer on this machine";
    // The application's view exists only once the launch hook has run, so the renderer's size has
    // to be taken from it and not from the options.
    EXPECT_EQ(driver.getOffscreenRenderer()->getWidth(), 200);
    EXPECT_EQ(driver.getOffscreenRenderer()->getHeight(), 300);
}

TEST_F(HeadlessScreenshotTest, AnUnwritablePathFails) {
    HeadlessDriver driver(HeadlessOptions{.frameSize = Size(64.f, 64.f), .offscreen = true});
    RecordingApp app;
    ASSERT_TRUE(driver.launch(app));
    if (!driver.getOffscreenRenderer()) GTEST_SKIP() << "no offscreen renderer on this machine";
    // The parent folder is missing; screenshot() reports that by returning false.
    EXPECT_FALSE(driver.screenshot("/nonexistent-folder/for/sure/x.png"));
}

}  // namespace
}  // namespace pe
