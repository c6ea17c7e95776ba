#include "engine/app/DesktopDriver.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/SdlInput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/DeferredAudio.h"
#include "engine/audio/sdl_mixer/SdlMixerAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/BackgroundDecode.h"
#include "engine/render/RecordedDrawing.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/GlPreload.h"
#include "engine/render/sdl/WindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace pe {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

/// Helper threads that decode the first frame's pictures while an OpenGL renderer is made: one
/// finishes the map's screen (two 720 x 1280 pictures among 18: 35-40 ms) within that
/// renderer's creation, as fast as two; each helper keeps about 0.4 MB after it.
constexpr unsigned kFirstFrameDecodeThreads = 1;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

struct DesktopDriver::Impl {
    DesktopOptions options;
    std::string error;
    bool videoStarted = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<GlPreload> glPreload;  // from open() until the first frame is presented
    std::unique_ptr<WindowRenderer> renderer;
    std::unique_ptr<AudioEngine> previousAudio;  // put back when the driver goes
    bool audioInstalled = false;
    DeferredAudio* deferredAudio = nullptr;  // the current engine while installed
    /// SDL_mixer's engine, being made on a helper thread from the first frame's presenting on.
    std::future<std::unique_ptr<AudioEngine>> audioStarting;
    std::vector<std::string> audioPreloaded;  // the effects the helper was given to preload
    bool decodedOnFirstUse = false;  // the picture cache's setting before open()
    bool decodeSettingChanged = false;
    SdlInputMapper input;
    std::vector<PlatformInput> inputs;
    Application* app = nullptr;
    bool inBackground = false;
    std::atomic<bool> quitRequested{false};
    std::uint64_t framesRun = 0;
    std::vector<StartPhase> startPhases;
    std::chrono::steady_clock::time_point phaseStart;
    /// The pictures the launched scene shows, decoding from a launch beside the renderer's
    /// creation until the first frame takes them.
    std::unique_ptr<BackgroundDecode> launchedPictures;
    std::string rendererError;  // why the renderer made during the launch failed

    /// Ends the start-up phase under way as `name` and begins the next.
    void endPhase(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        startPhases.push_back(StartPhase{name, std::chrono::duration<double, std::milli>(now - phaseStart).count()});
        phaseStart = now;
    }
    Uint64 lastFrameTicks = 0;  // 0: no frame yet (or the loop was stopped)

    ~Impl() {
        // The engine still being made goes with the future, once made.
        if (audioStarting.valid()) audioStarting.wait();
        audioStarting = {};
        Director& director = Director::getInstance();
        if (renderer && director.getRenderer() == renderer.get()) director.setRenderer(nullptr);
        if (audioInstalled) AudioEngine::setInstance(std::move(previousAudio));
        if (decodeSettingChanged) TextureCache::getInstance().setDecodeOnFirstUse(decodedOnFirstUse);
        renderer.reset();
        window.reset();
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The loop ends as a frame does: what was autoreleased since the last frame goes.
        AutoreleasePool::current().drain();
    }

    /// The renderer's output size, or before there is one the window's size in pixels.
    Size outputSize() const {
        if (renderer) return renderer->getOutputSize();
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window.get(), &w, &h);
        return Size(float(w), float(h));
    }

    // Follows the window's pixel size: the view's frame and the mouse coordinate scale.
    void syncViewWithWindow() {
        const Size pixels = outputSize();
        int pointsWide = 0, pointsHigh = 0;
        SDL_GetWindowSize(window.get(), &pointsWide, &pointsHigh);
        input.setPixelsPerPoint(pointsWide > 0 ? pixels.width / float(pointsWide) : 1.f);
        if (View* view = Director::getInstance().getView()) {
            if (!(view->getFrameSize() == pixels)) view->setFrameSize(pixels);
        }
    }

    void enterBackground() {
        if (inBackground) return;
        inBackground = true;
        input.cancelTouch(inputs);
        if (app) app->applicationDidEnterBackground();
    }

    void enterForeground() {
        if (!inBackground) return;
        inBackground = false;
        if (app) app->applicationWillEnterForeground();
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: syncViewWithWindow(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(); break;
            case SDL_WINDOWEVENT_CLOSE: quitRequested = true; break;
            default: break;
        }
    }

    /// Whether the installed deferred engine is still the current one (the application may
    /// have installed another).
    bool deferredAudioCurrent() const { return deferredAudio && &AudioEngine::getInstance() == deferredAudio; }

    // Starts making SDL_mixer's engine on a helper thread, once the first frame is on screen:
    // loading the library (with its own dependencies, some fifteen libraries), opening the
    // device and decoding the effects preloaded so far take 20 ms and more, which would
    // otherwise come before the first frame, and the dynamic loader, which loads one library at
    // a time, would keep the GL libraries waiting. The helper is the only one to use the
    // engine until handOverAudio() gives it to the deferred engine.
    void startAudio() {
        if (!deferredAudioCurrent() || audioStarting.valid()) return;
        audioPreloaded = deferredAudio->effectsToPreload();
        audioStarting = std::async(std::launch::async, [effects = audioPreloaded] {
            std::unique_ptr<AudioEngine> engine = std::make_unique<SdlMixerAudio>();
            for (const std::string& effect : effects) engine->preloadEffect(effect);
            SDL_TLSCleanup();  // SDL frees its per-thread storage only for threads it started
            return engine;
        });
    }

    // Gives the deferred engine SDL_mixer's once it is made: the tune asked for starts then.
    void handOverAudio() {
        if (!audioStarting.valid() || audioStarting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        std::unique_ptr<AudioEngine> engine = audioStarting.get();
        if (deferredAudioCurrent()) deferredAudio->start(std::move(engine), audioPreloaded);
        audioPreloaded.clear();
    }

    /// Whether the OpenGL renderer is on its way: its creation is long enough to do other
    /// work beside it.
    bool openGlExpected() const { return glPreload && glPreload->started(); }

    /// Makes the window's renderer for `view` on this thread (SDL's renderer belongs to the
    /// thread that made it); on failure keeps the reason for the first frame to report.
    void makeRenderer(View* view) {
        // SDL's OpenGL renderer compiles its shader programs while it is made (12 of its 45 ms
        // with Mesa's software GL); its fixed-function path draws the same pixels (pictures
        // modulated by a colour, then blended) with nothing to compile. The environment
        // (SDL_RENDER_OPENGL_SHADERS) still wins.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_OPENGL_SHADERS, "0", SDL_HINT_DEFAULT);
        renderer = std::make_unique<WindowRenderer>(window.get(), view, options.vsync);
        if (renderer->isValid()) return;
        rendererError = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        renderer.reset();
    }

    // Starts decoding, on `helpers` threads (none: finish() decodes them), the pictures the
    // running scene shows within the view as it is drawn now.
    static std::unique_ptr<BackgroundDecode> decodeShownPictures(const RecordedDrawing& drawing, unsigned helpers) {
        const View* view = Director::getInstance().getView();
        return std::make_unique<BackgroundDecode>(
            drawing.texturesWithin(Rect(view->getVisibleOrigin(), view->getVisibleSize())), helpers);
    }

    // The application launches on a helper thread while this thread waits for the GL
    // libraries and makes the renderer; the engine belongs to the helper until it is joined.
    // When the application keeps the driver's view as it was made (nothing for the window to
    // change before the first frame), the helper then draws the running scene into a
    // recording, for nothing but the pictures it shows, and starts decoding them: the first
    // frame (its logic still to run) mostly shows those. An exception from the application
    // reaches the caller here, after the join.
    bool launchBesideRenderer(Application& app, const View* driverView) {
        Director& director = Director::getInstance();
        const Size pixels = outputSize();
        bool launched = false;
        std::exception_ptr failure;
        double launchMs = 0.0, recordMs = -1.0;
        {
            std::jthread helper([&] {
                auto start = std::chrono::steady_clock::now();
                try {
                    launched = app.applicationDidFinishLaunching();
                    launchMs = millisecondsSince(start);
                    const View* launchedView = director.getView();
                    if (launched && launchedView && launchedView == driverView && launchedView->getFrameSize() == pixels) {
                        start = std::chrono::steady_clock::now();
                        RecordedDrawing drawing;
                        director.drawScene(drawing);
                        launchedPictures = decodeShownPictures(drawing, kFirstFrameDecodeThreads);
                        recordMs = millisecondsSince(start);
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
                // SDL frees its per-thread storage only for threads it started itself.
                SDL_TLSCleanup();
            });
            if (glPreload) glPreload->wait();
            endPhase("gl wait");
            // No view yet: holding one would count a reference to it beside the helper. The
            // first frame gives the renderer the view.
            makeRenderer(nullptr);
            endPhase("renderer");
        }
        startPhases.push_back(StartPhase{"launch", launchMs, true});
        if (recordMs >= 0.0) startPhases.push_back(StartPhase{"pictures", recordMs, true});
        if (failure) std::rethrow_exception(failure);
        return launched;
    }

    // The first frame: its logic runs, its drawing is recorded and, when an OpenGL renderer is
    // on its way, the pictures it shows are decoded on helper threads while that renderer is
    // created here; then the recorded drawing is played into the renderer. After a launch
    // beside the renderer, the pictures decoded meanwhile are taken first and only those
    // still missing are decoded. The window is shown once it can draw. False (error() says
    // why) when no renderer can be made.
    bool firstFrame(float dt) {
        Director& director = Director::getInstance();
        phaseStart = std::chrono::steady_clock::now();
        director.mainLoop(dt);  // no renderer installed yet: logic only
        RecordedDrawing drawing;
        director.drawScene(drawing);
        std::vector<RefPtr<Texture>> decoded;
        if (launchedPictures) decoded = std::exchange(launchedPictures, nullptr)->finish();
        const bool rendererToMake = !renderer && rendererError.empty();
        // With the software renderer, or the renderer made already, there is nothing to decode
        // beside.
        const std::unique_ptr<BackgroundDecode> decode =
            decodeShownPictures(drawing, rendererToMake && openGlExpected() ? kFirstFrameDecodeThreads : 0);
        endPhase("logic");
        if (rendererToMake) {
            if (glPreload) glPreload->wait();
            endPhase("gl wait");
            makeRenderer(director.getView());
            endPhase("renderer");
        }
        if (!renderer) {
            error = rendererError;
            return false;
        }
        if (renderer->getView() != director.getView()) renderer->setView(director.getView());
        director.setRenderer(renderer.get());
        syncViewWithWindow();
        SDL_ShowWindow(window.get());
        SDL_RaiseWindow(window.get());
        for (RefPtr<Texture>& texture : decode->finish()) decoded.push_back(std::move(texture));
        endPhase("pictures wait");
        renderer->clear(Color4B(0, 0, 0, 255));
        drawing.drawInto(*renderer);
        // A picture the renderer left out after all (culled at an edge, or decoded for the
        // launched scene and not in this frame) lets its pixels go as the uploaded ones did:
        // nothing is held that a frame does not show.
        for (const RefPtr<Texture>& texture : decoded)
            if (!texture->backendHandle) texture->dropPixels();
        endPhase("draw");
        return true;
    }

    // Drains SDL's queue: window events act at once, input goes to the Director for the next
    // frame's dispatch.
    void pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                quitRequested = true;
            } else if (event.type == SDL_WINDOWEVENT) {
                handleWindowEvent(event.window);
            } else if (const View* view = Director::getInstance().getView()) {
                input.translate(event, *view, inputs);
            }
        }
        EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
        for (const PlatformInput& input : inputs) {
            if (const auto* scroll = std::get_if<ScrollInput>(&input)) {
                dispatcher.dispatchScroll(scroll->location, scroll->scrollY);
            } else if (const auto* touch = std::get_if<TouchInput>(&input)) {
                dispatcher.queueInput(*touch);
            } else {
                dispatcher.queueInput(std::get<KeyInput>(input));
            }
        }
        inputs.clear();
    }
};

DesktopDriver::DesktopDriver(DesktopOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

DesktopDriver::~DesktopDriver() = default;

bool DesktopDriver::displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

const std::string& DesktopDriver::error() const { return impl_->error; }

std::uint64_t DesktopDriver::getFramesRun() const { return impl_->framesRun; }

const std::vector<DesktopDriver::StartPhase>& DesktopDriver::getStartPhases() const { return impl_->startPhases; }

SDL_Window* DesktopDriver::getWindow() const { return impl_->window.get(); }

bool DesktopDriver::isInBackground() const { return impl_->inBackground; }

void DesktopDriver::requestQuit() { impl_->quitRequested = true; }

bool DesktopDriver::open() {
    Impl& d = *impl_;
    d.startPhases.clear();
    d.phaseStart = std::chrono::steady_clock::now();
    // The GL libraries load on a helper thread while the video system starts and the
    // application launches; the renderer made in the first frame finds them loaded.
    if (!d.glPreload) d.glPreload = std::make_unique<GlPreload>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        d.error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    d.videoStarted = true;
    d.endPhase("video");

    Size size = d.options.windowSize;
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        size = defaultWindowSize(usable.w, usable.h);
    }
    d.window.reset(SDL_CreateWindow(d.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    int(size.width), int(size.height),
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!d.window) {
        d.error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    d.endPhase("window");
    // A screen decodes the pictures it draws, when it draws them: the first frame waits only
    // for its own.
    d.decodedOnFirstUse = TextureCache::getInstance().isDecodingOnFirstUse();
    TextureCache::getInstance().setDecodeOnFirstUse(true);
    d.decodeSettingChanged = true;
    if (d.options.audio && !d.audioInstalled) {
        // SDL_mixer's engine comes after the first frame (startAudio). Without a device, or
        // without the library, it logs once and stays silent, like the null engine.
        auto deferred = std::make_unique<DeferredAudio>();
        d.deferredAudio = deferred.get();
        d.previousAudio = AudioEngine::setInstance(std::move(deferred));
        d.audioInstalled = true;
    }
    d.endPhase("audio");
    return true;
}

bool DesktopDriver::launch(Application& app) {
    Impl& d = *impl_;
    if (!d.window) {
        d.error = "launch before open";
        return false;
    }
    Director& director = Director::getInstance();
    View* driverView = nullptr;
    if (!director.getView()) {
        driverView = View::create(d.options.title, d.outputSize());
        director.setView(driverView);
    }
    d.app = &app;
    d.phaseStart = std::chrono::steady_clock::now();
    const bool beside = !d.renderer && d.rendererError.empty() &&
                        d.options.launchBesideRenderer.value_or(d.openGlExpected());
    if (!(beside ? d.launchBesideRenderer(app, driverView) : app.applicationDidFinishLaunching())) {
        d.error = "the application did not start";
        return false;
    }
    View* view = director.getView();
    if (!view) {
        d.error = "the application removed the view";
        return false;
    }
    SDL_SetWindowTitle(d.window.get(), view->getTitle().c_str());
    if (view != driverView) {
        // The application chose its own frame: open the window at that size, fitted to the
        // display keeping its aspect.
        SDL_Rect usable{};
        Size frame = view->getFrameSize();
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && frame.width > 0 && frame.height > 0) {
            const float fit = std::min({1.f, 0.85f * float(usable.w) / frame.width, 0.85f * float(usable.h) / frame.height});
            frame = Size(std::max(1.f, frame.width * fit), std::max(1.f, frame.height * fit));
        }
        SDL_SetWindowSize(d.window.get(), int(frame.width), int(frame.height));
        SDL_SetWindowPosition(d.window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    d.syncViewWithWindow();
    d.endPhase(beside ? "launch wait" : "launch");
    return true;
}

void DesktopDriver::run() {
    while (step()) {
    }
}

bool DesktopDriver::step() {
    Impl& d = *impl_;
    if (!d.window || !d.app || !d.error.empty()) return false;
    Director& director = Director::getInstance();
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    d.pumpEvents();
    if (d.quitRequested) return false;
    d.handOverAudio();
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first frame, and the first after a stop, pass one frame interval.
    const float dt = d.lastFrameTicks == 0 ? director.getAnimationInterval()
                                           : std::min(float(double(now - d.lastFrameTicks) / ticksPerSecond), kMaxFrameDelta);
    if (!director.isAnimating()) {
        // Stopped (in the background): wait for the window to come back.
        SDL_WaitEventTimeout(nullptr, 100);
        d.lastFrameTicks = 0;
        return !d.quitRequested;
    }
    d.lastFrameTicks = now;
    if (d.framesRun > 0) {
        if (d.renderer->getView() != director.getView()) d.renderer->setView(director.getView());
        d.renderer->clear(Color4B(0, 0, 0, 255));
        director.mainLoop(dt);
    } else if (!d.firstFrame(dt)) {
        return false;
    }
    d.renderer->present();
    if (d.framesRun == 0) {
        d.endPhase("present");
        d.glPreload.reset();  // its display connection: the renderer holds the libraries now
        d.startAudio();
    }
    ++d.framesRun;
    // Without vsync (or where it is not honoured) keep to the frame interval.
    const double spent = double(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
    const double interval = director.getAnimationInterval();
    if (spent + 0.001 < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
    return !d.quitRequested;
}

}  // namespace pe
