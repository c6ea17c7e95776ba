// The armed booster's two panels, once slid in, leave the whole board with its frame and the
// booster counts in view: on the tallest boards the level files can make, on both screen classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "game/support/PicturedBoard.h"

namespace {

struct MaskCase {
    int width;
    int height;
    int screen;  // devResolution: 1280 (720 x 1280) or 2160 (1080 x 2160)
    friend std::ostream& operator<<(std::ostream& os, const MaskCase& c) {
        return os << c.width << "x" << c.height << " on " << c.screen;
    }
};

/// A board of four colours with no run or square: colour (column + 2 x row) mod 4.
gametest::BoardPicture fillerBoard(int width, int height) {
    static const char* kColours[] = {"Y", "G", "B", "P"};
    gametest::BoardPicture board;
    board.goals = {{1105, 99}};
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) row += std::string(row.empty() ? "" : " ") + kColours[(c + 2 * r) % 4];
        board.rows.push_back(row);
    }
    return board;
}

/// `node`'s bounding box in world space (its own rectangle, not its children's).
pe::Rect worldBox(const pe::Node& node) {
    const pe::Rect box = node.getBoundingBox();
    const pe::Node* parent = node.getParent();
    if (!parent) return box;
    const pe::Vec2 a = parent->convertToWorldSpace(box.origin);
    const pe::Vec2 b = parent->convertToWorldSpace(pe::Vec2(box.getMaxX(), box.getMaxY()));
    return pe::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class BoosterMaskLayoutTest : public ::testing::TestWithParam<MaskCase>, protected gametest::PicturedBoard {
protected:
    void SetUp() override {
        start();
        if (GetParam().screen == 2160) {
            auto& director = pe::Director::getInstance();
            director.setView(pe::View::create("tall", pe::Size(1080, 2160)));
            director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
        }
        pe::SettingsStore::getInstance().setIntegerForKey("devResolution", GetParam().screen);
    }
    void TearDown() override { stop(); }
};

TEST_P(BoosterMaskLayoutTest, PanelsLeaveTheBoardAndTheBoosterCountsInView) {
    const MaskCase c = GetParam();
    ASSERT_NE(openPicture(fillerBoard(c.width, c.height), 7), nullptr);
    ASSERT_EQ(game->boardHeight, c.height);
    game->setActNumfromData();
    game->showBoosterMask(0);
    ASSERT_NE(game->boosterMask, nullptr);
    seconds(1.0);  // both panels have slid in

    const pe::Node* top = pe::findChildByName(game->boosterMask, "panel_top");
    const pe::Node* bottom = pe::findChildByName(game->boosterMask, "panel_bottom");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);

    float boardTop = -1e9f;  // the highest frame piece or map tile
    for (const pe::Node* piece : game->tileLayer->getChildren()) boardTop = std::max(boardTop, worldBox(*piece).getMaxY());
    EXPECT_GE(worldBox(*top).getMinY(), boardTop) << "the top panel hides the top of the board";

    for (int k = 1; k <= 3; ++k) {
        const pe::Node* button = pe::findChildByName(game->mainUi, "burstbut_" + std::to_string(k));
        ASSERT_NE(button, nullptr);
        const pe::Node* badge = pe::findChildByName(const_cast<pe::Node*>(button), "badge");
        ASSERT_NE(badge, nullptr);
        EXPECT_LE(worldBox(*bottom).getMaxY(), worldBox(*badge).getMinY()) << "the bottom panel hides booster count " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(TallestBoards, BoosterMaskLayoutTest,
                         ::testing::Values(MaskCase{7, 9, 1280}, MaskCase{6, 9, 1280}, MaskCase{8, 9, 1280},
                                           MaskCase{9, 9, 1280}, MaskCase{7, 9, 2160}, MaskCase{9, 9, 2160}),
                         [](const auto& info) {
                             const MaskCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                                    std::to_string(c.screen);
                         });

}  // namespace
