#include "engine/app/DesktopDriver.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/SdlInput.h"
#include "engine/audio/AudioEngine.h"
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

    /// Ends the start-up phase under way as `name` and begins the next.
    void endPhase(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        startPhases.push_back(StartPhase{name, std::chrono::duration<double, std::milli>(now - phaseStart).count()});
        phaseStart = now;
    }
    Uint64 lastFrameTicks = 0;  // 0: no frame yet (or the loop was stopped)

    ~Impl() {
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

    // The first frame: its logic runs, its drawing is recorded and, when an OpenGL renderer is
    // on its way, the pictures it shows are decoded on helper threads while that renderer is
    // created here (SDL's renderer belongs to this thread); then the recorded drawing is played
    // into the renderer. The window is shown once it can draw. False (error() says why) when
    // no renderer can be made.
    bool firstFrame(float dt) {
        Director& director = Director::getInstance();
        phaseStart = std::chrono::steady_clock::now();
        director.mainLoop(dt);  // no renderer yet: logic only
        RecordedDrawing drawing;
        director.drawScene(drawing);
        const View* view = director.getView();
        // With the software renderer there is nothing to decode beside: it is made at once.
        const unsigned helpers = glPreload && glPreload->started() ? kFirstFrameDecodeThreads : 0;
        BackgroundDecode decode(drawing.texturesWithin(Rect(view->getVisibleOrigin(), view->getVisibleSize())), helpers);
        endPhase("logic");
        if (glPreload) glPreload->wait();
        endPhase("gl wait");
        renderer = std::make_unique<WindowRenderer>(window.get(), director.getView(), options.vsync);
        endPhase("renderer");
        if (!renderer->isValid()) {
            error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
            renderer.reset();
            return false;
        }
        director.setRenderer(renderer.get());
        syncViewWithWindow();
        SDL_ShowWindow(window.get());
        SDL_RaiseWindow(window.get());
        const std::vector<RefPtr<Texture>> decoded = decode.finish();
        endPhase("pictures wait");
        renderer->clear(Color4B(0, 0, 0, 255));
        drawing.drawInto(*renderer);
        // A picture the renderer left out after all (culled at an edge) lets its pixels go as
        // the uploaded ones did: nothing is held that a frame does not show.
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
        // Without a device SdlMixerAudio logs once and stays silent, like the null engine.
        d.previousAudio = AudioEngine::setInstance(std::make_unique<SdlMixerAudio>());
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
    if (!app.applicationDidFinishLaunching()) {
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
    d.endPhase("launch");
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
    if (d.renderer) {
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
    }
    ++d.framesRun;
    // Without vsync (or where it is not honoured) keep to the frame interval.
    const double spent = double(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
    const double interval = director.getAnimationInterval();
    if (spent + 0.001 < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
    return !d.quitRequested;
}

}  // namespace pe
