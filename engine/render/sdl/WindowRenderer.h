#pragma once
// An SdlRenderer for a window: creates the window's SDL_Renderer (accelerated with vsync when
// the system has one, else software) and destroys it with itself. The window is the caller's
// and must outlive this object. Typical frame: clear(color); director.drawScene(r); present().
#include "engine/render/sdl/SdlRenderer.h"

struct SDL_Window;

namespace pe {

namespace detail {
/// The window's SDL_Renderer, created before and destroyed after the SdlRenderer part.
struct WindowTarget {
    WindowTarget(SDL_Window* window, bool vsync);
    ~WindowTarget();
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;
    SDL_Renderer* windowRenderer = nullptr;
    bool accelerated = false;
};
}  // namespace detail

class WindowRenderer : private detail::WindowTarget, public SdlRenderer {
public:
    /// Frames a picture may go undrawn before its uploaded copy is freed: 3 s at 60 frames a
    /// second, longer than any pause of a screen that is still showing.
    static constexpr std::uint64_t kEvictAfterFrames = 180;

    /// `view` (retained) maps design units to the window's pixels; its frame size should be
    /// the renderer's output size (SDL_GetRendererOutputSize). Smooth scaling is on when the
    /// renderer is accelerated. Check isValid().
    WindowRenderer(SDL_Window* window, View* view, bool vsync = true);

    bool isValid() const { return windowRenderer != nullptr; }
    /// Whether a hardware renderer was found (else the software one draws).
    bool isAccelerated() const { return accelerated; }
    /// The renderer's output size in pixels (may differ from the window size on HiDPI).
    Size getOutputSize() const;
};

}  // namespace pe
