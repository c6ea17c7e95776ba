#pragma once
// Shared set-up of the render tests: asset root on the fixtures, empty caches, a portrait
// 180 x 320 target showing the 720 x 1280 design space (a quarter pixel per design unit).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/View.h"

namespace pe {

inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace test {

inline const std::string kFixtures = PEBBLETON_TEST_FIXTURES;
inline const std::string kFont = std::string(PEBBLETON_TEST_ASSETS) + "/fonts/LEMON-REGULAR.TTF";

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

/// Whether every channel of `actual` is within `tolerance` of `expected` (alpha ignored).
inline ::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance = 6) {
    const bool near = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual << " is not within " << tolerance << " of " << expected;
}

/// A size x size picture whose quadrants are red (top-left), green (top-right), blue
/// (bottom-left) and yellow (bottom-right), so every mirror and turn shows.
inline Texture* quadrantTexture(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            const Color4B c = bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return Texture::createWithPixels(pixels.data(), size, size, "generated/quadrants");
}

/// The 180 x 320 portrait frame showing the 720 x 1280 design space.
inline View* portraitView() {
    View* view = View::create("render test", Size(180.f, 320.f));
    view->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
    return view;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setAssetRoot(kFixtures);
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeAll();
    }
    void TearDown() override {
        AutoreleasePool::current().drain();
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeAll();
    }
};

}  // namespace test
}  // namespace pe
