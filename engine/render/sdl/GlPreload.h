#pragma once
// Loads the system's OpenGL stack on a helper thread while the caller goes on, so that SDL's
// OpenGL renderer, created later on the main thread, finds it loaded. Loading it is most of
// that renderer's cost: the GL dispatch library, the vendor's GLX library and its driver
// (a software GL's compiler libraries alone take tens of milliseconds to load and relocate).
// The helper opens a display connection of its own and asks it for its GL configurations,
// which is what makes the GL library load the vendor and driver that display uses: no driver
// is named or chosen here. It touches none of SDL's state.
//
// Started only where SDL would draw with OpenGL on X11: $DISPLAY set, SDL's video driver (hint
// or SDL_VIDEODRIVER) unset or "x11", its render driver (hint or SDL_RENDER_DRIVER) unset or
// "opengl" (SDL's first choice there). Anything that fails (no X library, no GL library, no
// server) ends the helper quietly: the renderer then loads what it needs itself.
#include <memory>

namespace pe {

class GlPreload {
public:
    /// Starts the helper when the environment is one where it helps (see above).
    GlPreload();
    /// Waits for the helper and closes its display connection.
    ~GlPreload();
    GlPreload(const GlPreload&) = delete;
    GlPreload& operator=(const GlPreload&) = delete;

    /// Whether a helper was started.
    bool started() const;
    /// Waits until the helper is done; call before creating the renderer, so that SDL's GL
    /// calls never run beside it.
    void wait();

private:
    struct Helper;
    std::unique_ptr<Helper> helper_;
};

}  // namespace pe
