/*
 * Checks how a view fits the 720 x 1280 design into window frames of other shapes under the
 * NoBorder policy, and which sizes apply without a view or when a size is empty. A frame case
 * creates the view, sets the design size and hands the view to the director before reading the
 * visible rectangle back from the director. The point conversions are then held against that
 * rectangle at two window corners, at the centre and over a round trip.
 */
#include "SceneTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/View.h"

namespace pe::test {
namespace {

// One scale serves both axes: the larger of width / 720 and height / 1280, so the design covers
// the frame. What sticks out is cut equally from both sides, and origin is the cut on the left and
// bottom in design units.
struct FrameCase {
    Size frame;
    float scale;
    Size visible;
    Vec2 origin;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "frame " << c.frame.width << " x " << c.frame.height; }

class NoBorderViewTest : public SceneTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(NoBorderViewTest, CropsTheDesignToTheFrame) {
    const FrameCase& c = GetParam();
    View* view = View::create("test", c.frame);
    view->setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::NoBorder);
    director().setView(view);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(director().getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(director().getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(director().getWinSize(), Size(720.f, 1280.f));

    // The window's corners are the visible rectangle's corners (window y grows downwards).
    const Vec2 topLeft = view->convertToDesign({0.f, 0.f});
    const Vec2 bottomRight = view->convertToDesign({c.frame.width, c.frame.height});
    EXPECT_NEAR(topLeft.x, c.origin.x, 0.01f);
    EXPECT_NEAR(topLeft.y, c.origin.y + c.visible.height, 0.01f);
    EXPECT_NEAR(bottomRight.x, c.origin.x + c.visible.width, 0.01f);
    EXPECT_NEAR(bottomRight.y, c.origin.y, 0.01f);
    // A round trip shows the two conversions are inverses without repeating their formula here.
    const Vec2 back = view->convertToWindow(view->convertToDesign({123.f, 456.f}));
    EXPECT_NEAR(back.x, 123.f, 0.01f);
    EXPECT_NEAR(back.y, 456.f, 0.01f);
    const Vec2 centre = view->designToWindowTransform().apply({360.f, 640.f});
    EXPECT_NEAR(centre.x, c.frame.width / 2, 0.01f);
    EXPECT_NEAR(centre.y, c.frame.height / 2, 0.01f);
}

// For 1280 x 720 the ratios are 1.78 and 0.56, so the scale is 1.78; 720 / 1.78 leaves 405 design
// units visible in height, and (1280 - 405) / 2 puts the origin at 437.5.
INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorderViewTest,
    ::testing::Values(FrameCase{{720.f, 1280.f}, 1.f, {720.f, 1280.f}, {0.f, 0.f}},
                      FrameCase{{1080.f, 1920.f}, 1.5f, {720.f, 1280.f}, {0.f, 0.f}},
                      FrameCase{{1080.f, 2340.f}, 2340.f / 1280.f, {1080.f * 1280.f / 2340.f, 1280.f},
                                {(720.f - 1080.f * 1280.f / 2340.f) / 2.f, 0.f}},
                      FrameCase{{1536.f, 2048.f}, 1536.f / 720.f, {720.f, 2048.f * 720.f / 1536.f},
                                {0.f, (1280.f - 2048.f * 720.f / 1536.f) / 2.f}},
                      FrameCase{{1280.f, 720.f}, 1280.f / 720.f, {720.f, 405.f}, {0.f, 437.5f}}));

TEST_F(SceneTest, WithoutAViewTheDesignSizeIsTheDefault) {
    EXPECT_EQ(director().getWinSize(), Size(720.f, 1280.f));
    EXPECT_EQ(director().getVisibleSize(), Size(720.f, 1280.f));
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0.f, 0.f));
}

TEST_F(SceneTest, ViewRefusesEmptySizes) {
    LogCapture capture;
    View* view = View::create("test", {0.f, 0.f});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(720.f, 1280.f));
    view->setDesignResolutionSize(0.f, 100.f, ResolutionPolicy::NoBorder);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(720.f, 1280.f));
    // Two lines in all, for the two refused sizes.
    EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
}  // namespace pe::test
