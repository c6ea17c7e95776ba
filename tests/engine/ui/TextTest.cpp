// Text widgets: the string the game stores and reads back, the wrap box, and digit atlases.
#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace pe::test {
namespace {

using TextTest = UiTest;

// One widget takes all the values in turn, so each must fully replace the one before; the empty
// string follows "1234567" and would show up leftovers.
TEST_F(TextTest, GetStringReturnsExactlyWhatWasSet) {
    Text* text = Text::create("25", kFont, 40.f);
    for (const char* value : {"0", "-3", "1234567", "", " 7 ", "Level 12\nnext"}) {
        text->setString(value);
        EXPECT_EQ(text->getString(), value);
    }
    // Also without a font to draw with.
    LogCapture log;
    // The capture has to exist before create, because the missing font is reported there. The
    // widget is still returned and keeps its string.
    Text* fontless = Text::create("42", "fonts/none.ttf", 20.f);
    ASSERT_NE(fontless, nullptr);
    EXPECT_EQ(fontless->getString(), "42");
    EXPECT_TRUE(log.contains("fonts/none.ttf"));
}

TEST_F(TextTest, ContentSizeFollowsTheTextUntilTheBoxIsFixed) {
    const std::string words = "a long sentence that cannot fit in a narrow box";
    Text* text = Text::create(words, kFont, 24.f);
    // Size of the unwrapped line, kept to compare with the size after the box is released.
    const Size natural = text->getContentSize();
    EXPECT_GT(natural.width, 200.f);
    EXPECT_EQ(text->getLineCount(), 1u);

    // Adapting is switched off first; a size given while it is on would not be applied yet.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(200, 150));
    EXPECT_EQ(text->getContentSize(), Size(200, 150));
    EXPECT_GT(text->getLineCount(), 1u);  // wrapped inside the box
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 150));

    text->setString("short");  // the box stays
    EXPECT_EQ(text->getContentSize(), Size(200, 150));
    EXPECT_EQ(text->getString(), "short");

    // Once adapting is on again the 200 x 150 box must leave no trace: the same words give exactly
    // the first size, not a wrapped one.
    text->ignoreContentAdaptWithSize(true);  // follows the text again, one line
    text->setString(words);
    EXPECT_EQ(text->getContentSize(), natural);
    EXPECT_EQ(text->getLineCount(), 1u);
}

TEST_F(TextTest, SizeGivenWhileAdaptingIsRememberedNotApplied) {
    Text* text = Text::create("abc", kFont, 24.f);
    const Size natural = text->getContentSize();
    text->setContentSize(Size(300, 40));
    EXPECT_EQ(text->getContentSize(), natural);
    text->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(text->getContentSize(), Size(300, 40));
}

class TextAtlasTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // 120 / 12 gives ten cells in a single row, so valid cell indexes run from 0 to 9.
        digits_ = picture("ui/digits.png", 120, 32);  // ten glyphs "0".."9" of 12 x 32
    }
    Texture* digits_ = nullptr;
};

TEST_F(TextAtlasTest, ContentSizeCountsTheShownCharacters) {
    TextAtlas* atlas = TextAtlas::create("1234", "ui/digits.png", 12, 32, "0");
    EXPECT_EQ(atlas->getContentSize(), Size(48, 32));
    // Width is 12 times the characters that have a cell: "12a:3" shows 1, 2 and 3, so 36; "1 000"
    // shows four digits, so 48. The height stays 32 even when nothing is shown.
    struct Case {
        const char* text;
        float width;
    };
    // ':' is the glyph after '9' (there is none); letters and spaces come before '0' or after.
    for (const Case& c : {Case{"", 0}, Case{"7", 12}, Case{"12a:3", 36}, Case{"x", 0}, Case{"1 000", 48}}) {
        atlas->setString(c.text);
        EXPECT_EQ(atlas->getContentSize(), Size(c.width, 32)) << c.text;
        EXPECT_EQ(atlas->getString(), c.text);
    }
}

TEST_F(TextAtlasTest, DrawsEachGlyphFromItsCell) {
    TextAtlas* atlas = TextAtlas::create("3a9", "ui/digits.png", 12, 32, "0");
    // With the anchor at the origin corner, the first glyph starts exactly at the position set
    // below.
    atlas->setAnchorPoint(Vec2(0, 0));
    atlas->setPosition(100, 50);
    scene_->addChild(atlas);
    NullRenderer renderer;
    renderer.setRecording(true);
    // Visiting the atlas alone, not the scene, keeps other nodes' calls out of the exact count.
    atlas->visit(renderer, RenderState{});
    ASSERT_EQ(renderer.getCalls().size(), 2u);
    // A cell starts at (character - start character) * 12: '3' at 3 * 12 = 36, '9' at 9 * 12 =
    // 108.
    EXPECT_EQ(renderer.getCalls()[0].rect, Rect(36, 0, 12, 32));
    EXPECT_EQ(renderer.getCalls()[1].rect, Rect(108, 0, 12, 32));
    EXPECT_EQ(renderer.getCalls()[0].toWorld.apply({0, 0}), Vec2(100, 50));
    EXPECT_EQ(renderer.getCalls()[1].toWorld.apply({0, 0}), Vec2(112, 50));  // the skipped 'a' takes no space
}

TEST_F(TextAtlasTest, AStartCharOtherThanZeroShiftsTheGlyphs) {
    // '/' comes just before '0' in ASCII, so it takes cell 0 and '0' takes cell 1: two glyphs, 24
    // wide.
    TextAtlas* atlas = TextAtlas::create("/0", "ui/digits.png", 12, 32, "/");
    EXPECT_EQ(atlas->getContentSize(), Size(24, 32));
    TextAtlas* none = TextAtlas::create("9", "ui/digits.png", 12, 32, "1");  // '9' is glyph 8 of 10
    EXPECT_EQ(none->getContentSize(), Size(12, 32));
}

TEST_F(TextAtlasTest, AMissingCharMapIsLoggedAndDrawsNothing) {
    LogCapture log;
    TextAtlas* atlas = TextAtlas::create("12", "ui/nodigits.png", 12, 32, "0");
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(log.contains("ui/nodigits.png"));
    EXPECT_EQ(atlas->getString(), "12");
    // The size comes from the cell size passed to create, 2 * 12 by 32, and so does not need the
    // picture.
    EXPECT_EQ(atlas->getContentSize(), Size(24, 32));
    NullRenderer renderer;
    atlas->visit(renderer, RenderState{});
    EXPECT_EQ(renderer.getTextureDraws(), 0u);
}

}  // namespace
}  // namespace pe::test
