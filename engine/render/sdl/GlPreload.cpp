#include "engine/render/sdl/GlPreload.h"

#include <SDL.h>

#include <string>
#include <thread>

namespace pe {
namespace {

// Xlib and GLX through SDL's library loader: no link-time dependency, only what is needed.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using DefaultScreen = int (*)(void*);
using Free = int (*)(void*);
using GetFBConfigs = void* (*)(void*, int, int*);

bool isUnsetOr(const char* value, const char* wanted) {
    return !value || !*value || SDL_strcasecmp(value, wanted) == 0;
}

bool glOnX11Expected() {
    const char* display = SDL_getenv("DISPLAY");
    if (!display || !*display) return false;
    return isUnsetOr(SDL_getenv("SDL_VIDEODRIVER"), "x11") && isUnsetOr(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "opengl");
}

}  // namespace

struct GlPreload::Helper {
    void* x11 = nullptr;
    void* gl = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    std::thread thread;

    void load(std::string glLibrary) {
        x11 = SDL_LoadObject("libX11.so.6");
        gl = x11 ? SDL_LoadObject(glLibrary.c_str()) : nullptr;
        if (gl) {
            const auto openDisplay = reinterpret_cast<OpenDisplay>(SDL_LoadFunction(x11, "XOpenDisplay"));
            const auto defaultScreen = reinterpret_cast<DefaultScreen>(SDL_LoadFunction(x11, "XDefaultScreen"));
            const auto xFree = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
            closeDisplay = reinterpret_cast<CloseDisplay>(SDL_LoadFunction(x11, "XCloseDisplay"));
            const auto getConfigs = reinterpret_cast<GetFBConfigs>(SDL_LoadFunction(gl, "glXGetFBConfigs"));
            if (openDisplay && defaultScreen && xFree && closeDisplay && getConfigs) display = openDisplay(nullptr);
            if (display) {
                int count = 0;
                if (void* configs = getConfigs(display, defaultScreen(display), &count)) xFree(configs);
            }
        }
        // SDL frees its per-thread storage (a failed load's error text) only for threads it started.
        SDL_TLSCleanup();
    }

    ~Helper() {
        if (thread.joinable()) thread.join();
        // The display goes first: the renderer, made by now, holds its own references to the
        // libraries, which stay loaded for it.
        if (display && closeDisplay) closeDisplay(display);
        if (gl) SDL_UnloadObject(gl);
        if (x11) SDL_UnloadObject(x11);
    }
};

GlPreload::GlPreload() {
    if (!glOnX11Expected()) return;
    const char* library = SDL_getenv("SDL_VIDEO_GL_DRIVER");  // the GL library SDL would load
    helper_ = std::make_unique<Helper>();
    helper_->thread = std::thread(&Helper::load, helper_.get(), std::string(library && *library ? library : "libGL.so.1"));
}

GlPreload::~GlPreload() = default;

bool GlPreload::started() const { return helper_ != nullptr; }

void GlPreload::wait() {
    if (helper_ && helper_->thread.joinable()) helper_->thread.join();
}

}  // namespace pe
