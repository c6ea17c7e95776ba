#pragma once
// Runs the engine in a desktop window: an SDL2 window and renderer (vsync), the engine's
// SdlRenderer over it, SDL_mixer as the current AudioEngine, and a loop that passes the real
// frame time (clamped to kMaxFrameDelta) to Director::mainLoop. The mouse is the finger, the
// wheel scrolls, Esc is the back key and Backspace the backspace key; closing the window ends
// the loop; minimising it or leaving it (focus lost) sends the application to the background,
// restoring or focusing it brings it back; resizing updates the view's frame size. While the
// driver is open the picture cache decodes a picture when it is first drawn, and the window's
// renderer holds each picture once (its own copy) and only while it is being drawn.
// The renderer is made in the first frame, after the frame's logic: the GL libraries load on a
// helper thread from open() on (GlPreload), the pictures that frame shows are decoded on helper
// threads while an OpenGL renderer is created (on this thread, as SDL wants), and the window is
// shown when it can draw.
#include <cstdint>
#include <memory>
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
    /// Install SDL_mixer as the current AudioEngine while the driver lives (without a device it
    /// logs one line and stays silent). The previous engine is put back afterwards.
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
    /// the decoding), "draw" (uploads included) and "present". Filled as they pass.
    struct StartPhase {
        const char* name;
        double milliseconds;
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
