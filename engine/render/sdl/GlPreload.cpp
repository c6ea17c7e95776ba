#include "engine/render/sdl/GlPreload.h"

#include <SDL.h>

#include <string>
#include <utility>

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
    // Hints fall back to the environment variables of the same names.
    return isUnsetOr(SDL_GetHint(SDL_HINT_VIDEODRIVER), "x11") && isUnsetOr(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "opengl");
}

}  // namespace

struct GlPreload::Helper {
    void* x11 = nullptr;
    void* gl = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    std::string glLibrary;
    SDL_Thread* thread = nullptr;

    static int SDLCALL run(void* self) {
        static_cast<Helper*>(self)->load();
        return 0;
    }

    void join() {
        if (thread) SDL_WaitThread(std::exchange(thread, nullptr), nullptr);
    }

    void load() {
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
    }

    ~Helper() {
        join();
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
    helper_->glLibrary = library && *library ? library : "libGL.so.1";
    // An SDL thread: SDL looks up its thread-naming function when it first starts one, and a
    // look-up waits for any library loading under way; this way it is done before the helper
    // loads anything, not in the middle of it when the audio device starts its thread.
    helper_->thread = SDL_CreateThread(&Helper::run, "gl preload", helper_.get());
    if (!helper_->thread) helper_.reset();
}

GlPreload::~GlPreload() = default;

bool GlPreload::started() const { return helper_ != nullptr; }

void GlPreload::wait() {
    if (helper_) helper_->join();
}

}  // namespace pe
