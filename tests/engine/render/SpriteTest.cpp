/*
 * Checks sprites by their geometry and by the draw calls they hand to a NullRenderer, which
 * records them in place of drawing. The sheet tests load JSON sheets from the fixtures into the
 * shared SpriteFrameCache and then look frames up by name or build sprites from them. The fixture
 * empties the texture and frame caches around each test, so sizes, failures and log line counts
 * start from nothing. Failing loads are judged by both their result and the lines a LogCapture
 * collects.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Node.h"

namespace pe::test {
namespace {

using SpriteTest = RenderTest;

TEST_F(SpriteTest, TakesThePicturesSizeAndIsCentredOnItsPosition) {
    Sprite* sprite = Sprite::create("render/sheet.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64.f, 32.f));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0.f, 0.f, 64.f, 32.f));
    sprite->setPosition(100.f, 200.f);
    // With the anchor in the middle, the box starts half a size before the position: 100 - 32 = 68
    // and 200 - 16 = 184.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(68.f, 184.f, 64.f, 32.f));

    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, SetTextureChangesPictureAndSizeOrKeepsTheOldOneWhenMissing) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(Texture::createSolid(10, 20, kRed));
    ASSERT_TRUE(sprite);
    // Narrows the sprite to part of its picture first, so that the next check can tell a reset
    // rectangle from one carried over.
    sprite->setTextureRect(Rect(0.f, 0.f, 5.f, 5.f));
    EXPECT_EQ(sprite->getContentSize(), Size(5.f, 5.f));

    EXPECT_TRUE(sprite->setTexture("render/sheet.png"));
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().getTextureForKey("render/sheet.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(64.f, 32.f)) << "the whole new picture, not the old rectangle";

    // Captures from here on, so the lines looked at come from the failing load.
    LogCapture log;
    EXPECT_FALSE(sprite->setTexture("render/missing.png"));
    EXPECT_TRUE(log.contains("render/missing.png"));
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().getTextureForKey("render/sheet.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(64.f, 32.f));

    // The cast picks the overload that takes a texture, as there is also one that takes a path.
    // Unlike a path that fails to load, a null texture does clear the sprite, and its size falls
    // to zero.
    sprite->setTexture(static_cast<Texture*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size());
}

TEST_F(SpriteTest, DrawsItsRectangleTintedByTheDisplayedColourAndOpacity) {
    RefPtr<Node> parent = Node::create();
    // The rectangle is the top-right quarter of the 8 x 8 picture, so a sprite that drew the whole
    // texture would show in both the rectangle and the quad size.
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture(8), Rect(4.f, 0.f, 4.f, 4.f));
    ASSERT_NE(sprite, nullptr);
    parent->addChild(sprite);
    parent->setOpacity(128);
    // Parent and sprite get different colours so that the product is distinguishable from either
    // one alone.
    parent->setColor(Color3B{255, 0, 255});
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setPosition(10.f, 10.f);

    NullRenderer renderer;
    // Recording is switched on before the visit, because the checks read the recorded call.
    renderer.setRecording(true);
    parent->visit(renderer, RenderState{});
    ASSERT_EQ(renderer.getCalls().size(), 1u);
    const NullRenderer::Call& call = renderer.getCalls()[0];
    EXPECT_EQ(call.texture, sprite->getTexture());
    EXPECT_EQ(call.rect, Rect(4.f, 0.f, 4.f, 4.f));
    EXPECT_EQ(call.quadSize, Size(4.f, 4.f));
    // The 4 x 4 box is centred on (10, 10), which puts its corner at 10 - 2 = 8 on both axes. The
    // parent stays at the origin and adds nothing.
    EXPECT_EQ(call.toWorld.apply(Vec2(0.f, 0.f)), Vec2(8.f, 8.f)) << "lower-left corner of the box";
    // The channels multiply as fractions of 255: red 255 x 255 stays 255, green 0 x 128 and blue
    // 255 x 0 give 0. Opacity 128 x 255 stays about 128, with one step allowed for rounding.
    EXPECT_EQ(call.color.r, 255);
    EXPECT_EQ(call.color.g, 0);
    EXPECT_EQ(call.color.b, 0);
    EXPECT_NEAR(call.color.a, 128, 1);
}

TEST_F(SpriteTest, FlippedSpriteMirrorsInsideItsOwnBox) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrantTexture(8));
    sprite->setPosition(100.f, 100.f);
    NullRenderer renderer;
    renderer.setRecording(true);
    sprite->setFlippedX(true);
    sprite->visit(renderer, RenderState{});
    // Taken back before the second visit, so that call shows the vertical mirror alone.
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    sprite->visit(renderer, RenderState{});
    ASSERT_EQ(renderer.getCalls().size(), 2u);
    // Local (0, 0) of the quad lands on the opposite edge; the box stays where it was.
    EXPECT_EQ(renderer.getCalls()[0].toWorld.apply(Vec2(0.f, 0.f)), Vec2(104.f, 96.f));
    // The box spans 96 to 104 on both axes. Mirrored in x, local x = 0 lands on 104 and x = 8 on
    // 96, while y runs on unchanged.
    EXPECT_EQ(renderer.getCalls()[0].toWorld.apply(Vec2(8.f, 8.f)), Vec2(96.f, 104.f));
    // Mirrored in y alone, x = 0 stays on 96 and y = 0 lands on 104.
    EXPECT_EQ(renderer.getCalls()[1].toWorld.apply(Vec2(0.f, 0.f)), Vec2(96.f, 104.f));
}

// Three separate reasons not to draw: no texture, opacity zero, and a rectangle without width
// although its height is 4.
TEST_F(SpriteTest, EmptyOrInvisibleSpritesDrawNothing) {
    NullRenderer renderer;
    RefPtr<Sprite> empty = Sprite::create();
    empty->visit(renderer, RenderState{});
    RefPtr<Sprite> transparent = Sprite::createWithTexture(Texture::createSolid(4, 4, kRed));
    transparent->setOpacity(0);
    transparent->visit(renderer, RenderState{});
    RefPtr<Sprite> zeroRect = Sprite::createWithTexture(Texture::createSolid(4, 4, kRed), Rect(0.f, 0.f, 0.f, 4.f));
    zeroRect->visit(renderer, RenderState{});
    // Uses the renderer's draw counter, since recording is not switched on in this test.
    EXPECT_EQ(renderer.getTextureDraws(), 0u);
}

// --- sprite sheets ---------------------------------------------------------------------------

using SpriteSheetTest = RenderTest;

TEST_F(SpriteSheetTest, RegistersEveryFrameOfTheSheet) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet.json"));
    EXPECT_TRUE(SpriteFrameCache::getInstance().isSheetLoaded("render/sheet.json"));
    SpriteFrame* blue = SpriteFrameCache::getInstance().getSpriteFrameByName("fixture/blue.png");
    ASSERT_NE(blue, nullptr);
    // Rectangles are measured from the picture's top-left corner: blue is the upper half of the
    // right side, and green, at y = 16, the lower half.
    EXPECT_EQ(blue->getRect(), Rect(32.f, 0.f, 32.f, 16.f));
    EXPECT_EQ(blue->getTexture(), TextureCache::getInstance().getTextureForKey("render/sheet.png"));
    EXPECT_EQ(blue->getOriginalSize(), Size(32.f, 16.f));

    Sprite* green = Sprite::createWithSpriteFrameName("fixture/green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getContentSize(), Size(32.f, 16.f));
    EXPECT_EQ(green->getTextureRect(), Rect(32.f, 16.f, 32.f, 16.f));
    // The red frame is 32 x 32 against green's 32 x 16, so the size shows that the sprite follows
    // its new frame.
    EXPECT_TRUE(green->setSpriteFrame("fixture/red.png"));
    EXPECT_EQ(green->getContentSize(), Size(32.f, 32.f));

    LogCapture log;
    EXPECT_FALSE(green->setSpriteFrame("fixture/none.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("fixture/none.png"), nullptr);
    EXPECT_EQ(green->getContentSize(), Size(32.f, 32.f));
    // One line for the failed change of frame and one for the failed creation: unlike a missing
    // picture, an unknown frame name is reported at each request.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("fixture/none.png"));
}

// With no picture named in the sheet, the path is the sheet's own with .json exchanged for .png.
TEST_F(SpriteSheetTest, SheetWithoutPictureKeyUsesThePictureBesideIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet_default_picture.json"));
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName("fixture/implicit.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPath(), "render/sheet_default_picture.png");
}

TEST_F(SpriteSheetTest, SyntaxErrorNamesFileLineAndColumn) {
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet_syntax_error.json"));
    // Has to be an assertion that stops the test, as the messages below read the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("render/sheet_syntax_error.json"));
    EXPECT_TRUE(log.contains("line 6,")) << log.lines()[0];
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
    // A failed sheet does not count as loaded, yet it is remembered: the second request returns
    // false again without another line.
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSheetLoaded("render/sheet_syntax_error.json"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet_syntax_error.json"));
    EXPECT_EQ(log.lines().size(), 1u) << "a sheet is tried once";
}

TEST_F(SpriteSheetTest, MalformedFramesAreNamedAndSkippedTheRestLoads) {
    LogCapture log;
    // False here means that something was wrong, not that nothing was loaded; the good frame is
    // registered all the same.
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet_bad_frames.json"));
    EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("fixture/good.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 1u);
    // One line for each of the four bad frames, and none for the sheet as a whole.
    ASSERT_EQ(log.lines().size(), 4u);
    const char* bad[] = {"fixture/short.png", "fixture/text.png", "fixture/outside.png", "fixture/empty.png"};
    for (const char* name : bad) {
        EXPECT_TRUE(log.contains(name)) << name;
    }
    // Each line must name the sheet besides the frame, so the faulty file can be found from the
    // log alone.
    for (const std::string& line : log.lines()) EXPECT_NE(line.find("render/sheet_bad_frames.json"), std::string::npos) << line;
}

TEST_F(SpriteSheetTest, MissingSheetOrPictureIsLoggedAndRefused) {
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/no_such_sheet.json"));
    EXPECT_TRUE(log.contains("render/no_such_sheet.json"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("render/sheet_missing_picture.json"));
    EXPECT_TRUE(log.contains("render/sheet_missing_picture.json"));
    ASSERT_EQ(log.lines().size(), 2u) << "one line per sheet";
    // The second line belongs to the sheet whose picture is missing, and has to name that picture
    // as well as the sheet.
    EXPECT_NE(log.lines()[1].find("render/no_such_sheet.png"), std::string::npos) << log.lines()[1];
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
}

}  // namespace
}  // namespace pe::test
