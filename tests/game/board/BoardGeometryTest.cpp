// Where the board sits: the board-size table, the tall-screen rule and the cell centres.
#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestSupport.h"

namespace {

// Pins down where a board sits and how large its cells are. The table test passes each size
// straight to GameScene::geometryFor and needs no engine, while the placement tests open fixture
// levels and compare the running scene's cells and pieces with numbers worked out by hand. Both
// cover the tall class, which shrinks cells and pieces but leaves boardTop as it is.
struct GeometryRow {
    int width, height;
    int boardTop;
    float coinScale;
    int cellSize;
    int tallCellSize;  // with "devResolution" above 2000
};

std::ostream& operator<<(std::ostream& out, const GeometryRow& row) {
    return out << row.width << "x" << row.height;
}

class BoardGeometryTableTest : public ::testing::TestWithParam<GeometryRow> {};

TEST_P(BoardGeometryTableTest, NormalAndTallScreens) {
    const GeometryRow& row = GetParam();
    const BoardGeometry normal = GameScene::geometryFor(row.width, row.height, 1280);
    EXPECT_EQ(normal.boardTop, row.boardTop);
    EXPECT_FLOAT_EQ(normal.coinScale, row.coinScale);
    EXPECT_EQ(normal.cellSize, row.cellSize);

    // 2000 is still the normal class; only larger values are tall.
    EXPECT_EQ(GameScene::geometryFor(row.width, row.height, 2000), normal);

    // Only the scale takes the factor 0.915. The cell sizes in the table fit 76 times the scale,
    // cut to a whole number: for 6x6, 76 x 1.15 = 87.4 gives 87, and 76 x 1.15 x 0.915 = 79.97
    // gives 79, not 80.
    const BoardGeometry tall = GameScene::geometryFor(row.width, row.height, 2160);
    EXPECT_EQ(tall.boardTop, row.boardTop);
    EXPECT_FLOAT_EQ(tall.coinScale, row.coinScale * 0.915f);
    EXPECT_EQ(tall.cellSize, row.tallCellSize);
}

// The size makes the test's name, so a width and height pair may appear only once.
INSTANTIATE_TEST_SUITE_P(EveryRow, BoardGeometryTableTest,
                         ::testing::Values(GeometryRow{6, 6, 980, 1.15f, 87, 79}, GeometryRow{6, 8, 1040, 1.15f, 87, 79},
                                           GeometryRow{6, 9, 1055, 1.08f, 82, 75}, GeometryRow{6, 7, 1000, 1.2f, 91, 83},
                                           GeometryRow{6, 1, 1000, 1.2f, 91, 83}, GeometryRow{7, 6, 970, 1.15f, 87, 79},
                                           GeometryRow{7, 8, 1040, 1.15f, 87, 79}, GeometryRow{7, 9, 1065, 1.08f, 82, 75},
                                           GeometryRow{7, 7, 1000, 1.2f, 91, 83}, GeometryRow{8, 6, 970, 1.15f, 87, 79},
                                           GeometryRow{8, 8, 1010, 1.08f, 82, 75}, GeometryRow{8, 9, 1045, 1.07f, 81, 74},
                                           GeometryRow{8, 5, 1000, 1.15f, 87, 79}, GeometryRow{9, 9, 1000, 1.0f, 76, 69},
                                           GeometryRow{9, 6, 1000, 1.0f, 76, 69}, GeometryRow{5, 5, 1000, 1.0f, 76, 69},
                                           GeometryRow{3, 1, 1000, 1.0f, 76, 69}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class BoardPlacementTest : public boardtest::EngineTest {};

// The y values take half a cell in whole numbers, so 87 gives 43 and the first centre lies at 970
// - 43 = 927.
TEST_F(BoardPlacementTest, CellCentresStartAtTheTopLeftAndGoRowByRow) {
    struct Case {
        int level;
        int cellSize;
        float x0, y0;
    };
    // Odd width: 360 - 3 x 87; even width: 360 - 4 x 82 + 41.
    for (const Case& c : {Case{boardtest::SevenBySix, 87, 99.f, 970.f - 43.f},
                          Case{boardtest::EightByEight, 82, 73.f, 1010.f - 41.f}}) {
        SCOPED_TRACE(c.level);
        GameScene* game = openLevel(c.level);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->cellSize, c.cellSize);
        EXPECT_EQ(game->getCoinPos(0), pe::Vec2(c.x0, c.y0));
        // Indices run along a row before going down, so the last one is the bottom right cell. On
        // the 7x6 board that is 41, at x = 99 + 6 x 87 = 621 and y = 927 - 5 x 87 = 492.
        const int last = game->boardWidth * game->boardHeight - 1;
        EXPECT_EQ(game->getCoinPos(last), pe::Vec2(c.x0 + float(c.cellSize * (game->boardWidth - 1)),
                                                   c.y0 - float(c.cellSize * (game->boardHeight - 1))));
        for (int i = 0; i <= last; ++i) {
            EXPECT_EQ(game->getCoinById(i)->getPosition(), game->getCoinPos(i));
            EXPECT_EQ(game->getCoinById(i)->getIndex(), i);
        }
        // The next level starts from a fresh engine, so the game pointer must not be used past
        // this point.
        restartEngine();
    }
}

TEST_F(BoardPlacementTest, TallScreenShrinksCellsAndPieces) {
    // Set before the level opens, so that the scene is built for the tall class.
    pe::SettingsStore::getInstance().setIntegerForKey("devResolution", 2160);
    GameScene* game = openLevel(boardtest::NineByNine);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->cellSize, 69);
    EXPECT_FLOAT_EQ(game->coinScale, 0.915f);
    EXPECT_EQ(game->boardTop, 1000);
    EXPECT_FLOAT_EQ(game->getCoinById(0)->getScaleX(), 0.915f);
    // Nine columns put four whole cells between the first centre and the middle at 360, so x = 360
    // - 276 = 84; half of 69 is cut to 34, so y = 966.
    EXPECT_EQ(game->getCoinPos(0), pe::Vec2(360.f - 4 * 69, 1000.f - 34));
}

}  // namespace
