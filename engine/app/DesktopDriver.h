#pragma once
// Runs the engine in a desktop window: an SDL2 window and renderer (vsync), the engine's
// SdlRenderer over it, SDL_mixer's engine behind the current AudioEngine, and a loop that
// passes the real frame time (clamped to kMaxFrameDelta) to Director::mainLoop. The mouse is
// the finger, the wheel scrolls, Esc is the back key and Backspace the backspace key; closing
// the window ends the loop; minimising it or leaving it (focus lost) sends the application to
// the background, restoring or focusing it brings it back; resizing updates the view's frame
// size. While the driver is open the picture cache decodes a picture when it is first drawn,
// and the window's renderer holds each picture once (its own copy) and only while it is being
// drawn.
// The renderer is made while other start-up work goes on: the GL libraries load on a helper
// thread from open() on (GlPreload); with an OpenGL renderer on its way the application launches
// on a helper thread while this thread makes the renderer (here, as SDL wants), and the pictures
// the launched scene shows decode meanwhile; otherwise the renderer is made in the first frame,
// after its logic, with that frame's pictures decoding beside. The window is shown when it can
// draw. Sound starts after the first frame is presented: the current AudioEngine is a
// DeferredAudio from open() on, and SDL_mixer's engine, made on a helper thread meanwhile (the
// library loaded, the device opened, the effects preloaded so far decoded), is handed to it
// at the start of a later frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct SDL_Window;

namespace pe {

class Application;

struct DesktopOptions {
    /// Window title until the application's view names its own.
    std::string title = "Pebbleton";
    /// Window size in screen points; zero: defaultWindowSize() for the display.
    Size windowSize;
    bool vsync = true;
    /// Launch the application on a helper thread while this thread makes the renderer (see
    /// launch()). Unset: when an OpenGL renderer is on its way, whose creation takes long.
    std::optional<bool> launchBesideRenderer;
    /// Install a DeferredAudio as the current AudioEngine while the driver lives, given
    /// SDL_mixer's engine once the first frame is on screen (without a device, or without the
    /// library, it logs one line and stays silent). The previous engine is put back afterwards.
    bool audio = true;
};

class DesktopDriver {
public:
    /// Longest frame time handed to the Director (after a stall, e.g. a dragged window).
    static constexpr float kMaxFrameDelta = 0.1f;

    explicit DesktopDriver(DesktopOptions options = {});
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    /// Whether the environment names a display ($DISPLAY or $WAYLAND_DISPLAY).
    static bool displayNamed();

    /// Opens the (still hidden) window; its renderer comes with the first frame. False when
    /// that fails; error() says why.
    bool open();
    const std::string& error() const;

    /// Installs a view of the window's pixel size in the Director when it has none, then calls
    /// the application's applicationDidFinishLaunching. Afterwards the window takes its title
    /// from the Director's view (and, when the application installed a view of its own, that
    /// view's frame size, fitted to the display); it is shown with the first frame.
    /// Launched beside the renderer (DesktopOptions::launchBesideRenderer), the application runs
    /// on a helper thread, the only one to use the engine until it returns, while this thread
    /// makes the renderer; when the application keeps the driver's view as it was made, the
    /// helper then starts decoding the pictures the launched scene shows (recorded, not drawn).
    /// Frames run in step() either way and show the same. An exception from the application is
    /// thrown here.
    bool launch(Application& app);

    /// Runs frames until the window is closed or quit is requested.
    void run();
    /// One turn of the loop: handles the window's events, then runs one frame (or, while the
    /// Director is stopped, waits a little for events). False once the loop should end, and
    /// when the first frame finds no renderer for the window (error() says why).
    bool step();
    /// Ends run() after the current frame; safe from any thread.
    void requestQuit();

    std::uint64_t getFramesRun() const;

    /// Where the time to the first frame went on this thread: "video" (starting SDL's video
    /// system), "window", "audio", "launch" (the application's), then in the first frame
    /// "logic" (its logic, its drawing recorded, its pictures' decoding started), "gl wait"
    /// (for the GL libraries loading beside), "renderer" (creating it), "pictures wait" (for
    /// the decoding), "draw" (uploads included) and "present". Launched beside the renderer,
    /// "gl wait" and "renderer" come within the launch, followed by "launch wait" (for the
    /// helper, and the window taking the view's title), and the helper's "launch" and
    /// "pictures" (recording the launched scene, its decoding started) are listed as beside.
    /// Filled as they pass.
    struct StartPhase {
        const char* name;
        double milliseconds;
        /// Spent on the launch's helper thread, beside this thread's phases (not in their sum).
        bool beside = false;
    };
    const std::vector<StartPhase>& getStartPhases() const;
    /// The window (null before open()).
    SDL_Window* getWindow() const;
    /// Whether the window is in the background (minimised or without focus).
    bool isInBackground() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pe
