/*
 * Draws nodes, fills and raw textures into an in-memory SDL target and checks the result by
 * reading pixels back and by comparing the renderer's own counters. The fixture pairs a portrait
 * view of 720 x 1280 design units with a 180 x 320 pixel target, so one pixel covers 4 units, and
 * design y runs upward while pixel y runs downward. Tests either run a scene through the director
 * or visit a node directly with an identity state, then convert design points to pixels to probe
 * them. Parameterised fixtures repeat one check over a table of transforms or positions. The later
 * tests follow a texture's uploaded copy through sharing, eviction, rescaling and changes of
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/RecordedDrawing.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace pe::test {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kGrey{128, 128, 128, 255};

// Gives each test a cleared target of its own. The renderer receives the view as a raw pointer, so
// the view has to outlive it; the member order sees to that as well, since members are destroyed
// last to first.
class OffscreenRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        view_ = portraitView();
        renderer_ = std::make_unique<OffscreenRenderer>(180, 320, view_.get());
        // A fatal failure here leaves SetUp at once, and gtest then skips the test body, so no
        // test runs on a renderer that did not come up.
        ASSERT_TRUE(renderer_->isValid());
        renderer_->clear(kBlack);
    }
    void TearDown() override {
        // The renderer goes first, while the view and whatever the director still holds are alive;
        // the base fixture is taken down last, mirroring SetUp.
        renderer_.reset();
        Director::getInstance().reset();
        RenderTest::TearDown();
    }

    /// The pixel showing design point `p`.
    Color4B at(Vec2 p) const {
        // The conversion gives fractional window coordinates and floor picks the pixel that
        // contains them. Design (180, 1100) becomes pixel (180 / 4, (1280 - 1100) / 4) = (45, 45).
        const Vec2 pixel = view_->convertToWindow(p);
        return renderer_->readPixel(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
    }

    RefPtr<View> view_;
    std::unique_ptr<OffscreenRenderer> renderer_;
};

// A small screen through the director: a backdrop, a sprite, a turned and scaled sprite, an
// outlined label and a translucent layer, each checked where it must show.
TEST_F(OffscreenRenderTest, DrawsASceneThroughTheDirector) {
    Director& director = Director::getInstance();
    director.setView(view_.get());
    Scene* scene = Scene::create();
    // Children added later are drawn over earlier ones, so the backdrop has to come first and the
    // veil last for the blended colours below to hold.
    scene->addChild(LayerColor::create(kGrey));

    Sprite* red = Sprite::createWithTexture(Texture::createSolid(76, 76, kRed));
    red->setPosition(180.f, 1100.f);
    scene->addChild(red);

    Sprite* diamond = Sprite::createWithTexture(Texture::createSolid(64, 64, kGreen));
    diamond->setPosition(540.f, 1000.f);
    diamond->setScale(3.f);
    diamond->setRotation(45.f);  // a 192-unit square on its corner: half diagonal 135.8
    scene->addChild(diamond);

    Sprite* blue = Sprite::createWithTexture(Texture::createSolid(76, 76, kBlue));
    blue->setPosition(540.f, 100.f);
    blue->setScale(2.f);
    scene->addChild(blue);

    // A plain vertical stem gives one clean run of fill along a pixel row, which the scan further
    // down depends on.
    Label* label = Label::createWithTTF("I", kFont, 240.f);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(kBlack, 16);
    label->setPosition(360.f, 640.f);
    scene->addChild(label);

    // Covers the bottom 200 units over the full width: it lies over the blue sprite, which spans y
    // 24 to 176, and ends well below the probe at y 300.
    LayerColor* veil = LayerColor::create(Color4B(255, 255, 255, 128), 720.f, 200.f);
    veil->setPosition(0.f, 0.f);
    scene->addChild(veil);

    director.runWithScene(scene);
    director.drawScene(*renderer_);

    EXPECT_TRUE(colorNear(at({180.f, 1100.f}), kRed, 2)) << "sprite centre";
    // The sprite reaches 38 units from its centre, so 50 units out is 12 units, or 3 pixels, past
    // its edge.
    EXPECT_TRUE(colorNear(at({180.f + 50.f, 1100.f}), kGrey, 2)) << "beside the sprite";

    EXPECT_TRUE(colorNear(at({540.f, 1000.f}), kGreen, 2));
    // SDL's software rotation blunts sharp corners by a pixel or two: probe 8 pixels inside.
    EXPECT_TRUE(colorNear(at({540.f, 1105.f}), kGreen, 2)) << "near the top corner of the diamond";
    EXPECT_TRUE(colorNear(at({435.f, 1000.f}), kGreen, 2)) << "near its left corner";
    // The offset (90, 90) is within the 96-unit half side of an unturned square, but 90 + 90 = 180
    // exceeds the half diagonal of 135.8, so the turned one must not reach it.
    EXPECT_TRUE(colorNear(at({630.f, 1090.f}), kGrey, 2)) << "where the unturned square's corner would be";

    // White at alpha 128 adds 128 to each channel and keeps 127/255 of what is below: blue 255
    // gives 128 + 127 = 255, while red and green 0 give 128.
    EXPECT_TRUE(colorNear(at({540.f, 100.f}), Color4B(128, 128, 255, 255), 4)) << "veil over the blue sprite";
    // Grey 128 keeps about 64 of itself under the veil: 128 + 64 = 192.
    EXPECT_TRUE(colorNear(at({100.f, 100.f}), Color4B(192, 192, 192, 255), 4)) << "veil over the backdrop";
    EXPECT_TRUE(colorNear(at({100.f, 300.f}), kGrey, 2)) << "above the veil";

    // Across the stem of the "I": backdrop, outline, fill, outline, backdrop.
    const int row = static_cast<int>(view_->convertToWindow({360.f, 640.f}).y);
    // Both stay -1 until a near-white pixel turns up. The scan covers 40 pixels on either side of
    // column 90, where the label is centred (360 / 4).
    int firstBright = -1, lastBright = -1;
    for (int x = 50; x < 130; ++x) {
        const Color4B p = renderer_->readPixel(x, row);
        if (p.r > 220 && p.g > 220 && p.b > 220) {
            if (firstBright < 0) firstBright = x;
            lastBright = x;
        }
    }
    // Has to be fatal: with firstBright still -1, the windows below would start left of the target
    // and mean nothing.
    ASSERT_GE(firstBright, 0) << "the fill shows";
    // Tells whether a near-black pixel lies in the half-open range [from, to) of the label's row.
    auto darkBetween = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            if (const Color4B p = renderer_->readPixel(x, row); p.r < 40 && p.g < 40 && p.b < 40) return true;
        return false;
    };
    // Looks at the 8 pixels just before the first bright one; the next check takes the 8 just
    // after the last. Grey backdrop at 128 is too light to count as dark, so only the outline can
    // satisfy them.
    EXPECT_TRUE(darkBetween(firstBright - 8, firstBright)) << "outline left of the fill";
    EXPECT_TRUE(darkBetween(lastBright + 1, lastBright + 9)) << "outline right of the fill";
    // An outline painted after the fill would leave dark pixels inside the bright run.
    EXPECT_FALSE(darkBetween(firstBright, lastBright + 1)) << "the fill lies over the outline";
    EXPECT_TRUE(colorNear(renderer_->readPixel(50, row), kGrey, 2));
    EXPECT_TRUE(colorNear(renderer_->readPixel(129, row), kGrey, 2));

    // The same picture comes back from a PNG.
    const std::string path = ::testing::TempDir() + "pebbleton_render_scene.png";
    ASSERT_TRUE(renderer_->savePNG(path));
    const auto bytes = readWholeFile(path);
    // Stops before the dereferences below if the file could not be read back.
    ASSERT_TRUE(bytes);
    RefPtr<Texture> saved = Texture::createWithImageData(bytes->data(), bytes->size(), path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getContentSize(), Size(180.f, 320.f));
    // PNG is lossless, so the comparison is exact. Pixel (45, 45) is the red sprite's centre and
    // (135, 295) is the veiled blue one, design (540, 100).
    EXPECT_EQ(saved->getPixel(45, 45), renderer_->readPixel(45, 45));
    EXPECT_EQ(saved->getPixel(135, 295), renderer_->readPixel(135, 295));
    // Setting the variable to any value, even an empty one, keeps the picture for viewing, since
    // only a null result from getenv leads to the removal.
    if (!std::getenv("PEBBLETON_KEEP_RENDER_OUTPUT")) std::remove(path.c_str());
}

// --- draw paths ------------------------------------------------------------------------------

enum class Path { Copy, FlippedCopy, RotatedCopy, Geometry };

// One transform and the draw path it should take. The table fills the fields by position, so their
// order matters. The rotation is in degrees and, like `scale` and `flippedX`, belongs to the
// sprite; `parentScale` acts on the result of both.
struct PathCase {
    const char* name;
    Vec2 parentScale;
    float rotation;
    Vec2 scale;
    bool flippedX;
    Path path;
};
// gtest finds this by argument-dependent lookup and prints the case's name in failures instead of
// its raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

// Maps a path to its counter, so that the table can name paths rather than members of the
// statistics.
std::uint64_t drawsBy(const SdlRenderer::Stats& stats, Path path) {
    switch (path) {
        case Path::Copy: return stats.copies;
        case Path::FlippedCopy: return stats.flippedCopies;
        case Path::RotatedCopy: return stats.rotatedCopies;
        case Path::Geometry: return stats.geometry;
    }
    // Not reached for the four enumerators; it gives the function a value to return after the
    // switch.
    return 0;
}

class DrawPathTest : public OffscreenRenderTest, public ::testing::WithParamInterface<PathCase> {};

// Draws a four-coloured picture under a parent at the middle of the screen, then checks two
// independent things: which counter moved, and where each colour landed. A wrong path with the
// right picture fails the first check, a mirrored or misplaced picture the second.
TEST_P(DrawPathTest, TakesTheCheapestPathAndShowsThePictureTheRightWayRound) {
    const PathCase& c = GetParam();
    RefPtr<Node> parent = Node::create();
    parent->setPosition(360.f, 640.f);
    parent->setScale(c.parentScale.x, c.parentScale.y);
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture(64));
    sprite->setScale(c.scale.x, c.scale.y);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flippedX);
    parent->addChild(sprite);

    renderer_->resetStats();
    parent->visit(*renderer_, RenderState{});
    const SdlRenderer::Stats& stats = renderer_->getStats();
    EXPECT_EQ(drawsBy(stats, c.path), 1u);
    // Together with the check above, this rules out a second draw by another path.
    EXPECT_EQ(stats.copies + stats.flippedCopies + stats.rotatedCopies + stats.geometry, 1u) << "one draw in all";

    // Each quadrant's centre, followed through the node transforms, shows its colour.
    struct Quadrant {
        Vec2 local;
        Color4B color;
    };
    // Flipping mirrors the picture inside the sprite and leaves the node transform alone, so the
    // expected colours swap left and right. A negative scale needs no swap: it is part of the
    // transform, and the probe point moves along with the colour.
    const bool m = c.flippedX;
    const Quadrant quadrants[] = {{{16.f, 48.f}, m ? kGreen : kRed},
                                  {{48.f, 48.f}, m ? kRed : kGreen},
                                  {{16.f, 16.f}, m ? kYellow : kBlue},
                                  {{48.f, 16.f}, m ? kBlue : kYellow}};
    for (const Quadrant& q : quadrants) {
        // Goes through the sprite's and the parent's transforms. In the "Plain" case local (16,
        // 48) lies (-16, 16) from the centre; doubled and added to (360, 640) that is (328, 672),
        // pixel (82, 152).
        const Vec2 world = sprite->convertToWorldSpace(q.local);
        EXPECT_TRUE(colorNear(at(world), q.color, 8)) << "local (" << q.local.x << ", " << q.local.y << ")";
    }
    EXPECT_TRUE(colorNear(at({60.f, 60.f}), kBlack, 0)) << "nothing drawn far away";
}

// What decides the path is the shape of the final quad. Upright rectangles are copied, and
// mirrored ones are copied with a flip; a half turn counts as a mirror on both axes. Turned
// rectangles take the rotated copy, even with unequal own scale, because that scale acts before
// the rotation. An unequal parent scale acts after the rotation and skews the rectangle into a
// parallelogram, which only geometry can draw.
INSTANTIATE_TEST_SUITE_P(
    Transforms, DrawPathTest,
    ::testing::Values(PathCase{"Plain", {1.f, 1.f}, 0.f, {2.f, 2.f}, false, Path::Copy},
                      PathCase{"NonUniformScale", {1.f, 1.f}, 0.f, {3.f, 1.5f}, false, Path::Copy},
                      PathCase{"NegativeScaleX", {1.f, 1.f}, 0.f, {-2.f, 2.f}, false, Path::FlippedCopy},
                      PathCase{"NegativeScaleY", {1.f, 1.f}, 0.f, {2.f, -2.f}, false, Path::FlippedCopy},
                      PathCase{"NegativeParentScale", {-1.f, 1.f}, 0.f, {2.f, 2.f}, false, Path::FlippedCopy},
                      PathCase{"FlippedX", {1.f, 1.f}, 0.f, {2.f, 2.f}, true, Path::FlippedCopy},
                      PathCase{"HalfTurn", {1.f, 1.f}, 180.f, {2.f, 2.f}, false, Path::FlippedCopy},
                      PathCase{"Rotated30", {1.f, 1.f}, 30.f, {2.f, 2.f}, false, Path::RotatedCopy},
                      PathCase{"QuarterTurn", {1.f, 1.f}, 90.f, {2.f, 2.f}, false, Path::RotatedCopy},
                      PathCase{"RotatedAndMirrored", {1.f, 1.f}, 60.f, {-2.f, 2.f}, false, Path::RotatedCopy},
                      PathCase{"RotatedNonUniformOwnScale", {1.f, 1.f}, 30.f, {3.f, 1.5f}, false, Path::RotatedCopy},
                      PathCase{"RotatedUnderUniformParentScale", {0.5f, 0.5f}, 30.f, {4.f, 4.f}, false, Path::RotatedCopy},
                      PathCase{"SkewedByParentScale", {1.f, 0.5f}, 30.f, {2.f, 2.f}, false, Path::Geometry},
                      PathCase{"SkewedAndMirrored", {-1.5f, 0.75f}, 30.f, {2.f, 2.f}, false, Path::Geometry},
                      PathCase{"SkewedAndFlipped", {1.f, 0.5f}, 30.f, {2.f, 2.f}, true, Path::Geometry}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The four rows of the table repeat transforms from the draw path table (Plain, NegativeScaleX,
// Rotated30 and SkewedByParentScale). Which path each takes is checked there; this test looks at
// the colour alone.
struct TintCase {
    const char* name;
    Vec2 parentScale;
    float rotation;
    Vec2 scale;
};
void PrintTo(const TintCase& c, std::ostream* out) { *out << c.name; }

class TintTest : public OffscreenRenderTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, ColourAndOpacityTintOnEveryPath) {
    const TintCase& c = GetParam();
    RefPtr<Node> parent = Node::create();
    parent->setPosition(360.f, 640.f);
    parent->setScale(c.parentScale.x, c.parentScale.y);
    // Set on the parent, so the test also shows that opacity reaches a child during the visit.
    parent->setOpacity(128);
    Sprite* sprite = Sprite::createWithTexture(Texture::createSolid(64, 64, Color4B(255, 255, 255, 255)));
    sprite->setScale(c.scale.x, c.scale.y);
    sprite->setRotation(c.rotation);
    sprite->setColor(Color3B{255, 128, 0});
    parent->addChild(sprite);
    parent->visit(*renderer_, RenderState{});
    // A white texel takes the tint (255, 128, 0) and is blended over black at 128/255: red 255
    // becomes 128, green 128 becomes 64 and blue stays 0.
    EXPECT_TRUE(colorNear(at({360.f, 640.f}), Color4B(128, 64, 0, 255), 3));
}

INSTANTIATE_TEST_SUITE_P(Paths, TintTest,
                         ::testing::Values(TintCase{"Copy", {1.f, 1.f}, 0.f, {2.f, 2.f}},
                                           TintCase{"FlippedCopy", {1.f, 1.f}, 0.f, {-2.f, 2.f}},
                                           TintCase{"RotatedCopy", {1.f, 1.f}, 30.f, {2.f, 2.f}},
                                           TintCase{"Geometry", {1.f, 0.5f}, 30.f, {2.f, 2.f}}),
                         [](const ::testing::TestParamInfo<TintCase>& info) { return std::string(info.param.name); });

// The two layers take different fill routes, a plain rectangle and geometry for the turned one,
// and both have to blend and cover the right area.
TEST_F(OffscreenRenderTest, FillsBlendAxisAlignedAndTurned) {
    RefPtr<LayerColor> flat = LayerColor::create(Color4B(255, 0, 0, 255), 200.f, 200.f);
    flat->setPosition(100.f, 900.f);
    flat->visit(*renderer_, RenderState{});
    RefPtr<LayerColor> turned = LayerColor::create(Color4B(0, 255, 0, 128), 200.f, 200.f);
    turned->setPosition(400.f, 300.f);
    turned->setRotation(45.f);  // about its centre (500, 400)
    turned->visit(*renderer_, RenderState{});

    EXPECT_EQ(renderer_->getStats().rectFills, 1u);
    EXPECT_EQ(renderer_->getStats().geometryFills, 1u);
    EXPECT_TRUE(colorNear(at({200.f, 1000.f}), kRed, 0));
    EXPECT_TRUE(colorNear(at({500.f, 400.f}), Color4B(0, 128, 0, 255), 2)) << "half green over black";
    // The half diagonal is 100 x 1.414 = 141.4, so the top corner is at y 541.4 and this probe
    // sits 11 units inside it.
    EXPECT_TRUE(colorNear(at({500.f, 530.f}), Color4B(0, 128, 0, 255), 2)) << "inside the turned square's top corner";
    // The offset (-90, 90) would be inside an unturned square of half side 100, but its sum of 180
    // is beyond 141.4.
    EXPECT_TRUE(colorNear(at({410.f, 490.f}), kBlack, 0)) << "the unturned square's corner stays empty";
}

TEST_F(OffscreenRenderTest, ClipsNestAndPopBack) {
    const Rect screen(0.f, 0.f, 720.f, 1280.f);
    renderer_->pushClip(Rect(0.f, 0.f, 360.f, 640.f));     // lower-left quarter
    renderer_->pushClip(Rect(200.f, 200.f, 400.f, 400.f));  // only (200..360, 200..600) of it is left
    // Asks for the whole screen, so whatever shows is decided by the clips alone. The identity
    // transform makes the rectangle plain design units.
    renderer_->fillRect(screen, AffineTransform{}, kRed);
    renderer_->popClip();
    // Lies inside the outer clip and outside the inner one, so it shows only if the pop restored
    // the outer clip instead of keeping the intersection or dropping all clipping.
    renderer_->fillRect(Rect(0.f, 0.f, 100.f, 100.f), AffineTransform{}, kBlue);
    renderer_->popClip();
    EXPECT_EQ(renderer_->getClipDepth(), 0u);
    renderer_->fillRect(Rect(600.f, 1100.f, 100.f, 100.f), AffineTransform{}, kGreen);

    EXPECT_TRUE(colorNear(at({300.f, 300.f}), kRed, 0));
    EXPECT_TRUE(colorNear(at({100.f, 300.f}), kBlack, 0)) << "outside the inner clip";
    EXPECT_TRUE(colorNear(at({500.f, 300.f}), kBlack, 0)) << "inside the inner clip, outside the outer one";
    EXPECT_TRUE(colorNear(at({50.f, 50.f}), kBlue, 0)) << "the outer clip is back";
    EXPECT_TRUE(colorNear(at({650.f, 1150.f}), kGreen, 0)) << "no clip left";

    renderer_->pushClip(Rect(0.f, 0.f, 100.f, 100.f));
    renderer_->pushClip(Rect(500.f, 500.f, 100.f, 100.f));  // disjoint: nothing may draw
    // Zeroes the counters so that the count of one below belongs to the next fill alone.
    renderer_->resetStats();
    renderer_->fillRect(screen, AffineTransform{}, kYellow);
    // An empty intersection has to mean that nothing is drawn. Treated as "no clip", it would let
    // the yellow cover the whole target.
    EXPECT_EQ(renderer_->getStats().culled, 1u);
    renderer_->popClip();
    renderer_->popClip();
    EXPECT_TRUE(colorNear(at({550.f, 550.f}), kBlack, 0));

    // Starts capturing only after the balanced pops, so the single line expected comes from the
    // extra one.
    LogCapture log;
    renderer_->popClip();
    EXPECT_EQ(log.lines().size(), 1u) << "an unmatched pop is reported";
}

// A fade darkens the outgoing scene as it was at the fade's first frame: a sprite that leaves
// it meanwhile (its picture released with it) still shows, under the growing cover.
TEST_F(OffscreenRenderTest, AFadeDarkensAStillOfTheOutgoingScene) {
    Director& director = Director::getInstance();
    director.setView(view_.get());
    // mainLoop takes no renderer argument, so the director needs one set beforehand.
    director.setRenderer(renderer_.get());
    Scene* out = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(Texture::createSolid(400, 400, kRed));
    sprite->setPosition(360.f, 640.f);
    out->addChild(sprite);
    director.runWithScene(out);
    // Shows the outgoing scene for one frame before the transition replaces it.
    director.mainLoop(1.f / 60.f);
    director.replaceScene(TransitionFade::create(1.f, Scene::create()));

    // Runs one frame and returns the red level at the screen's centre. Draining the pool each time
    // lets go of autoreleased objects, so a removed sprite cannot live on through the pool.
    const auto frame = [&] {
        renderer_->clear(kBlack);
        director.mainLoop(1.f / 60.f);
        AutoreleasePool::current().drain();
        return at({360.f, 640.f}).r;
    };
    int shown = frame();
    EXPECT_GT(shown, 200);
    // The raw pointer must not be used after this line.
    sprite->removeFromParent();  // the scene's only reference to the sprite and its picture
    for (int i = 0; i < 25; ++i) {
        const int next = frame();
        // Equal neighbours are allowed, since a small step of the cover may round to the same
        // level. A sudden drop to black would pass here too; the check after the loop catches
        // that.
        EXPECT_LE(next, shown) << "frame " << i << " after the sprite left";
        shown = next;
    }
    // By now 26 frames have run, about 0.43 s of the one-second fade.
    EXPECT_GT(shown, 10) << "still there, nearly covered";
    EXPECT_EQ(renderer_->getClipDepth(), 0u);
    // TearDown destroys the renderer before it resets the director, which would otherwise still
    // hold the old pointer.
    director.setRenderer(nullptr);
}

TEST_F(OffscreenRenderTest, SpritesOutsideTheTargetAreSkippedWithoutUpload) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createSolid(76, 76, kRed));
    // The sprite spans 38 units either side of its centre, so its right edge is at -162, fully off
    // the target.
    sprite->setPosition(-200.f, 640.f);
    sprite->visit(*renderer_, RenderState{});
    EXPECT_EQ(renderer_->getStats().culled, 1u);
    EXPECT_EQ(renderer_->getStats().uploads, 0u);
    // The right edge is now at -30 + 38 = 8, which leaves 2 pixel columns on screen; the probe at
    // x 2 falls in column 0.
    sprite->setPosition(-30.f, 640.f);  // partly on screen
    sprite->visit(*renderer_, RenderState{});
    EXPECT_EQ(renderer_->getStats().copies, 1u);
    EXPECT_TRUE(colorNear(at({2.f, 640.f}), kRed, 0));
}

/// A 76 x 76 sprite centred at `position`, drawn inside the clip `clip` when it has an area.
struct VisibleCase {
    const char* name;
    Vec2 position;
    Rect clip;
};

class RecordedVisibilityTest : public OffscreenRenderTest, public ::testing::WithParamInterface<VisibleCase> {};

// Records the visit first, asks the recording which textures fall within the visible area, then
// plays it into a fresh renderer. The number of uploads is the reference: naming too many or too
// few pictures makes the two differ.
TEST_P(RecordedVisibilityTest, ARecordingNamesThePicturesTheTargetUploadsWhenItIsPlayed) {
    const VisibleCase& c = GetParam();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createSolid(76, 76, kRed));
    sprite->setPosition(c.position);
    RecordedDrawing drawing;
    // Cases without a clip leave the rectangle empty, so a zero width stands for "no clip".
    const bool clipped = c.clip.size.width > 0.f;
    if (clipped) drawing.pushClip(c.clip);
    sprite->visit(drawing, RenderState{});
    if (clipped) drawing.popClip();
    // Guards against a clip that stays in force in the recording, or a position that is ignored,
    // once the clip has been popped.
    RefPtr<Sprite> after = Sprite::createWithTexture(Texture::createSolid(8, 8, kBlue));
    after->setPosition(-500.f, 640.f);  // off screen, after the clip: never named
    after->visit(drawing, RenderState{});

    const std::vector<const Texture*> named =
        drawing.texturesWithin(Rect(view_->getVisibleOrigin(), view_->getVisibleSize()));
    drawing.drawInto(*renderer_);
    EXPECT_EQ(named.size(), renderer_->getStats().uploads);
    // Several cases expect no picture at all, so the first element is looked at only when there is
    // one.
    if (!named.empty()) {
        EXPECT_EQ(named[0], sprite->getTexture());
    }
}

// The rows carry no expected count. With the sprite spanning 322 to 398 by 602 to 678 at the
// centre, the clip ending at 200 misses it, while the one from (300, 600) to (400, 700) holds it
// whole.
INSTANTIATE_TEST_SUITE_P(
    Draws, RecordedVisibilityTest,
    ::testing::Values(VisibleCase{"Inside", {360.f, 640.f}, {}}, VisibleCase{"OffTheLeft", {-200.f, 640.f}, {}},
                      VisibleCase{"PartlyOnScreen", {-30.f, 640.f}, {}}, VisibleCase{"AboveTheTop", {360.f, 1400.f}, {}},
                      VisibleCase{"InsideAClip", {360.f, 640.f}, {300.f, 600.f, 100.f, 100.f}},
                      VisibleCase{"OutsideAClip", {360.f, 640.f}, {0.f, 0.f, 200.f, 200.f}},
                      VisibleCase{"ClipOffScreen", {360.f, 640.f}, {-400.f, 0.f, 300.f, 1280.f}}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return std::string(info.param.name); });

TEST_F(OffscreenRenderTest, WithoutAViewOneUnitIsOnePixelFromTheBottom) {
    OffscreenRenderer plain(40, 30);
    ASSERT_TRUE(plain.isValid());
    plain.clear(kBlack);
    // With y counted from the bottom of a target 30 pixels high, 0 to 5 covers rows 25 to 29, and
    // 0 to 10 covers columns 0 to 9. The probes sit on both sides of those edges.
    plain.fillRect(Rect(0.f, 0.f, 10.f, 5.f), AffineTransform{}, kBlue);
    EXPECT_TRUE(colorNear(plain.readPixel(9, 29), kBlue, 0));
    EXPECT_TRUE(colorNear(plain.readPixel(0, 25), kBlue, 0));
    EXPECT_TRUE(colorNear(plain.readPixel(10, 29), kBlack, 0));
    EXPECT_TRUE(colorNear(plain.readPixel(0, 24), kBlack, 0));
    // A read outside the target gives transparent black, which differs from the opaque black it
    // was cleared to.
    EXPECT_EQ(plain.readPixel(40, 0), Color4B(0, 0, 0, 0)) << "outside the target";
}

// A tall phone (1080 x 2160) shows a design unit as 1.6875 pixels: rectangles and pictures that
// share an edge in design units (the board's cell tiles, 69 to 91 units) share it in pixels,
// with no seam of what lies below between them.
TEST_F(OffscreenRenderTest, NeighboursMeetWithoutASeamAtFractionalScales) {
    RefPtr<View> tall = View::create("tall", Size(1080.f, 2160.f));
    // The larger of 1080 / 720 = 1.5 and 2160 / 1280 = 1.6875 fills the window, so only 640 of the
    // 720 units fit across it.
    tall->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
    OffscreenRenderer target(1080, 2160, tall.get());
    ASSERT_TRUE(target.isValid());
    // Fills and textures reach the target by different calls, so each has to round its edges the
    // same way for neighbours.
    for (const bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "pictures" : "rectangles");
        target.clear(kBlack);
        for (int k = 0; k < 9; ++k) {
            // A tile is 69 x 1.6875 = 116.4375 pixels wide, so shared edges fall at changing
            // fractions. A width rounded on its own to 116 would leave a gap wherever the rounded
            // edges lie 117 apart.
            const float x = 60.f + 69.f * float(k);
            if (pictures) {
                RefPtr<Sprite> tile = Sprite::createWithTexture(Texture::createSolid(69, 69, kGrey));
                // Puts the sprite's lower-left corner at its position, to match the rectangle in
                // the other branch.
                tile->setAnchorPoint(Vec2(0.f, 0.f));
                tile->setPosition(x, 640.f);
                tile->visit(target, RenderState{});
            } else {
                target.fillRect(Rect(x, 640.f, 69.f, 69.f), AffineTransform{}, kGrey);
            }
        }
        // Both ends lie inside the row of tiles, which runs from x 60 to 681, and y 670 is inside
        // its 640 to 709.
        const Vec2 from = tall->convertToWindow(Vec2(61.f, 670.f)), to = tall->convertToWindow(Vec2(670.f, 670.f));
        int seams = 0;
        for (int x = int(from.x); x <= int(to.x); ++x)
            if (!colorNear(target.readPixel(x, int(from.y)), kGrey, 0)) ++seams;
        EXPECT_EQ(seams, 0);
    }
}

TEST_F(OffscreenRenderTest, ClearSetsEveryPixelIncludingAlpha) {
    // Alpha 0 tells a clear that writes the colour from one that blends it, which would change
    // nothing. The probes are two opposite corners of the target.
    renderer_->clear(Color4B(10, 20, 30, 0));
    EXPECT_EQ(renderer_->readPixel(0, 0), Color4B(10, 20, 30, 0));
    EXPECT_EQ(renderer_->readPixel(179, 319), Color4B(10, 20, 30, 0));
}

TEST_F(OffscreenRenderTest, SmoothScalingBlendsNeighbouringTexelsOnlyWhenOn) {
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createWithPixels(pixels, 2, 1));
    sprite->setPosition(360.f, 640.f);
    sprite->setScale(160.f, 80.f);  // 80 x 20 pixels on the target
    // Design y 640 is pixel row (1280 - 640) / 4 = 160, in the middle of the sprite's 20 rows.
    const int row = 160;
    // Counts pixels holding both red and blue. The picture has no such texel, so they can only
    // come from interpolation. Columns 50 to 129 are exactly the sprite's 80 pixels.
    auto blendedPixels = [&] {
        renderer_->clear(kBlack);
        sprite->visit(*renderer_, RenderState{});
        int blended = 0;
        for (int x = 50; x < 130; ++x) {
            const Color4B p = renderer_->readPixel(x, row);
            if (p.r > 20 && p.b > 20) ++blended;
        }
        return blended;
    };
    EXPECT_FALSE(renderer_->isSmoothScaling());
    EXPECT_EQ(blendedPixels(), 0) << "nearest texel: pure red, then pure blue";
    // The switch therefore has to reach the existing copy too, not just textures uploaded later.
    renderer_->setSmoothScaling(true);  // the picture is uploaded already
    EXPECT_GT(blendedPixels(), 10);
}

// --- uploaded copies ---------------------------------------------------------------------------

TEST_F(OffscreenRenderTest, TextureIsUploadedOnceAndFreedWhenItDies) {
    Texture* texture = Texture::createSolid(16, 16, kRed);
    // A reference of the test's own keeps the pointer valid once the sprites are gone and the pool
    // is drained, so that the release below is what ends the texture.
    texture->retain();
    RefPtr<Sprite> a = Sprite::createWithTexture(texture);
    RefPtr<Sprite> b = Sprite::createWithTexture(texture);
    a->setPosition(100.f, 100.f);
    b->setPosition(300.f, 100.f);
    a->visit(*renderer_, RenderState{});
    b->visit(*renderer_, RenderState{});
    a->visit(*renderer_, RenderState{});
    // Three draws by two sprites share one texture, hence a single upload.
    EXPECT_EQ(renderer_->getStats().uploads, 1u);
    EXPECT_EQ(renderer_->getUploadedTextureCount(), 1u);
    EXPECT_EQ(texture->backendOwner, renderer_.get());

    a = nullptr;
    b = nullptr;
    AutoreleasePool::current().drain();
    texture->release();  // the last reference
    EXPECT_EQ(renderer_->getUploadedTextureCount(), 0u);
}

TEST_F(OffscreenRenderTest, RendererGoingFirstEmptiesTheSlotsAndAnotherCanUpload) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createSolid(16, 16, kRed));
    sprite->setPosition(100.f, 100.f);
    sprite->visit(*renderer_, RenderState{});
    ASSERT_NE(sprite->getTexture()->backendHandle, nullptr);
    // The texture outlives the renderer here. Its slot has to be emptied, or the handle would
    // point to a copy that died with its renderer.
    renderer_.reset();
    EXPECT_EQ(sprite->getTexture()->backendHandle, nullptr);
    EXPECT_EQ(sprite->getTexture()->backendOwner, nullptr);

    OffscreenRenderer first(180, 320, view_.get());
    OffscreenRenderer second(180, 320, view_.get());
    sprite->visit(first, RenderState{});
    sprite->visit(second, RenderState{});  // takes the slot over
    // A texture records one owner at a time, so the second renderer's upload makes the first drop
    // its copy. Drawing with the first again swaps the roles back.
    EXPECT_EQ(first.getUploadedTextureCount(), 0u);
    EXPECT_EQ(second.getUploadedTextureCount(), 1u);
    sprite->visit(first, RenderState{});
    EXPECT_EQ(first.getUploadedTextureCount(), 1u);
    EXPECT_EQ(second.getUploadedTextureCount(), 0u);
    // Pixels already drawn stay in each target, whichever renderer owns the copy now.
    EXPECT_TRUE(colorNear(first.readPixel(25, 295), kRed, 0));
    EXPECT_TRUE(colorNear(second.readPixel(25, 295), kRed, 0));
}

TEST_F(OffscreenRenderTest, AWindowsMemoryPolicyHoldsAPictureOnceAndOnlyWhileItIsDrawn) {
    renderer_->setMemoryPolicy(SdlRenderer::MemoryPolicy{.dropPixelsAfterUpload = true, .evictAfterFrames = 40});
    TextureCache::getInstance().setDecodeOnFirstUse(true);
    RefPtr<Sprite> fromFile = Sprite::create("render/sheet.png");
    // The setting belongs to a shared cache, so it is switched back at once, before the assertion
    // below could leave the test early.
    TextureCache::getInstance().setDecodeOnFirstUse(false);
    ASSERT_TRUE(fromFile);
    RefPtr<Sprite> generated = Sprite::createWithTexture(Texture::createSolid(16, 16, kBlue));
    fromFile->setPosition(200.f, 200.f);
    generated->setPosition(500.f, 200.f);
    const auto drawBoth = [&] {
        renderer_->clear(kBlack);
        fromFile->visit(*renderer_, RenderState{});
        generated->visit(*renderer_, RenderState{});
    };
    drawBoth();
    // Kept in variables so that the redraw after eviction can be compared with them exactly.
    const Color4B red = at({200.f - 24.f, 200.f + 8.f}), green = at({200.f + 24.f, 200.f - 8.f});
    EXPECT_TRUE(colorNear(red, kRed, 0));
    EXPECT_TRUE(colorNear(green, kGreen, 0));
    EXPECT_FALSE(fromFile->getTexture()->hasPixelsInMemory()) << "the renderer's copy is the only one";
    EXPECT_TRUE(generated->getTexture()->hasPixelsInMemory()) << "no file to decode it from again";

    // Drawn every frame: kept, whatever the time.
    for (int frame = 0; frame < 120; ++frame) {
        drawBoth();
        // Frames are counted by present, so drawing without it would not age the copies.
        renderer_->present();
    }
    EXPECT_EQ(renderer_->getStats().evictions, 0u);
    EXPECT_EQ(renderer_->getStats().uploads, 2u);

    // Off screen for long enough: both copies go; the generated one keeps its pixels.
    for (int frame = 0; frame < 120; ++frame) renderer_->present();
    // 120 frames without a draw are well past the limit of 40.
    EXPECT_EQ(renderer_->getStats().evictions, 2u);
    EXPECT_EQ(renderer_->getUploadedTextureCount(), 0u);
    EXPECT_EQ(fromFile->getTexture()->backendHandle, nullptr);
    // The file-backed texture now holds neither pixels nor an uploaded copy; drawing it again
    // depends on decoding the file anew.
    EXPECT_FALSE(fromFile->getTexture()->hasPixelsInMemory());
    EXPECT_TRUE(generated->getTexture()->hasPixelsInMemory());

    drawBoth();  // shown again: decoded and uploaded anew, the same picture
    // Two first uploads plus one more for each texture after the eviction.
    EXPECT_EQ(renderer_->getStats().uploads, 4u);
    EXPECT_EQ(at({200.f - 24.f, 200.f + 8.f}), red);
    EXPECT_EQ(at({200.f + 24.f, 200.f - 8.f}), green);
    EXPECT_TRUE(colorNear(at({500.f, 200.f}), kBlue, 0));
}

TEST_F(OffscreenRenderTest, PicturesAndFillsDrawnAtOneSizeAreMadeOnceAndLookAsWhenDrawnEachTime) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrantTexture(16));
    sprite->setPosition(360.f, 640.f);
    sprite->setScale(10.f);      // 16 texels drawn 40 pixels wide
    sprite->setOpacity(200);     // blended over what is below
    RefPtr<Sprite> below = Sprite::createWithTexture(Texture::createSolid(8, 8, kGreen));
    below->setPosition(360.f, 640.f);
    below->setScale(30.f);
    // Draws the same three layers over a fresh background and returns all 180 x 320 pixels row by
    // row, so that whole frames can be compared.
    const auto frame = [&] {
        renderer_->clear(kBlack);
        below->visit(*renderer_, RenderState{});
        sprite->visit(*renderer_, RenderState{});
        // A translucent tile over both, kept as a picture of its size and colour.
        renderer_->fillRect(Rect(380.f, 560.f, 100.f, 120.f), AffineTransform{}, Color4B(40, 80, 220, 90));
        std::vector<Color4B> pixels;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 180; ++x) pixels.push_back(renderer_->readPixel(x, y));
        return pixels;
    };
    const std::vector<Color4B> scaledAsDrawn = frame();
    EXPECT_EQ(renderer_->getStats().prescales, 0u) << "one frame at a size: scaled as drawn";
    const std::vector<Color4B> fromTheKeptSize = frame();
    // The second frame at an unchanged size is when each of the two sprites gets its scaled copy,
    // and that same frame already draws from it.
    EXPECT_EQ(renderer_->getStats().prescales, 2u) << "both pictures kept at their drawn sizes";
    EXPECT_EQ(renderer_->getStats().prescaledCopies, 2u);
    EXPECT_EQ(renderer_->getStats().filledCopies, 1u);
    frame();
    EXPECT_EQ(renderer_->getStats().prescales, 2u) << "scaled once";
    // SDL rounds a blend of a plain copy and of a scaled one a little differently.
    for (std::size_t i = 0; i < scaledAsDrawn.size(); ++i)
        ASSERT_TRUE(colorNear(fromTheKeptSize[i], scaledAsDrawn[i], 2)) << "pixel " << i % 180 << ", " << i / 180;
    // The probe (320, 680) is in the sprite's upper-left quadrant and clear of the tile, which
    // starts at x 380. Opacity 200 leaves 255 - 200 = 55 of the green.
    EXPECT_TRUE(colorNear(at({360.f - 40.f, 640.f + 40.f}), Color4B(200, 55, 0, 255), 2)) << "red at 200 over green";

    // A size that changes every frame is scaled as drawn; nothing piles up.
    for (int step = 1; step <= 20; ++step) {
        // Runs from 10.5 to 20, and no scale comes twice, so no new size is kept. The green sprite
        // goes on using the copy it already has.
        sprite->setScale(10.f + 0.5f * float(step));
        frame();
    }
    EXPECT_EQ(renderer_->getStats().prescales, 2u);
}

TEST_F(OffscreenRenderTest, ChangedPixelsShowAfterPixelsChanged) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createSolid(16, 16, kRed));
    sprite->setPosition(100.f, 100.f);
    sprite->visit(*renderer_, RenderState{});
    SDL_Surface* surface = sprite->getTexture()->getSurface();
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by the pitch, which may be larger than the width times 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            // Swaps red for blue in place. Green is already 0 and alpha stays as it was.
            row[x * 4 + 0] = 0;
            row[x * 4 + 2] = 255;
        }
    }
    // Marks the uploaded copy as out of date. Without this the next visit would reuse it and still
    // show red.
    sprite->getTexture()->pixelsChanged();
    sprite->visit(*renderer_, RenderState{});
    EXPECT_TRUE(colorNear(at({100.f, 100.f}), kBlue, 0));
    EXPECT_EQ(renderer_->getStats().uploads, 2u);
}

}  // namespace
}  // namespace pe::test

namespace pe::test {
namespace {

// Effects with additive slots brighten what lies below; normal blending covers it.
TEST_F(OffscreenRenderTest, AdditiveBlendingAddsToWhatIsBelow) {
    // The background needs a channel the red texture lacks, so that covering and adding give
    // different results.
    renderer_->clear(Color4B(0, 0, 200, 255));
    RefPtr<Texture> red = Texture::createSolid(8, 8, Color4B(200, 0, 0, 255));
    const Size quad(200.f, 200.f);
    // The translation places the quad's lower-left corner, so a 200-unit quad at (100, 100) is
    // probed at its centre (200, 200).
    renderer_->drawTexture(*red, Rect(0, 0, 8, 8), quad, AffineTransform::translation(100.f, 100.f), Color4B(255, 255, 255, 255));
    renderer_->setBlendMode(BlendMode::Additive);
    renderer_->drawTexture(*red, Rect(0, 0, 8, 8), quad, AffineTransform::translation(400.f, 100.f), Color4B(255, 255, 255, 255));
    // The blend mode stays on the renderer until it is changed, so it is put back after the
    // additive draw.
    renderer_->setBlendMode(BlendMode::Normal);
    EXPECT_TRUE(colorNear(at({200.f, 200.f}), Color4B(200, 0, 0, 255), 2)) << "normal covers the blue";
    // Adding (200, 0, 0) to (0, 0, 200) gives (200, 0, 200), with no channel near the limit of
    // 255.
    EXPECT_TRUE(colorNear(at({500.f, 200.f}), Color4B(200, 0, 200, 255), 2)) << "additive keeps the blue";
}

}  // namespace
}  // namespace pe::test
