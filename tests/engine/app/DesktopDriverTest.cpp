// The desktop loop on SDL's dummy video driver: no display needed, events are pushed by hand.
// Each test runs with the application launched on this thread and launched on a helper thread
// beside the renderer's creation.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/app/DesktopDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/DeferredAudio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/audio/sdl_mixer/SdlMixerAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace pe {
namespace {

// Records the hooks in call order and lets a test steer the launch through its fields. The fields
// are read inside applicationDidFinishLaunching(), so they have to be set before launch() is
// called.
class HookApp : public Application {
public:
    std::vector<std::string> hooks;
    std::string ownTitle;  // non-empty: replace the driver's view with one of this title
    std::string picture;   // non-empty: the scene shows this picture over the whole screen
    bool fails = false;    // the launch returns false
    bool throws = false;   // the launch throws
    std::string sound;     // non-empty: the launch preloads this sound and plays it as music
    // Written by whichever thread runs the launch; tests read it only after launch() has returned.
    std::thread::id launchedOn;

    bool applicationDidFinishLaunching() override {
        hooks.push_back("launch");
        launchedOn = std::this_thread::get_id();
        // Both failures come after the hook and thread are recorded but before the director is
        // touched, so they leave no scene behind.
        if (throws) throw std::runtime_error("no content");
        if (fails) return false;
        if (!sound.empty()) {
            AudioEngine& audio = AudioEngine::getInstance();
            // The audio test reads this 0.25 back from an engine that is made later, so the
            // request has to survive the handover.
            audio.setBackgroundMusicVolume(0.25f);
            audio.preloadEffect(sound);
            audio.playBackgroundMusic(sound, true);
        }
        Director& director = Director::getInstance();
        // Has to come before the design resolution is set: the next line applies it to whichever
        // view the director holds by then.
        if (!ownTitle.empty()) director.setView(View::create(ownTitle, Size(360.f, 640.f)));
        director.getView()->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
        Scene* scene = Scene::create();
        if (!picture.empty()) {
            Sprite* sprite = Sprite::create(picture);
            // The centre of the 720 x 1280 design. Width and height are scaled separately below,
            // so the picture is stretched to the full design whatever its own proportions.
            sprite->setPosition(Vec2(360.f, 640.f));
            sprite->setScale(720.f / sprite->getContentSize().width, 1280.f / sprite->getContentSize().height);
            scene->addChild(sprite);
        }
        director.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        hooks.push_back("background");
        // The application itself stops the loop here. The driver can still be stepped, but the
        // director's frame count stands still until startAnimation().
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        hooks.push_back("foreground");
        Director::getInstance().startAnimation();
    }
};

// SDL copies the event into its queue, so the local may go out of scope at once. The fields not
// set here stay zero.
void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

// Positions are in window coordinates with y down; the driver turns them into design units before
// a listener sees them.
void pushMouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// The repeat field stays zero, so a key down counts as a fresh press and not as auto-repeat.
void pushKey(Uint32 type, SDL_Keycode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
}

/// The parameter: whether the application launches beside the renderer's creation.
class DesktopDriverTest : public ::testing::TestWithParam<bool> {
protected:
    // The hints have to be in place before open(), because SDL chooses its video driver when video
    // starts. The director is reset first so that no view or scene of an earlier test is still
    // installed.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Events pushed between two turns are handled in the next one (with SDL's poll
        // sentinel, events pushed after an empty poll wait one more turn).
        SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
        Director::getInstance().reset();
        driver = std::make_unique<DesktopDriver>(DesktopOptions{
            .windowSize = Size(360.f, 640.f), .vsync = false, .launchBesideRenderer = GetParam(), .audio = false});
        // A skip in SetUp() keeps the test body from running, but TearDown() still runs, so it has
        // to cope with a driver that never opened.
        if (!driver->open()) GTEST_SKIP() << "no dummy video driver: " << driver->error();
    }
    void TearDown() override {
        // The driver goes first, then the scene and view held by the director, and last the
        // autorelease pool, which lets go of what the create() calls left in it.
        driver.reset();
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }

    // Destroyed in TearDown(), before the fixture's members are, so the application outlives the
    // driver that launched it.
    std::unique_ptr<DesktopDriver> driver;
    HookApp app;
};

TEST_P(DesktopDriverTest, LaunchInstallsAViewOfTheWindowsPixelSize) {
    ASSERT_TRUE(driver->launch(app));
    EXPECT_EQ(app.hooks, std::vector<std::string>{"launch"});
    // The application made no view of its own here, so size and title are those of the driver's
    // view.
    const View* view = Director::getInstance().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(360.f, 640.f));
    EXPECT_EQ(view->getTitle(), "Pebbleton");
}

TEST_P(DesktopDriverTest, TheApplicationLaunchesOnAHelperThreadOnlyBesideTheRenderer) {
    ASSERT_TRUE(driver->launch(app));
    // Both sides are booleans: the thread ids must differ when the parameter is true and match
    // when it is false. The step after it shows that frames run from this thread in either case.
    EXPECT_EQ(app.launchedOn != std::this_thread::get_id(), GetParam());
    EXPECT_TRUE(driver->step());
    EXPECT_EQ(driver->getFramesRun(), 1u);
}

TEST_P(DesktopDriverTest, AFailedLaunchSaysSo) {
    app.fails = true;
    EXPECT_FALSE(driver->launch(app));
    EXPECT_EQ(driver->error(), "the application did not start");
    // After a failed launch step() declines to run, so a loop built on its result ends at once.
    EXPECT_FALSE(driver->step());
}

TEST_P(DesktopDriverTest, AnExceptionFromTheLaunchReachesTheCaller) {
    app.throws = true;
    // On a helper thread the exception has to be carried over to the caller of launch(): one that
    // escapes a std::thread's function ends the whole process.
    EXPECT_THROW(driver->launch(app), std::runtime_error);
}

TEST_P(DesktopDriverTest, TheWindowTakesTheTitleOfTheApplicationsView) {
    app.ownTitle = "Own title";
    ASSERT_TRUE(driver->launch(app));
    EXPECT_EQ(Director::getInstance().getView()->getTitle(), "Own title");
    // The view is replaced during the launch, after the window was opened, and no step has run
    // yet. So launch() itself has to pass the new title on to the window.
    EXPECT_STREQ(SDL_GetWindowTitle(driver->getWindow()), "Own title");
}

TEST_P(DesktopDriverTest, StepRunsOneFrame) {
    ASSERT_TRUE(driver->launch(app));
    // The director's count belongs to a singleton, so only the difference is compared, while
    // getFramesRun() counts for this driver alone.
    const std::uint64_t before = Director::getInstance().getTotalFrames();
    EXPECT_TRUE(driver->step());
    EXPECT_TRUE(driver->step());
    EXPECT_EQ(Director::getInstance().getTotalFrames() - before, 2u);
    EXPECT_EQ(driver->getFramesRun(), 2u);
    EXPECT_GT(Director::getInstance().getDeltaTime(), 0.f);
    // The length of a real frame varies, so only its range is checked: above zero and no longer
    // than the driver's limit.
    EXPECT_LE(Director::getInstance().getDeltaTime(), DesktopDriver::kMaxFrameDelta);
}

/// The window's pixels as last presented (SDL's software renderer on the dummy driver).
std::vector<Uint32> windowPixels(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
    // RGBA32 takes four bytes a pixel, so a row of 360 pixels has a pitch of 1440 bytes. A failed
    // read empties the vector, which is how callers recognise it.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) pixels.clear();
    return pixels;
}

TEST_P(DesktopDriverTest, TheFirstFrameShowsItsPicturesDecodedWhileTheRendererIsMade) {
    FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
    app.picture = "render/sheet.png";
    ASSERT_TRUE(driver->launch(app));
    EXPECT_EQ(Director::getInstance().getRenderer(), nullptr) << "made with the first frame";
    const Texture* sheet = TextureCache::getInstance().getTextureForKey("render/sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->hasPixelsInMemory()) << "only its size is read at launch";
    // Taken before the first step and compared after it: the window stays hidden through the
    // launch and is shown only once a frame has run.
    const std::uint32_t shownAtLaunch = SDL_GetWindowFlags(driver->getWindow()) & SDL_WINDOW_SHOWN;

    EXPECT_TRUE(driver->step());
    EXPECT_EQ(shownAtLaunch, 0u);
    EXPECT_NE(SDL_GetWindowFlags(driver->getWindow()) & SDL_WINDOW_SHOWN, 0u);
    ASSERT_NE(Director::getInstance().getRenderer(), nullptr);
    const std::vector<Uint32> first = windowPixels(driver->getWindow());
    ASSERT_FALSE(first.empty()) << SDL_GetError();
    // The left half of the picture is red (top) and blue (bottom), its right half green.
    EXPECT_NE(std::count(first.begin(), first.end(), first.front()), std::ptrdiff_t(first.size())) << "not blank";
    EXPECT_TRUE(driver->step());
    EXPECT_EQ(windowPixels(driver->getWindow()), first) << "the first frame is drawn as any later one";
    // The cache is a singleton. It is emptied so that the run with the other parameter starts
    // without the sheet, whose pixels it expects not to be in memory after the launch.
    TextureCache::getInstance().removeAllTextures();
}

/// The first frame's pixels of a picture over the whole screen, the application launched here
/// or beside the renderer, the window resized to `resized` before that frame (zero: not).
std::vector<Uint32> firstFramePixels(bool beside, Size resized) {
    Director::getInstance().reset();
    std::vector<Uint32> pixels;
    {
        // The inner block destroys the driver and the application before the director, cache and
        // pool are cleared below, so that two calls in a row start alike.
        DesktopDriver driver(DesktopOptions{
            .windowSize = Size(360.f, 640.f), .vsync = false, .launchBesideRenderer = beside, .audio = false});
        HookApp app;
        app.picture = "render/sheet.png";
        // An empty result stands for a driver that did not open or launch; the caller skips on it.
        if (!driver.open() || !driver.launch(app)) return pixels;
        // Resized between launch and first step, when the application has already set up its scene
        // for 360 x 640. The first frame has to use the new size all the same.
        if (resized.width > 0.f) SDL_SetWindowSize(driver.getWindow(), int(resized.width), int(resized.height));
        if (driver.step()) pixels = windowPixels(driver.getWindow());
    }
    Director::getInstance().reset();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::current().drain();
    return pixels;
}

TEST(DesktopDriverFirstFrameTest, IsTheSameLaunchedBesideTheRenderer) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
    // Size() has zero width and means no resize. 450 x 600 is 3:4 while the design is 9:16, so the
    // second round also covers a window of other proportions.
    for (const Size resized : {Size(), Size(450.f, 600.f)}) {
        SCOPED_TRACE(resized.width);
        // The launch on this thread gives the reference picture, and the launch on the helper
        // thread has to match it pixel for pixel.
        const std::vector<Uint32> here = firstFramePixels(false, resized);
        if (here.empty()) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        EXPECT_EQ(firstFramePixels(true, resized), here);
    }
}

TEST_P(DesktopDriverTest, MinimiseAndRestoreCallTheHooksOnce) {
    ASSERT_TRUE(driver->launch(app));
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // A second reason to go to the background while already there; it must not call the hook
    // again. The same holds for the restored and focus gained pair below.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(driver->step());
    EXPECT_TRUE(driver->isInBackground());
    // Read after the step that delivered the background hook, so the count is already at rest.
    const std::uint64_t stopped = Director::getInstance().getTotalFrames();
    EXPECT_TRUE(driver->step());  // the application stopped the loop: no frame
    EXPECT_EQ(Director::getInstance().getTotalFrames(), stopped);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(driver->step());
    EXPECT_FALSE(driver->isInBackground());
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"launch", "background", "foreground"}));
    // The step that brings the application back also runs a frame, hence exactly one more than
    // when it stopped.
    EXPECT_EQ(Director::getInstance().getTotalFrames(), stopped + 1);
}

TEST_P(DesktopDriverTest, MouseAndKeysReachTheListenersAsTouchAndBack) {
    ASSERT_TRUE(driver->launch(app));
    EXPECT_TRUE(driver->step());  // the scene enters
    Scene* scene = Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> seen;
    Vec2 began;
    auto* touch = EventListenerTouchOneByOne::create();
    // The lambdas refer to locals of this test, so the director must not be stepped again once the
    // body has returned.
    touch->onTouchBegan = [&](Touch* t, Event*) { seen.push_back("began"); began = t->getLocation(); return true; };
    touch->onTouchMoved = [&](Touch*, Event*) { seen.push_back("moved"); };
    touch->onTouchEnded = [&](Touch*, Event*) { seen.push_back("ended"); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode code, Event*) { seen.push_back("released " + std::to_string(int(code))); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, scene);
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);

    pushMouseButton(SDL_MOUSEBUTTONDOWN, 90, 160);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 170;
    SDL_PushEvent(&motion);
    pushMouseButton(SDL_MOUSEBUTTONUP, 100, 170);
    // Adds nothing to the list, as only onKeyReleased is set. The backspace release below has no
    // press before it and is still delivered.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_BACKSPACE);
    // One step handles all six queued events in the order they were pushed.
    EXPECT_TRUE(driver->step());
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended", "released 6", "released 7"}));
    // 360 x 640 window on the 720 x 1280 design: two design units a pixel, y up.
    EXPECT_FLOAT_EQ(began.x, 180.f);
    EXPECT_FLOAT_EQ(began.y, 1280.f - 320.f);
}

TEST_P(DesktopDriverTest, ResizingTheWindowResizesTheView) {
    ASSERT_TRUE(driver->launch(app));
    SDL_SetWindowSize(driver->getWindow(), 450, 600);
    EXPECT_TRUE(driver->step());
    // Only the SDL window was resized; the view picks up the new size during the step.
    EXPECT_EQ(Director::getInstance().getView()->getFrameSize(), Size(450.f, 600.f));
}

TEST_P(DesktopDriverTest, ClosingTheWindowEndsTheLoop) {
    ASSERT_TRUE(driver->launch(app));
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(driver->step());
}

TEST_P(DesktopDriverTest, QuitEndsTheLoop) {
    ASSERT_TRUE(driver->launch(app));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(driver->step());
    driver->run();  // returns at once: the loop has ended
}

TEST_P(DesktopDriverTest, RequestQuitEndsTheLoop) {
    ASSERT_TRUE(driver->launch(app));
    // The request is made before any frame, and run() honours it before running one, so the count
    // stays at zero.
    driver->requestQuit();
    driver->run();
    EXPECT_EQ(driver->getFramesRun(), 0u);
}

TEST(DesktopDriverAudioTest, SdlMixerStartsAfterTheFirstFrameWithWhatTheLaunchAskedForAndTheOldEngineComesBack) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The last argument, 0, keeps an audio driver already chosen in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
    Director::getInstance().reset();
    // Stands for the engine in use before the driver; the check after the block expects to find it
    // again.
    AudioEngine::setInstance(std::make_unique<NullAudio>());
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "launched beside the renderer" : "launched here");
        {
            // The audio option is left at its default here, unlike in the other tests, so open()
            // puts a DeferredAudio in place of the NullAudio.
            DesktopDriver driver(DesktopOptions{.windowSize = Size(90.f, 160.f), .vsync = false, .launchBesideRenderer = beside});
            if (!driver.open()) GTEST_SKIP() << "no dummy video driver: " << driver.error();
            auto* deferred = dynamic_cast<DeferredAudio*>(&AudioEngine::getInstance());
            ASSERT_NE(deferred, nullptr);
            HookApp app;
            app.sound = "audio/tone.mp3";
            ASSERT_TRUE(driver.launch(app));
            ASSERT_TRUE(driver.step());
            EXPECT_EQ(deferred->engine(), nullptr) << "nothing of SDL_mixer before the first frame is presented";
            // Made on a helper thread meanwhile, the engine is handed over at the start of a
            // later frame.
            for (int frame = 0; frame < 600 && !deferred->engine(); ++frame) ASSERT_TRUE(driver.step());
            // If no engine arrived within the 600 steps, the cast of a null pointer gives null and
            // the next assertion stops the test.
            auto* mixer = dynamic_cast<SdlMixerAudio*>(deferred->engine());
            ASSERT_NE(mixer, nullptr);
            ASSERT_TRUE(mixer->hasDevice());
            EXPECT_TRUE(mixer->isBackgroundMusicPlaying()) << "the tune asked for at launch plays";
            EXPECT_FLOAT_EQ(mixer->getBackgroundMusicVolume(), 0.25f);
            EXPECT_TRUE(mixer->isEffectLoaded("audio/tone.mp3"));
        }
        // The driver ended with the block above and put the earlier engine back. The deferred
        // pointer must not be used from here on.
        EXPECT_NE(dynamic_cast<NullAudio*>(&AudioEngine::getInstance()), nullptr);
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }
}

// Runs every DesktopDriverTest twice, with false and with true; the names end in "Here" or
// "BesideTheRenderer" instead of an index.
INSTANTIATE_TEST_SUITE_P(Launch, DesktopDriverTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BesideTheRenderer" : "Here"; });

}  // namespace
}  // namespace pe
