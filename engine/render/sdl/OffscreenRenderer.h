#pragma once
// An SdlRenderer that draws into a W x H RGBA picture in memory with SDL's software renderer:
// no window and no display (works without SDL_Init(SDL_INIT_VIDEO), or with
// SDL_VIDEODRIVER=dummy). For headless previews and rendering tests.
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace pe {

namespace detail {
/// The picture and the software renderer drawing on it; a base of OffscreenRenderer so that
/// both exist before, and outlive, the SdlRenderer part (which frees textures on the way out).
struct SoftwareTarget {
    struct SurfaceFreer {
        void operator()(SDL_Surface* surface) const;
    };
    struct RendererDestroyer {
        void operator()(SDL_Renderer* renderer) const;
    };
    SoftwareTarget(int width, int height);
    std::unique_ptr<SDL_Surface, SurfaceFreer> surface;
    std::unique_ptr<SDL_Renderer, RendererDestroyer> renderer;
};
}  // namespace detail

class OffscreenRenderer : private detail::SoftwareTarget, public SdlRenderer {
public:
    /// A `width` x `height` target, transparent black; `view` (retained) maps design units to
    /// its pixels (null: one unit per pixel). Check isValid(): allocation can fail (logged).
    OffscreenRenderer(int width, int height, View* view = nullptr);

    bool isValid() const { return surface && renderer; }
    int getWidth() const;
    int getHeight() const;

    /// The colour of pixel (x, y), origin top-left, y down; transparent black outside.
    Color4B readPixel(int x, int y) const;
    /// The target's pixels (RGBA32), with every queued draw applied.
    const SDL_Surface* getSurface() const;
    /// Writes the target as a PNG at the file-system path `path`; false (logged) on failure.
    bool savePNG(const std::string& path) const;
};

}  // namespace pe
