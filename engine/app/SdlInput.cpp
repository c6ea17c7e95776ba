/*
 * Reduces each SDL event to at most one engine input, in design units. A held flag decides what
 * becomes a touch: a left press sets it, and a release or cancelTouch clears it, so no touch
 * begins before the last one has ended or been cancelled. The last position is kept because a
 * cancellation has no event to take one from.
 */
#include "engine/app/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/View.h"

namespace pe {

KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        default: return KeyCode::None;
    }
}

Vec2 SdlInputMapper::toDesign(int x, int y, const View& view) const {
    // With a ratio of 2, the point (100, 50) becomes the pixel (200, 100) before the view converts
    // it.
    return view.convertToDesign(Vec2(float(x) * pixelsPerPoint_, float(y) * pixelsPerPoint_));
}

void SdlInputMapper::translate(const SDL_Event& event, const View& view, std::vector<PlatformInput>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || touching_) return;
            touching_ = true;
            lastLocation_ = toDesign(event.button.x, event.button.y, view);
            out.push_back(TouchInput{TouchInput::Phase::Began, 0, lastLocation_});
            return;
        case SDL_MOUSEMOTION:
            // Motion without the button held is hovering, which has no touch equivalent.
            if (!touching_) return;
            lastLocation_ = toDesign(event.motion.x, event.motion.y, view);
            out.push_back(TouchInput{TouchInput::Phase::Moved, 0, lastLocation_});
            return;
        case SDL_MOUSEBUTTONUP:
            // After cancelTouch the real release still arrives; it is dropped here, so a touch is
            // not finished twice.
            if (event.button.button != SDL_BUTTON_LEFT || !touching_) return;
            touching_ = false;
            lastLocation_ = toDesign(event.button.x, event.button.y, view);
            out.push_back(TouchInput{TouchInput::Phase::Ended, 0, lastLocation_});
            return;
        case SDL_MOUSEWHEEL: {
            float notches = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so it is turned back before the direction
            // is used.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0.f) return;
            // Turning the wheel towards the user (negative) moves the content up.
            out.push_back(ScrollInput{toDesign(event.wheel.mouseX, event.wheel.mouseY, view), -notches * kScrollPerNotch});
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key yields one press and one release, not a stream of presses.
            if (event.key.repeat) return;
            const KeyCode code = keyCodeFor(event.key.keysym.sym);
            if (code == KeyCode::None) return;
            out.push_back(KeyInput{code, event.type == SDL_KEYDOWN});
            return;
        }
        default: return;
    }
}

void SdlInputMapper::cancelTouch(std::vector<PlatformInput>& out) {
    if (!touching_) return;
    touching_ = false;
    out.push_back(TouchInput{TouchInput::Phase::Cancelled, 0, lastLocation_});
}

Size defaultWindowSize(int displayWidth, int displayHeight) {
    constexpr float kWidth = 540.f, kHeight = 960.f;
    if (displayWidth <= 0 || displayHeight <= 0) return Size(kWidth, kHeight);
    // On a 1920 x 1080 display the height limits: 1080 x 0.85 gives 918, and the width is 516.375,
    // rounded to 516.
    const float fitHeight = std::min(float(displayHeight), float(displayWidth) * 16.f / 9.f) * 0.85f;
    const float height = std::min(kHeight, std::floor(fitHeight));
    return Size(std::round(height * 9.f / 16.f), height);
}

}  // namespace pe
