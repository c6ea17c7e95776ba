// One software-rendered offscreen frame of 300 sprites (76 x 76 pictures with soft edges) at
// 720 x 1280, for each of the SDL backend's draw paths: plain copies, rotated copies and
// textured triangles (rotation under a non-uniform parent scale).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/View.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280, kSprites = 300, kColumns = 15, kPicture = 76;

/// A round piece: a coloured disc with a one-pixel soft rim on a transparent square.
pe::Texture* piecePicture(pe::Color4B color) {
    std::vector<std::uint8_t> pixels(kPicture * kPicture * 4);
    // The centre, 37.5, falls between two pixels, and the radius of 36 keeps the soft rim inside
    // the square, whose sides lie 37.5 away.
    const float centre = (kPicture - 1) / 2.f, radius = kPicture / 2.f - 2.f;
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const float d = std::hypot(x - centre, y - centre);
            // Full up to 35.5 from the centre, zero from 36.5 on and linear between: at a distance
            // of 36 it is 0.5, stored as alpha 127.
            const float coverage = std::clamp(radius - d + 0.5f, 0.f, 1.f);
            std::uint8_t* p = &pixels[(y * kPicture + x) * 4];
            p[0] = color.r; p[1] = color.g; p[2] = color.b;
            p[3] = static_cast<std::uint8_t>(coverage * 255.f);
        }
    return pe::Texture::createWithPixels(pixels.data(), kPicture, kPicture, "bench/piece");
}

// Turning a sprite under a parent with unequal scales shears its rectangle into a parallelogram,
// which a rotated copy cannot draw, so Skewed needs triangles.
enum class Variant { AxisAligned, Rotated, Skewed };

// Builds the scene once, untimed, then times clearing, visiting and flushing. The view is declared
// before the renderer that gets its raw pointer, so it is destroyed after it.
void renderFrame(benchmark::State& state, Variant variant) {
    pe::RefPtr<pe::View> view = pe::View::create("bench", pe::Size(kWidth, kHeight));
    view->setDesignResolutionSize(kWidth, kHeight, pe::ResolutionPolicy::NoBorder);
    pe::OffscreenRenderer renderer(kWidth, kHeight, view.get());
    if (!renderer.isValid()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }

    const pe::Color4B colors[] = {{230, 60, 60, 255}, {240, 200, 40, 255}, {60, 190, 80, 255},
                                  {50, 110, 230, 255}, {170, 170, 170, 255}, {190, 80, 210, 255}};
    std::vector<pe::RefPtr<pe::Texture>> pictures;
    for (const pe::Color4B& c : colors) pictures.emplace_back(piecePicture(c));

    // Skewed: the children turn inside a parent squashed vertically.
    const float squash = variant == Variant::Skewed ? 0.8f : 1.f;
    pe::RefPtr<pe::Node> root = pe::Node::create();
    root->setScale(1.f, squash);
    for (int i = 0; i < kSprites; ++i) {
        pe::Sprite* sprite = pe::Sprite::createWithTexture(pictures[i % pictures.size()]);
        const int column = i % kColumns, row = i / kColumns;
        // 15 columns 48 apart and 20 rows 64 apart span 720 x 1280, so the 76-wide pictures
        // overlap. Dividing by squash cancels the root's scale: row 19 is set at 1248 / 0.8 = 1560
        // and lands at 1248 again, as in the other variants.
        sprite->setPosition(24.f + 48.f * column, (32.f + 64.f * row) / squash);
        // Angles stay within 10 to 79 degrees: sprite 6 gets 10 + 78 % 70 = 18.
        if (variant != Variant::AxisAligned) sprite->setRotation(10.f + float((i * 13) % 70));  // never a quarter turn
        root->addChild(sprite);
    }
    // Empties the pool before timing starts; the view, pictures and root live on through their
    // RefPtrs.
    pe::AutoreleasePool::current().drain();

    for (auto _ : state) {
        renderer.clear(pe::Color4B(20, 30, 60, 255));
        root->visit(renderer, pe::RenderState{});
        benchmark::DoNotOptimize(renderer.getSurface());  // flushes the queued drawing
    }
    // Dividing the renderer's totals by the iterations gives draws per frame, which show the path
    // each variant took.
    const auto& stats = renderer.getStats();
    const double frames = double(state.iterations());
    state.counters["copies"] = double(stats.copies) / frames;
    state.counters["rotated"] = double(stats.rotatedCopies) / frames;
    state.counters["triangles"] = double(stats.geometry) / frames;
}

void BM_OffscreenFrameAxisAligned(benchmark::State& state) { renderFrame(state, Variant::AxisAligned); }
void BM_OffscreenFrameRotated(benchmark::State& state) { renderFrame(state, Variant::Rotated); }
void BM_OffscreenFrameSkewed(benchmark::State& state) { renderFrame(state, Variant::Skewed); }

BENCHMARK(BM_OffscreenFrameAxisAligned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameSkewed)->Unit(benchmark::kMillisecond);

}  // namespace
