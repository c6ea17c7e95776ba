#pragma once
// Turns SDL window events into the engine's input: the left mouse button is the finger
// (down / motion while held / up -> touch Began / Moved / Ended), the wheel scrolls, Esc is the
// back key and Backspace the backspace key (press and release both). Positions are converted
// from window points to design units through the view.
#include <variant>
#include <vector>

#include <SDL_events.h>

#include "engine/base/Geometry.h"
#include "engine/scene/Event.h"

namespace pe {

class View;

/// A wheel turn: `scrollY` design units, positive = content moves up (wheel towards the user).
struct ScrollInput {
    Vec2 location;  // design units
    float scrollY = 0.f;
};

using PlatformInput = std::variant<TouchInput, KeyInput, ScrollInput>;

/// The engine key an SDL key stands for, or KeyCode::None for keys the engine ignores.
KeyCode keyCodeFor(SDL_Keycode key);

class SdlInputMapper {
public:
    /// Design units one wheel notch scrolls.
    static constexpr float kScrollPerNotch = 60.f;

    /// `pixelsPerPoint`: window pixels per SDL event coordinate (2 on a doubled-density
    /// screen, else 1).
    void setPixelsPerPoint(float ratio) { pixelsPerPoint_ = ratio; }

    /// Appends the inputs `event` stands for (none for events that are not input).
    void translate(const SDL_Event& event, const View& view, std::vector<PlatformInput>& out);
    /// Ends a touch in progress as cancelled (focus lost while the button was held).
    void cancelTouch(std::vector<PlatformInput>& out);
    bool isTouching() const { return touching_; }

private:
    Vec2 toDesign(int x, int y, const View& view) const;

    float pixelsPerPoint_ = 1.f;
    bool touching_ = false;
    Vec2 lastLocation_;
};

/// The window size the desktop game opens with on a display `displayWidth` x `displayHeight`
/// pixels: 540 x 960, shrunk (keeping 9:16) when that would be taller than 85% of the display
/// (or, on a narrow display, wider than 85% of it).
Size defaultWindowSize(int displayWidth, int displayHeight);

}  // namespace pe
