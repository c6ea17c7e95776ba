// The board frame as the player sees it: rendered offscreen on every board size, the gold bar
// keeps one cross-section all along each side, across the joins of the scaled corner pieces and
// the unscaled edge pieces; where a hole makes a concave corner, the edges that run past each
// other there end under the corner's stud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/support/PicturedBoard.h"

namespace {

using gametest::BoardPicture;

struct FrameCase {
    const char* name;
    int width, height;
    int devResolution;
    std::vector<int> holes;  // interior cells left out (each makes four concave corners)
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

BoardPicture pictureOf(const FrameCase& c) {
    BoardPicture board;
    const char* colours[] = {"R", "Y", "G", "B", "P"};
    for (int row = 0; row < c.height; ++row) {
        std::string line;
        for (int column = 0; column < c.width; ++column) {
            const int cell = row * c.width + column;
            const bool hole = std::find(c.holes.begin(), c.holes.end(), cell) != c.holes.end();
            line += std::string(column ? " " : "") + (hole ? "." : colours[(row * 2 + column) % 5]);
        }
        board.rows.push_back(line);
    }
    return board;
}

/// The bar's cross-section at one place: the first and last pixel (along the cross direction)
/// that shows the frame, and the brightest one.
struct Section {
    int first = -1, last = -1, brightest = -1;
};

std::ostream& operator<<(std::ostream& os, const Section& s) {
    return os << "[" << s.first << ".." << s.last << ", light " << s.brightest << "]";
}

class BoardFrameTest : public ::testing::TestWithParam<FrameCase>, protected gametest::PicturedBoard {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        renderer_.reset();
        stop();
    }

    /// Draws only the frame (no map tiles, pieces or layout) on black.
    void renderFrame() {
        for (pe::Node* child : game->getChildren()) child->setVisible(child == game->tileLayer);
        for (pe::LayerColor* tile : childrenOf<pe::LayerColor>(game->tileLayer)) tile->setVisible(false);
        renderer_ = std::make_unique<pe::OffscreenRenderer>(720, 1280, pe::Director::getInstance().getView());
        ASSERT_TRUE(renderer_->isValid());
        renderer_->clear(pe::Color4B(0, 0, 0, 255));
        pe::Director::getInstance().drawScene(*renderer_);
    }
    int lum(int x, int y) const {
        const pe::Color4B c = renderer_->readPixel(x, y);
        return (c.r + c.g + c.b) / 3;
    }
    /// The section across a horizontal side at design x, looking at design y from..to; or across
    /// a vertical side at design y, looking at design x from..to. Pixels count from the screen's
    /// top-left corner.
    Section across(bool horizontalSide, int along, int from, int to) const {
        Section s;
        int best = -1;
        for (int k = from; k <= to; ++k) {
            const int value = horizontalSide ? lum(along, 1279 - k) : lum(k, 1279 - along);
            if (value < kFrameLum) continue;
            if (s.first < 0) s.first = k;
            s.last = k;
            if (value > best) best = value, s.brightest = k;
        }
        return s;
    }

    static constexpr int kFrameLum = 36;  // about half the dark rim's brightness
    std::unique_ptr<pe::OffscreenRenderer> renderer_;
};

TEST_P(BoardFrameTest, BarKeepsItsCrossSectionAlongEverySide) {
    const FrameCase& c = GetParam();
    pe::SettingsStore::getInstance().setIntegerForKey("devResolution", c.devResolution);
    ASSERT_NE(openPicture(pictureOf(c), 1), nullptr);
    ASSERT_EQ(game->boardWidth, c.width);
    renderFrame();

    const int C = game->cellSize, h = C / 2;
    const pe::Vec2 topLeft = game->getCoinPos(0);
    const pe::Vec2 bottomRight = game->getCoinPos(c.width * c.height - 1);
    const int left = int(topLeft.x) - h, right = int(bottomRight.x) - h + C;
    const int top = int(topLeft.y) - h + C, bottom = int(bottomRight.y) - h;
    const int rounding = 16;  // the corners' rounded bend, left out

    struct Side {
        const char* name;
        bool horizontal;
        int line;        // the board edge the bar lies outside of
        int outwards;    // +1: the bar lies above / right of `line`
        int from, to;    // the stretch along the side
    };
    const Side sides[] = {
        {"top", true, top, +1, left - 6 + rounding, right + 6 - rounding},
        {"bottom", true, bottom, -1, left - 6 + rounding, right + 6 - rounding},
        {"left", false, left, -1, bottom - 6 + rounding, top + 6 - rounding},
        {"right", false, right, +1, bottom - 6 + rounding, top + 6 - rounding},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        const int lo = side.outwards > 0 ? side.line - 4 : side.line - 10;
        const int hi = side.outwards > 0 ? side.line + 10 : side.line + 4;
        // The middle of the side lies on an edge piece.
        const Section reference = across(side.horizontal, (side.from + side.to) / 2, lo, hi);
        ASSERT_GE(reference.first, 0);
        EXPECT_EQ(reference.last - reference.first, 5) << reference;
        int worst = 0, worstAt = side.from;
        Section worstSection;
        for (int along = side.from; along <= side.to; ++along) {
            const Section s = across(side.horizontal, along, lo, hi);
            const int off = s.first < 0 ? 99
                                        : std::max({std::abs(s.first - reference.first), std::abs(s.last - reference.last),
                                                    std::abs(s.brightest - reference.brightest)});
            if (off > worst) worst = off, worstAt = along, worstSection = s;
        }
        EXPECT_EQ(worst, 0) << "at " << worstAt << ": " << worstSection << " where the side shows " << reference;
    }
}

TEST_P(BoardFrameTest, EdgesThatRunPastAConcaveCornerEndUnderItsStud) {
    const FrameCase& c = GetParam();
    pe::SettingsStore::getInstance().setIntegerForKey("devResolution", c.devResolution);
    ASSERT_NE(openPicture(pictureOf(c), 1), nullptr);

    std::vector<pe::Sprite*> studs, edges;
    for (pe::Node* child : game->tileLayer->getChildren()) {
        auto* sprite = dynamic_cast<pe::Sprite*>(child);
        if (!sprite || !sprite->getTexture()) continue;
        const std::string& picture = sprite->getTexture()->getPath();
        if (picture == "candy/frameJoint.png") studs.push_back(sprite);
        if (picture == "candy/3006.png") edges.push_back(sprite);
    }
    ASSERT_EQ(studs.size(), 4 * c.holes.size());

    // Around each hole, the four corners of its cell: a bar runs along each side of the hole, and
    // an edge piece whose box reaches past the bar it meets pokes into the board there.
    const int C = game->cellSize, h = C / 2;
    for (const int hole : c.holes) {
        const pe::Vec2 centre = game->getCoinPos(hole);
        const float left = float(int(centre.x) - h), bottom = float(int(centre.y) - h);
        const float holeBox[4] = {left, bottom, left + float(C), bottom + float(C)};  // x0 y0 x1 y1
        for (const pe::Sprite* edge : edges) {
            const pe::Rect box = edge->getBoundingBox();
            // Bars along the hole's sides lie just inside the hole's box.
            const bool vertical = box.size.height > box.size.width;
            const float across0 = vertical ? box.getMinX() : box.getMinY();
            const float holeLo = vertical ? holeBox[0] : holeBox[1], holeHi = vertical ? holeBox[2] : holeBox[3];
            if (!(std::fabs(across0 - holeLo) < 0.5f || std::fabs(across0 + 6.f - holeHi) < 0.5f)) continue;
            const float lo = vertical ? box.getMinY() : box.getMinX(), hi = vertical ? box.getMaxY() : box.getMaxX();
            const float sideLo = vertical ? holeBox[1] : holeBox[0], sideHi = vertical ? holeBox[3] : holeBox[2];
            if (hi <= sideLo || lo >= sideHi) continue;  // along another cell's side
            // What lies beyond the hole's side, past the perpendicular bar at each end.
            for (const auto& [from, to] : {std::pair{lo, sideLo}, std::pair{sideHi, hi}}) {
                if (to - from <= 0.01f) continue;
                for (const float a : {from, to})
                    for (const float b : {across0, across0 + 6.f}) {
                        const pe::Vec2 point = vertical ? pe::Vec2(b, a) : pe::Vec2(a, b);
                        const bool covered = std::any_of(studs.begin(), studs.end(), [&](const pe::Sprite* stud) {
                            const float radius = 15.f * stud->getScale();
                            return (point - stud->getPosition()).length() <= radius;
                        });
                        EXPECT_TRUE(covered) << "hole " << hole << ": the edge at (" << box.getMinX() << ", "
                                             << box.getMinY() << ") shows at (" << point.x << ", " << point.y << ")";
                    }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BoardSizes, BoardFrameTest,
    ::testing::Values(FrameCase{"SevenBySeven", 7, 7, 1280, {24}}, FrameCase{"SixByEight", 6, 8, 1280, {14, 33}},
                      FrameCase{"EightByEight", 8, 8, 1280, {18, 45}}, FrameCase{"EightByNine", 8, 9, 1280, {27}},
                      FrameCase{"SixBySix", 6, 6, 1280, {14}}, FrameCase{"NineByNine", 9, 9, 1280, {30, 50}},
                      FrameCase{"SevenBySevenTall", 7, 7, 2160, {24}}, FrameCase{"EightByEightTall", 8, 8, 2160, {18}},
                      FrameCase{"NineByNineTall", 9, 9, 2160, {40}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
