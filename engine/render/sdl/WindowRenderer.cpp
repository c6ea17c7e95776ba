#include "engine/render/sdl/WindowRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace pe {
namespace detail {

WindowTarget::WindowTarget(SDL_Window* window, bool vsync) {
    if (!window) {
        logAt(LogLevel::Error, "window renderer: no window given");
        return;
    }
    // SDL's software renderer shows its frame through an OpenGL texture unless told not to:
    // the frame held twice and the GL library loaded for nothing. (The environment still wins.)
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? Uint32(SDL_RENDERER_PRESENTVSYNC) : 0u);
    windowRenderer = SDL_CreateRenderer(window, -1, flags);
    accelerated = windowRenderer != nullptr;
    if (!windowRenderer) {
        logAt(LogLevel::Info, "window renderer: no accelerated renderer (%s), drawing in software", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!windowRenderer) logAt(LogLevel::Error, "window renderer: cannot create a renderer: %s", SDL_GetError());
}

WindowTarget::~WindowTarget() {
    if (windowRenderer) SDL_DestroyRenderer(windowRenderer);
}

}  // namespace detail

WindowRenderer::WindowRenderer(SDL_Window* window, View* view, bool vsync)
    : detail::WindowTarget(window, vsync), SdlRenderer(windowRenderer, view) {
    setSmoothScaling(accelerated);  // free on a GPU; the software fallback keeps its speed
    // Both renderers keep copies of their own: a picture's pixels go once uploaded, and the
    // copies of pictures off screen for a few seconds (a screen under another) are freed.
    setMemoryPolicy(MemoryPolicy{.dropPixelsAfterUpload = true, .evictAfterFrames = kEvictAfterFrames});
}

Size WindowRenderer::getOutputSize() const {
    int w = 0, h = 0;
    if (windowRenderer) SDL_GetRendererOutputSize(windowRenderer, &w, &h);
    return Size(float(w), float(h));
}

}  // namespace pe
