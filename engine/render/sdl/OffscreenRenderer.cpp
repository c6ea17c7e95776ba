/*
 * Allocates an RGBA surface in memory and hands a software renderer over it to SdlRenderer, which
 * does the drawing. Pixels are read back through getSurface, which flushes queued draws first, so
 * readPixel and savePNG see them applied. A failed setup is logged and leaves null pointers.
 */
#include "engine/render/sdl/OffscreenRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/PngFile.h"

namespace pe {
namespace detail {

void SoftwareTarget::SurfaceFreer::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void SoftwareTarget::RendererDestroyer::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }

SoftwareTarget::SoftwareTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        logAt(LogLevel::Error, "offscreen target: invalid size %dx%d", width, height);
        return;
    }
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        logAt(LogLevel::Error, "offscreen target: cannot allocate %dx%d pixels: %s", width, height, SDL_GetError());
        return;
    }
    SDL_FillRect(surface.get(), nullptr, 0);
    // The renderer draws straight into the surface's pixels, so it must go first; members are
    // destroyed in reverse order of declaration, which ensures that.
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) logAt(LogLevel::Error, "offscreen target: no software renderer: %s", SDL_GetError());
}

}  // namespace detail

// After a failed setup the renderer passed on is null, and the SdlRenderer part then draws
// nothing.
OffscreenRenderer::OffscreenRenderer(int width, int height, View* view)
    : detail::SoftwareTarget(width, height), SdlRenderer(detail::SoftwareTarget::renderer.get(), view) {}

int OffscreenRenderer::getWidth() const { return surface ? surface->w : 0; }
int OffscreenRenderer::getHeight() const { return surface ? surface->h : 0; }

const SDL_Surface* OffscreenRenderer::getSurface() const {
    if (renderer) SDL_RenderFlush(renderer.get());
    return surface.get();
}

Color4B OffscreenRenderer::readPixel(int x, int y) const {
    const SDL_Surface* s = getSurface();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B(0, 0, 0, 0);
    // Rows are pitch bytes apart, which may exceed w * 4: with a pitch of 40, pixel (3, 2) starts
    // at byte 2 * 40 + 3 * 4 = 92.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool OffscreenRenderer::savePNG(const std::string& path) const {
    const SDL_Surface* s = getSurface();
    if (!s) {
        logAt(LogLevel::Error, "offscreen target: nothing to save to %s", path.c_str());
        return false;
    }
    if (std::string error; !writePng(*s, path, error)) {
        logAt(LogLevel::Error, "offscreen target: cannot write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace pe
