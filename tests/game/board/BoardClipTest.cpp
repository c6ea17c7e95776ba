// What belongs to the board is drawn inside the board's frame, rendered offscreen: a piece
// entering from above, an effect piece (a beam or burst running past the board) and a score
// pop-up placed over the heads-up display or the booster bar leave it untouched, while a piece
// flying to a goal counter shows over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "game/board/TileCodes.h"
#include "game/support/PicturedBoard.h"

namespace {

enum class Drawn { BoardPiece, EffectPiece, ScoreLabel, GoalFlight };

struct ClipCase {
    const char* name;
    Drawn what;
    pe::Vec2 at;      // where it is placed, outside the board's frame
    bool shows;       // whether it may show there
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// The goal panel's middle (heads-up display) and the booster bar between two buttons.
constexpr pe::Vec2 kOverGoals{366.f, 1122.f};
constexpr pe::Vec2 kOverBoosterBar{290.f, 172.f};
/// Half the side of the square of pixels compared around the point.
constexpr int kHalf = 12;

class BoardClipTest : public ::testing::TestWithParam<ClipCase>, protected gametest::PicturedBoard {
protected:
    void SetUp() override {
        start();
        gametest::BoardPicture board;
        board.goals = {{tile::kFirstPlain, 99}};
        board.rows = {"Y G B P Y G", "B P Y G B P", "Y G B P Y G", "B P Y G B P", "Y G B P Y G", "B P Y G B P"};
        ASSERT_NE(openPicture(board, 7), nullptr);
        renderer = std::make_unique<pe::OffscreenRenderer>(720, 1280, pe::Director::getInstance().getView());
        ASSERT_TRUE(renderer->isValid());
    }
    void TearDown() override {
        renderer.reset();
        stop();
    }

    /// The pixels of the square around design point `at`, drawn as the scene stands.
    std::vector<pe::Color4B> pixelsAround(pe::Vec2 at) {
        renderer->clear(pe::Color4B(0, 0, 0, 255));
        pe::Director::getInstance().drawScene(*renderer);
        const pe::Vec2 p = pe::Director::getInstance().getView()->convertToWindow(at);
        std::vector<pe::Color4B> pixels;
        for (int y = -kHalf; y <= kHalf; ++y)
            for (int x = -kHalf; x <= kHalf; ++x)
                pixels.push_back(renderer->readPixel(int(std::floor(p.x)) + x, int(std::floor(p.y)) + y));
        return pixels;
    }
    static bool same(const std::vector<pe::Color4B>& a, const std::vector<pe::Color4B>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
        return true;
    }

    /// Puts the case's node at `at`, dressed to be seen.
    pe::Node* place(const ClipCase& c) {
        pe::Node* node = nullptr;
        switch (c.what) {
        case Drawn::BoardPiece: node = game->getCoinById(2); break;  // as if entering from above
        case Drawn::EffectPiece:
        case Drawn::GoalFlight: {
            GameCoin* piece = game->getNewEffCoin();
            game->setNewCoin(piece, tile::kFirstPlain + 1);
            piece->setLocalZOrder(40);
            if (c.what == Drawn::GoalFlight) piece->flyingToGoal = true;
            node = piece;
            break;
        }
        case Drawn::ScoreLabel: {
            pe::Label* label = game->markLabelList[0];
            label->setString("1234");
            label->setLocalZOrder(35);  // over the pieces, as a pop-up is shown
            node = label;
            break;
        }
        }
        node->stopAllActions();
        node->setScale(1.f);
        node->setOpacity(255);
        node->setVisible(true);
        node->setPosition(c.at);
        return node;
    }

    std::unique_ptr<pe::OffscreenRenderer> renderer;
};

TEST_P(BoardClipTest, OnlyGoalFlightsShowOutsideTheBoardsFrame) {
    const ClipCase c = GetParam();
    const std::vector<pe::Color4B> before = pixelsAround(c.at);
    pe::Node* node = place(c);
    const std::vector<pe::Color4B> after = pixelsAround(c.at);
    EXPECT_EQ(!same(before, after), c.shows) << (c.shows ? "hidden by the board's clip" : "drawn over the heads-up display");

    const pe::Vec2 inside = game->getCoinPos(13);  // a green piece: every case's node shows over it
    node->setPosition(inside);
    node->setLocalZOrder(40);  // over the piece there
    const std::vector<pe::Color4B> onBoard = pixelsAround(inside);
    node->setVisible(false);
    EXPECT_FALSE(same(onBoard, pixelsAround(inside))) << "inside the frame it shows";
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, BoardClipTest,
    ::testing::Values(ClipCase{"PieceEnteringFromAbove", Drawn::BoardPiece, kOverGoals, false},
                      ClipCase{"EffectPieceOverTheGoals", Drawn::EffectPiece, kOverGoals, false},
                      ClipCase{"EffectPieceOverTheBoosterBar", Drawn::EffectPiece, kOverBoosterBar, false},
                      ClipCase{"ScoreLabelOverTheGoals", Drawn::ScoreLabel, kOverGoals, false},
                      ClipCase{"GoalFlightOverTheGoals", Drawn::GoalFlight, kOverGoals, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
