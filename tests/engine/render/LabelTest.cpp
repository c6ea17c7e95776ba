/*
 * Checks the text label, which measures its text as soon as something is set but leaves the
 * picture until it is drawn or its texture is asked for. The tests compare content sizes, look for
 * ink in the texture's pixels and count renders and draws. A visit draws the finished picture into
 * a renderer that only counts, and a new picture is made only after a change to its look. Font
 * files that cannot be used are covered at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/null/NullRenderer.h"

namespace pe::test {
namespace {

using LabelTest = RenderTest;

RefPtr<Label> makeLabel(const std::string& text, float size = 40.f) {
    RefPtr<Label> label = Label::createWithTTF(text, kFont, size);
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(label);
    return label;
}

/// Leftmost and rightmost columns holding any visible pixel of the label's picture.
std::pair<int, int> inkColumns(const Label& label) {
    // Asking for the texture renders a picture that is still pending, so no draw is needed first.
    // Without a texture, or without ink, the result is -1 and -1.
    const Texture* texture = label.getTexture();
    int first = -1, last = -1;
    if (!texture) return {first, last};
    // Goes column by column and leaves a column at its first pixel with alpha above 128, so
    // fainter edge pixels do not count as ink. The first hit sets the left end, and the last one
    // found stays as the right end.
    for (int x = 0; x < texture->getPixelsWide(); ++x)
        for (int y = 0; y < texture->getPixelsHigh(); ++y)
            if (texture->getPixel(x, y).a > 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(LabelTest, ContentSizeFollowsTheTextAtOnce) {
    RefPtr<Label> label = makeLabel("1");
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 0.f);
    EXPECT_GT(one.height, 0.f);
    label->setString("1000");
    EXPECT_GT(label->getContentSize().width, one.width) << "measured before any draw";
    EXPECT_EQ(label->getContentSize(), makeLabel("1000")->getContentSize());
    // Must be checked before getTexture below, which makes the picture.
    EXPECT_EQ(label->getRenderCount(), 0) << "the picture itself waits for a draw";

    const Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), label->getContentSize());

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
    // Empty text has no picture at all, so the visit that follows has nothing to draw.
    EXPECT_EQ(label->getTexture(), nullptr);
    NullRenderer renderer;
    label->visit(renderer, RenderState{});
    EXPECT_EQ(renderer.getTextureDraws(), 0u);
}

TEST_F(LabelTest, LargerFontGivesLargerText) {
    RefPtr<Label> label = makeLabel("Level 7", 20.f);
    const Size small = label->getContentSize();
    label->setFontSize(60.f);
    // The font grows threefold, but only more than double is asked for, which leaves room for
    // rounding in the glyph sizes.
    EXPECT_GT(label->getContentSize().width, small.width * 2.f);
    EXPECT_GT(label->getContentSize().height, small.height * 2.f);
}

TEST_F(LabelTest, OutlineWidensTheBoxOnEverySide) {
    RefPtr<Label> label = makeLabel("mark0", 30.f);
    const Size plain = label->getContentSize();
    label->enableOutline(Color4B(255, 255, 255, 255), 3);
    // An outline of 3 adds 3 on both sides, so width and height grow by 6.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 6.f, plain.height + 6.f));
    label->disableOutline();
    EXPECT_EQ(label->getContentSize(), plain);
}

TEST_F(LabelTest, LinesStackAndTheWidestSetsTheWidth) {
    RefPtr<Label> twoLines = makeLabel("Hello\nWorld, wide");
    RefPtr<Label> first = makeLabel("Hello");
    RefPtr<Label> second = makeLabel("World, wide");
    EXPECT_EQ(twoLines->getLineCount(), 2u);
    EXPECT_EQ(twoLines->getContentSize().width, second->getContentSize().width);
    EXPECT_GT(twoLines->getContentSize().height, first->getContentSize().height * 1.5f);
    // Back to one line, and to two again: laid out as a label made with that text.
    twoLines->setString("Hello");
    EXPECT_EQ(twoLines->getLineCount(), 1u);
    EXPECT_EQ(twoLines->getContentSize(), first->getContentSize());
    // The size alone would not show a picture still laid out for two lines, so the ink is compared
    // as well.
    EXPECT_EQ(inkColumns(*twoLines), inkColumns(*first));
    twoLines->setString("World, wide\nHello");
    EXPECT_EQ(twoLines->getLineCount(), 2u);
    EXPECT_EQ(twoLines->getContentSize().width, second->getContentSize().width);
}

TEST_F(LabelTest, WrapBoxBreaksLinesToItsWidth) {
    RefPtr<Label> label = makeLabel("Clear all the jelly before the moves run out");
    const float oneLine = label->getContentSize().height;
    // A height of 0 means that the height follows the wrapped lines, while the width stays exactly
    // as given.
    label->setDimensions(300.f, 0.f);
    EXPECT_EQ(label->getContentSize().width, 300.f);
    EXPECT_GE(label->getLineCount(), 3u);
    EXPECT_GT(label->getContentSize().height, oneLine * 2.5f) << "the height follows the wrapped text";
    const auto [left, right] = inkColumns(*label);
    // Also rules out the -1 that stands for a picture without ink.
    EXPECT_GE(left, 0);
    EXPECT_LT(right, 300);

    label->setDimensions(300.f, 50.f);
    EXPECT_EQ(label->getContentSize(), Size(300.f, 50.f)) << "a fixed box keeps its size";

    // There is no space to break at, so wrapping has to split inside the word.
    RefPtr<Label> word = makeLabel("Unbreakablewordthatistoolong");
    word->setDimensions(120.f, 0.f);
    EXPECT_GE(word->getLineCount(), 2u) << "a word wider than the box is split";
    EXPECT_EQ(word->getContentSize().width, 120.f);
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    RefPtr<Label> label = makeLabel("ab");
    label->setDimensions(400.f, 0.f);
    label->setAlignment(TextHAlignment::Left);
    const auto [leftStart, leftEnd] = inkColumns(*label);
    label->setAlignment(TextHAlignment::Right);
    const auto [rightStart, rightEnd] = inkColumns(*label);
    label->setAlignment(TextHAlignment::Center);
    const auto [centreStart, centreEnd] = inkColumns(*label);
    EXPECT_LT(leftStart, 10);
    EXPECT_GT(rightEnd, 390);
    // Centred ink has its ends equally far from the middle at 200, for example 180 and 220, which
    // add up to 400. The tolerance allows for uneven space around the letters.
    EXPECT_NEAR(centreStart + centreEnd, 400, 12) << "centred ink is balanced about the middle";
    // Alignment may only move the ink, so its width is the same at both sides of the box.
    EXPECT_EQ(leftEnd - leftStart, rightEnd - rightStart);
    // Laid out in the box as one line of the same height as without a box.
    EXPECT_EQ(label->getLineCount(), 1u);
    EXPECT_EQ(label->getContentSize().height, makeLabel("ab")->getContentSize().height);
}

TEST_F(LabelTest, TextColourIsBakedIntoThePicture) {
    RefPtr<Label> label = makeLabel("I", 80.f);
    label->setTextColor(Color4B(10, 200, 30, 255));
    const Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    int solid = 0;
    for (int y = 0; y < texture->getPixelsHigh(); ++y)
        for (int x = 0; x < texture->getPixelsWide(); ++x)
            if (const Color4B p = texture->getPixel(x, y); p.a == 255) {
                ++solid;
                EXPECT_TRUE(colorNear(p, Color4B(10, 200, 30, 255), 1));
            }
    // Without this count the test would pass on a picture that has no opaque pixel.
    EXPECT_GT(solid, 50);
}

// One change made to a label that has already been drawn, and whether it must lead to a new
// picture.
struct LabelChange {
    const char* name;
    std::function<void(Label&)> change;
    bool rerenders;
};
void PrintTo(const LabelChange& c, std::ostream* out) { *out << c.name; }

class LabelRerenderTest : public LabelTest, public ::testing::WithParamInterface<LabelChange> {};

TEST_P(LabelRerenderTest, PictureIsRenderedAgainOnlyWhenItsLookChanges) {
    RefPtr<Label> label = makeLabel("Score 120");
    // The outline and text colour set here, together with the text, are what the table's "Same"
    // rows repeat, so a change here has to be made there too.
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    label->setTextColor(Color4B(250, 240, 200, 255));
    NullRenderer renderer;
    label->visit(renderer, RenderState{});
    label->visit(renderer, RenderState{});
    ASSERT_EQ(label->getRenderCount(), 1) << "set-up changes before the first draw render once";

    GetParam().change(*label);
    // Drawn twice, so that a picture rendered again on each visit would show up as a count above
    // 2.
    label->visit(renderer, RenderState{});
    label->visit(renderer, RenderState{});
    EXPECT_EQ(label->getRenderCount(), GetParam().rerenders ? 2 : 1);
    // Two visits before the change and two after it draw one texture each, whether or not the
    // picture was made anew.
    EXPECT_EQ(renderer.getTextureDraws(), 4u);
}

// The box and alignment "Same" rows repeat a label's defaults. TextChangedAndBack still renders
// again, because a change is noted when it is set and not by comparing texts at the draw. Node
// colour and opacity are applied while drawing, so the picture stays. The last argument names the
// tests after the rows, so row names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Changes, LabelRerenderTest,
    ::testing::Values(
        LabelChange{"SameText", [](Label& l) { l.setString("Score 120"); }, false},
        LabelChange{"NewText", [](Label& l) { l.setString("Score 130"); }, true},
        LabelChange{"TextChangedAndBack", [](Label& l) { l.setString("x"); l.setString("Score 120"); }, true},
        LabelChange{"SameTextColour", [](Label& l) { l.setTextColor(Color4B(250, 240, 200, 255)); }, false},
        LabelChange{"NewTextColour", [](Label& l) { l.setTextColor(Color4B(0, 0, 0, 255)); }, true},
        LabelChange{"NodeColourTintsAtDrawTime", [](Label& l) { l.setColor(Color3B{255, 0, 0}); }, false},
        LabelChange{"NodeOpacityTintsAtDrawTime", [](Label& l) { l.setOpacity(100); }, false},
        LabelChange{"SameOutline", [](Label& l) { l.enableOutline(Color4B(0, 0, 0, 255), 2); }, false},
        LabelChange{"OutlineColour", [](Label& l) { l.enableOutline(Color4B(90, 0, 0, 255), 2); }, true},
        LabelChange{"OutlineWidth", [](Label& l) { l.enableOutline(Color4B(0, 0, 0, 255), 3); }, true},
        LabelChange{"SameFont", [](Label& l) { l.setFont(kFont, 40.f); }, false},
        LabelChange{"FontSize", [](Label& l) { l.setFontSize(41.f); }, true},
        LabelChange{"SameBox", [](Label& l) { l.setDimensions(0.f, 0.f); }, false},
        LabelChange{"Box", [](Label& l) { l.setDimensions(400.f, 0.f); }, true},
        LabelChange{"SameAlignment", [](Label& l) { l.setAlignment(TextHAlignment::Left, TextVAlignment::Center); }, false},
        LabelChange{"Alignment", [](Label& l) { l.setAlignment(TextHAlignment::Right); }, true},
        LabelChange{"ManyChangesOneRender", [](Label& l) {
            // Four setters run before the next visit, yet the count goes from 1 to 2 and not to 5.
            l.setString("a");
            l.setTextColor(Color4B(1, 2, 3, 255));
            l.enableOutline(Color4B(4, 5, 6, 255), 4);
            l.setString("Score 999");
        }, true}),
    [](const ::testing::TestParamInfo<LabelChange>& info) { return std::string(info.param.name); });

TEST_F(LabelTest, RemeasuredTextsKeepTheirOwnWidths) {
    // A font size no other test uses: every text below is measured first here.
    RefPtr<Label> label = makeLabel("", 33.f);
    // One label measures all the texts, so a width left over from the text before would show up as
    // a wrong result.
    auto widthOf = [&](const std::string& text) {
        label->setString(text);
        return label->getContentSize().width;
    };
    std::vector<std::pair<std::string, float>> seen;
    std::string ones;
    float last = 0.f;
    for (int n = 1; n <= 40; ++n) {  // short and long texts, more than the table first holds
        ones += '1';
        const float width = widthOf(ones);
        // One more digit must always widen the text. Mixing up two lengths would break this.
        EXPECT_GT(width, last) << ones;
        last = width;
        seen.emplace_back(ones, width);
    }
    // Texts of one length that differ in the first or the second half of a short text.
    for (const std::string prefix : {"000000", "00000000", "0000000000000"}) {
        // The two texts share everything but the last letter, so taking one for the other would
        // make their widths equal.
        const float wide = widthOf(prefix + "W"), narrow = widthOf(prefix + "i");
        EXPECT_GT(wide, narrow) << prefix;
        seen.emplace_back(prefix + "W", wide);
        seen.emplace_back(prefix + "i", narrow);
    }
    // Asks again for all 46 texts in reverse order. Exact equality is right here, as the same text
    // at the same size must give the same width.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) EXPECT_EQ(widthOf(it->first), it->second) << it->first;
    // The width comes from the longer line, "12". The break must still be seen in a text this
    // short.
    EXPECT_EQ(widthOf("12\n1"), makeLabel("12", 33.f)->getContentSize().width) << "a short text with a line break";
    EXPECT_EQ(label->getLineCount(), 2u);
}

TEST_F(LabelTest, MissingFontIsLoggedOnceAndTheLabelKeepsItsText) {
    // Has to exist before the first label is made, or the line about the font would be missed.
    LogCapture log;
    RefPtr<Label> first = Label::createWithTTF("Play", "fonts/NO-SUCH-FONT.TTF", 30.f);
    RefPtr<Label> second = Label::createWithTTF("Again", "fonts/NO-SUCH-FONT.TTF", 50.f);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Two labels with different sizes share one line, so the report goes by font path and not by
    // label or size.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("fonts/NO-SUCH-FONT.TTF"));
    EXPECT_EQ(first->getString(), "Play");
    // Creation succeeds without the font, but the text has no size and, as the visit below shows,
    // draws nothing.
    EXPECT_EQ(first->getContentSize(), Size());
    first->setString("Play now");
    EXPECT_EQ(first->getString(), "Play now");
    NullRenderer renderer;
    first->visit(renderer, RenderState{});
    EXPECT_EQ(renderer.getTextureDraws(), 0u);

    RefPtr<Label> notAFont = Label::createWithTTF("x", "render/not_a_picture.png", 30.f);
    ASSERT_TRUE(notAFont);
    // Another path gets a line of its own, which brings the total to two.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("render/not_a_picture.png"));

    // The text set while the font was missing is measured with the new font, without being set
    // again.
    first->setFont(kFont, 30.f);
    EXPECT_GT(first->getContentSize().width, 0.f) << "a working font brings the text back";
}

}  // namespace
}  // namespace pe::test
