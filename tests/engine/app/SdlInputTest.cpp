/*
 * Feeds hand-made SDL events through SdlInputMapper and checks the platform inputs that come out,
 * without a window or an event loop. The mapper remembers whether a touch is in progress, so the
 * order of events within a test matters. It also needs a view to turn window positions into design
 * units, and the fixture supplies one at half the design size. Two tables at the end check the key
 * mapping and the default window size, which need neither mapper nor view.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/app/SdlInput.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/View.h"

namespace pe {
namespace {

// Positions count from the top left of the window with y down, as SDL reports them.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button state of the motion is left at zero, so the mapper has to know from the earlier press
// whether this is a drag.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Fills both the precise and the whole notch count; the cast drops any fraction, which then
// remains in preciseY alone.
SDL_Event wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = notches;
    event.wheel.y = int(notches);
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Half the design size: one window pixel is two design units, y flipped.
        view = View::create("test", Size(360.f, 640.f));
        view->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
    }
    void TearDown() override {
        // The fixture lets go of its reference first, then the pool drops what create() left in
        // it.
        view = nullptr;
        AutoreleasePool::current().drain();
    }
    // Each call collects into a new list but uses the fixture's one mapper, so a touch begun in
    // one call is still in progress afterwards.
    std::vector<PlatformInput> feed(std::initializer_list<SDL_Event> events) {
        std::vector<PlatformInput> out;
        for (const SDL_Event& event : events) mapper.translate(event, *view, out);
        return out;
    }

    RefPtr<View> view;
    SdlInputMapper mapper;
};

TEST_F(SdlInputTest, LeftButtonDragIsOneTouch) {
    const auto out = feed({mouseMotion(10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40),
                           mouseMotion(110, 50), mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 60),
                           mouseMotion(130, 70)});
    // Five events give three inputs: the motions before the press and after the release produce
    // nothing.
    ASSERT_EQ(out.size(), 3u);
    const TouchInput& began = std::get<TouchInput>(out[0]);
    const TouchInput& moved = std::get<TouchInput>(out[1]);
    const TouchInput& ended = std::get<TouchInput>(out[2]);
    EXPECT_EQ(began.phase, TouchInput::Phase::Began);
    EXPECT_EQ(moved.phase, TouchInput::Phase::Moved);
    EXPECT_EQ(ended.phase, TouchInput::Phase::Ended);
    EXPECT_FLOAT_EQ(began.location.x, 200.f);
    // 40 pixels from the top are 80 design units, so y counted from the bottom is 1200.
    EXPECT_FLOAT_EQ(began.location.y, 1280.f - 80.f);
    EXPECT_FLOAT_EQ(ended.location.x, 240.f);
    EXPECT_FLOAT_EQ(ended.location.y, 1280.f - 120.f);
    EXPECT_FALSE(mapper.isTouching());
}

TEST_F(SdlInputTest, OtherButtonsAreNotTheFinger) {
    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 40), mouseMotion(110, 50),
                           mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 120, 60)});
    // The motion in between is dropped as well, since no touch was begun.
    EXPECT_TRUE(out.empty());
}

TEST_F(SdlInputTest, ASecondPressDuringATouchIsIgnored) {
    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                           mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 2)});
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(SdlInputTest, CancellingEndsATouchInProgressOnce) {
    std::vector<PlatformInput> out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40)});
    mapper.cancelTouch(out);
    mapper.cancelTouch(out);
    // The touch that began and one cancellation; the second cancelTouch() finds no touch and adds
    // nothing.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::get<TouchInput>(out[1]).phase, TouchInput::Phase::Cancelled);
    // cancelTouch() is given no position, so it reports that of the touch: pixel 100, which is 200
    // design units.
    EXPECT_FLOAT_EQ(std::get<TouchInput>(out[1]).location.x, 200.f);
}

TEST_F(SdlInputTest, MousePositionsScaleWithPixelDensity) {
    mapper.setPixelsPerPoint(2.f);
    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 20)});
    ASSERT_EQ(out.size(), 1u);
    // 50 points at density 2 are pixel 100, and at two design units a pixel that makes 200.
    EXPECT_FLOAT_EQ(std::get<TouchInput>(out[0]).location.x, 200.f);
}

TEST_F(SdlInputTest, WheelTowardsTheUserMovesContentUp) {
    const auto out = feed({wheel(-1.f, 180, 320), wheel(2.f, 0, 0), wheel(1.f, 0, 0, true), wheel(0.f, 0, 0)});
    // The sign is turned round: -1 notch scrolls by plus one unit of kScrollPerNotch, 2 notches by
    // minus two. A flipped wheel reverses it once more, and a wheel event of zero notches is
    // dropped.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(std::get<ScrollInput>(out[0]).scrollY, SdlInputMapper::kScrollPerNotch);
    EXPECT_FLOAT_EQ(std::get<ScrollInput>(out[0]).location.x, 360.f);
    EXPECT_FLOAT_EQ(std::get<ScrollInput>(out[0]).location.y, 640.f);
    EXPECT_FLOAT_EQ(std::get<ScrollInput>(out[1]).scrollY, -2.f * SdlInputMapper::kScrollPerNotch);
    EXPECT_FLOAT_EQ(std::get<ScrollInput>(out[2]).scrollY, SdlInputMapper::kScrollPerNotch);
}

TEST_F(SdlInputTest, KeysArePressedAndReleasedAndRepeatsDropped) {
    const auto out = feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, true), key(SDL_KEYUP, SDLK_ESCAPE),
                           key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_BACKSPACE)});
    // The repeated press is dropped, and so is the letter, which has no engine code. The backspace
    // release counts without a press before it.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(std::get<KeyInput>(out[0]).code, KeyCode::Back);
    EXPECT_TRUE(std::get<KeyInput>(out[0]).pressed);
    EXPECT_EQ(std::get<KeyInput>(out[1]).code, KeyCode::Back);
    EXPECT_FALSE(std::get<KeyInput>(out[1]).pressed);
    EXPECT_EQ(std::get<KeyInput>(out[2]).code, KeyCode::Backspace);
}

struct KeyCase {
    SDL_Keycode sdl;
    KeyCode engine;
};

// Shows SDL's name of the key when a case fails.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << SDL_GetKeyName(c.sdl); }

class KeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTest, MapsToTheEngineCode) { EXPECT_EQ(keyCodeFor(GetParam().sdl), GetParam().engine); }

// Two SDL keys share Back, and keys the engine does not know give None instead of failing.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeTest,
                         ::testing::Values(KeyCase{SDLK_ESCAPE, KeyCode::Back}, KeyCase{SDLK_AC_BACK, KeyCode::Back},
                                           KeyCase{SDLK_BACKSPACE, KeyCode::Backspace},
                                           KeyCase{SDLK_RETURN, KeyCode::Enter}, KeyCase{SDLK_SPACE, KeyCode::Space},
                                           KeyCase{SDLK_a, KeyCode::None}, KeyCase{SDLK_F1, KeyCode::None}));

// Pins the numeric values, which inserting or reordering enumerators would shift without any
// compile error.
TEST(KeyCodeValueTest, BackAndBackspaceKeepTheirNumbers) {
    EXPECT_EQ(int(keyCodeFor(SDLK_ESCAPE)), 6);
    EXPECT_EQ(int(keyCodeFor(SDLK_BACKSPACE)), 7);
}

struct WindowCase {
    int displayWidth, displayHeight;
    Size window;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.displayWidth << "x" << c.displayHeight; }

class DefaultWindowSizeTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DefaultWindowSizeTest, FitsTheDisplayKeepingNineBySixteen) {
    const WindowCase& c = GetParam();
    EXPECT_EQ(defaultWindowSize(c.displayWidth, c.displayHeight), c.window);
}

// For 1920 x 1080 the height is 0.85 x 1080 = 918 and the width 918 x 9 / 16 = 516.4, giving 516.
// At 1440 high, 85% would be 1224, so the limit of 960 applies. On the narrow display the width
// decides: 0.85 x 400 = 340, and 340 x 16 / 9 = 604.4 gives 604.
INSTANTIATE_TEST_SUITE_P(Displays, DefaultWindowSizeTest,
                         ::testing::Values(WindowCase{1920, 1080, Size(516.f, 918.f)},   // 85% of 1080
                                           WindowCase{2560, 1440, Size(540.f, 960.f)},   // room to spare: 540 x 960
                                           WindowCase{1366, 768, Size(367.f, 652.f)},    // 85% of 768
                                           WindowCase{1024, 600, Size(287.f, 510.f)},
                                           WindowCase{400, 2000, Size(340.f, 604.f)},   // narrow: 85% of the width
                                           WindowCase{0, 0, Size(540.f, 960.f)}));      // unknown display

}  // namespace
}  // namespace pe
