// Building the board from a level: the board map, holes, layer sprites, level features, the
// initial colour choice, the goal row, the column marks and the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/content/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "game/screens/StartGoalsDialog.h"

namespace {

using boardtest::EngineTest;

// Opens small test levels through the engine fixture and compares the resulting scene with literal
// codes, positions, z-orders and counts. Each test asks openLevel for a scene and asserts that it
// isn't null before reading the scene's lists directly. The helpers pick out sprites by cell, code
// or picture, so an expectation can name one layer or mark among everything the scene draws. Tests
// that walk through several levels call restartEngine between them and fetch the scene anew,
// keeping no scene pointer from one level to the next. Many checks take a list index as the cell
// number, so the order in which the scene fills its lists matters here.
class BoardConstructionTest : public EngineTest {
protected:
    /// Codes of the sprites of `list` that belong to `cell`, in list order.
    static std::vector<int> codesAt(const pe::RefVector<GameCoin>& list, int cell) {
        // One cell can hold several sprites of a layer, so the result is a vector and keeps the
        // list order. A cell without that layer gives an empty vector, which the expected values
        // write as {}.
        std::vector<int> codes;
        for (GameCoin* coin : list)
            if (coin->getIndex() == cell) codes.push_back(coin->getType());
        return codes;
    }
    /// Board sprites of the scene itself (not in any list) with `code` on `cell`.
    static int sceneCoins(const GameScene* game, int code, int cell) {
        // A count rather than a yes or no, so that a sprite added twice on the same cell is
        // noticed as well as a missing one.
        int found = 0;
        for (GameCoin* coin : childrenOf<GameCoin>(game))
            if (coin->getType() == code && coin->getIndex() == cell) ++found;
        return found;
    }
    static std::string picturePath(const pe::Sprite* sprite) {
        // A sprite without a texture gives an empty path instead of a null dereference, so
        // searching for a real picture simply passes it over.
        return sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }
    // Pieces are sprites too, so they are left out by type; otherwise a piece with the wanted
    // picture would be counted as a mark or a frame part. The result follows the order of the
    // children, which lets callers take marks[0] as the mark of the first column.
    static std::vector<pe::Sprite*> spritesWithPicture(const pe::Node* parent, const std::string& path) {
        std::vector<pe::Sprite*> found;
        for (pe::Sprite* sprite : childrenOf<pe::Sprite>(parent))
            if (!dynamic_cast<const GameCoin*>(sprite) && picturePath(sprite) == path) found.push_back(sprite);
        return found;
    }
    // The tile layer also holds the corner and edge sprites of the frame, so tiles are told apart
    // by being colour layers.
    static int mapTiles(const GameScene* game) { return int(childrenOf<pe::LayerColor>(game->tileLayer).size()); }
};

TEST_F(BoardConstructionTest, OffsetBoardReadsItsCellsFromTheRightGridRecords) {
    // The board is seven cells wide, but its records lie in a grid nine wide and are numbered from
    // 1. A cell maps to row * 9 + column + 1: cell 7 is row 1, column 0 and gives 10, and cell 62
    // is row 8, column 6 and gives 79.
    pe::RefPtr<Level> level = LevelManager::getInstance()->getLevel(boardtest::OffsetBoard);
    ASSERT_TRUE(level);
    const std::vector<int> map = GameScene::makeBoardMap(*level);
    ASSERT_EQ(map.size(), 63u);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[6], 7);
    EXPECT_EQ(map[7], 10);  // row 1, column 0
    EXPECT_EQ(map[62], 8 * 9 + 7);

    GameScene* game = openLevel(boardtest::OffsetBoard);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->coinList.size(), 63u);
    // Cell 0 would come out right even with the wrong row width. Cell 7 is the first of the second
    // row, so it has the right code only if the reader steps nine records per row.
    EXPECT_EQ(game->getCoinById(0)->getType(), 1161);
    EXPECT_EQ(game->getCoinById(7)->getType(), 1121);
}

TEST_F(BoardConstructionTest, HolesGetAPieceOfCodeZeroAHighlightAndNoTile) {
    GameScene* game = openLevel(boardtest::LayerRules);
    ASSERT_NE(game, nullptr);
    // Cells 40 and 50 are the two holes of this level. Each still has a piece object at the usual
    // piece depth, so looking up a piece by cell number works there too.
    for (const int hole : {40, 50}) {
        EXPECT_EQ(game->getCoinById(hole)->getType(), 0);
        EXPECT_EQ(game->getCoinById(hole)->getLocalZOrder(), GameScene::kPieceZ);
    }
    EXPECT_EQ(game->coinList.size(), 81u);
    // Lists indexed by cell keep an entry for a hole, or every later index would shift. Only the
    // tiles leave holes out: 81 cells less 2 holes makes the 79 below.
    EXPECT_EQ(game->selectTileList.size(), 81u);
    EXPECT_FALSE(game->selectTileList[40]->isVisible());
    EXPECT_EQ(mapTiles(game), 79);
    // Tiles alternate between two darknesses and nothing above them fades or tints them.
    for (pe::LayerColor* tile : childrenOf<pe::LayerColor>(game->tileLayer)) {
        EXPECT_TRUE(tile->getDisplayedOpacity() == 100 || tile->getDisplayedOpacity() == 120);
        EXPECT_EQ(tile->getDisplayedColor(), pe::Color3B::black());
    }
    EXPECT_EQ(game->effCoinList.size(), 81u);
    EXPECT_EQ(game->markLabelList.size(), 81u);
}

TEST_F(BoardConstructionTest, HidingTheHighlightsHidesThoseShownWhoeverShowedThem) {
    GameScene* game = openLevel(boardtest::LayerRules);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->selectTilesShown, 0);
    // The highlights are switched on directly, not through a scene method, so the scene's count
    // has to follow the visibility change itself. A count kept only in the scene's own show method
    // would stay at 0 here.
    game->selectTileList[3]->setVisible(true);
    game->selectTileList[40]->setVisible(true);
    game->selectTileList[40]->setVisible(true);  // shown once, counted once
    EXPECT_EQ(game->selectTilesShown, 2);
    game->resetSelectMask();
    EXPECT_EQ(game->selectTilesShown, 0);
    // The count reaching 0 does not prove that the sprites are hidden, so each highlight is
    // checked as well.
    for (const SelectHighlight* highlight : game->selectTileList) EXPECT_FALSE(highlight->isVisible());
}

TEST_F(BoardConstructionTest, LayerCodesBecomeSpritesByTheirRules) {
    // One cell and what each layer must hold on it. An empty list means no sprite of that layer,
    // and a belt of 0 means no belt. The rows below are filled in by position, so a new field has
    // to go into every row at the same place.
    struct Case {
        const char* rule;
        int cell;
        std::vector<int> snow, cake, glass, grease, whiteStone, iceCake;
        int belt;
    };
    // Snow and cake merge to one sprite with the larger code, whichever record it came from.
    // Glass, grease and white stone keep one sprite for each code, so equal codes appear twice.
    // Every row checks all the layers, so a code that also landed in a wrong layer would fail its
    // row.
    const std::vector<Case> cases = {
        {"two snow codes: the larger", 0, {1613}, {}, {}, {}, {}, {}, 0},
        {"two snow codes in the other order", 1, {1613}, {}, {}, {}, {}, {}, 0},
        {"one snow code", 2, {1612}, {}, {}, {}, {}, {}, 0},
        {"two cake codes: the larger", 3, {}, {1620}, {}, {}, {}, {}, 0},
        {"a cake code in r2", 4, {}, {1606}, {}, {}, {}, {}, 0},
        {"two glass codes: two sprites", 5, {}, {}, {1608, 1608}, {}, {}, {}, 0},
        {"one glass code", 6, {}, {}, {1610}, {}, {}, {}, 0},
        {"two belts: r1 wins", 7, {}, {}, {}, {}, {}, {}, 1146},
        {"a belt in r2", 8, {}, {}, {}, {}, {}, {}, 1152},
        {"two white stones", 9, {}, {}, {}, {}, {1607, 1607}, {}, 0},
        {"two grease codes", 10, {}, {}, {}, {1615, 1616}, {}, {}, 0},
        {"an ice cake", 12, {}, {}, {}, {}, {}, {1661}, 0},
        {"snow and glass", 13, {1611}, {}, {1608}, {}, {}, {}, 0},
        {"nothing", 20, {}, {}, {}, {}, {}, {}, 0},
    };
    GameScene* game = openLevel(boardtest::LayerRules);
    ASSERT_NE(game, nullptr);
    // Checked before the loop, because beltCodes is indexed by cell without a bounds check.
    ASSERT_EQ(game->beltCodes.size(), 81u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(codesAt(game->snowList, c.cell), c.snow);
        EXPECT_EQ(codesAt(game->cakeList, c.cell), c.cake);
        EXPECT_EQ(codesAt(game->glassList, c.cell), c.glass);
        EXPECT_EQ(codesAt(game->greaseList, c.cell), c.grease);
        EXPECT_EQ(codesAt(game->whiteStoneList, c.cell), c.whiteStone);
        EXPECT_EQ(codesAt(game->iceCakeList, c.cell), c.iceCake);
        EXPECT_EQ(game->beltCodes[static_cast<std::size_t>(c.cell)], c.belt);
    }
    // The belt of cell 7 is drawn once, with the r1 code only.
    EXPECT_EQ(sceneCoins(game, 1146, 7), 1);
    EXPECT_EQ(sceneCoins(game, 1150, 7), 0);
    // One entry for each grease sprite rather than each cell, so cell 10 with its two codes is
    // listed twice.
    EXPECT_EQ(game->greaseCells, (std::vector<int>{10, 10}));

    // Layers sit at their z-orders: ice cakes under snow, cakes and stones under the pieces,
    // glass and grease over them.
    EXPECT_EQ(game->iceCakeList[0]->getLocalZOrder(), 0);
    EXPECT_EQ(game->snowList[0]->getLocalZOrder(), 1);
    EXPECT_EQ(game->cakeList[0]->getLocalZOrder(), 1);
    EXPECT_EQ(game->whiteStoneList[0]->getLocalZOrder(), 1);
    EXPECT_EQ(game->glassList[0]->getLocalZOrder(), 9);
    EXPECT_EQ(game->greaseList[0]->getLocalZOrder(), 9);

    // The ice cake 1661 spans two cells from its top-left one.
    GameCoin* ice = game->iceCakeList[0];
    // Y grows upwards, so taking half a cell off both coordinates gives the lower left corner of
    // cell 12. The sprite's top left corner is pinned there, and the turn of -90 lays its height,
    // stretched to two cells, along the row over cells 12 and 13. Rotation, anchor, stretch and
    // position only work together; changing one alone moves the ice cake off its cells.
    const pe::Vec2 cell = game->getCoinPos(12);
    EXPECT_FLOAT_EQ(ice->getRotation(), -90.f);
    EXPECT_FLOAT_EQ(ice->getScaleY(), 2.f * game->coinScale);
    EXPECT_EQ(ice->getAnchorPoint(), pe::Vec2(0.f, 1.f));
    EXPECT_EQ(ice->getPosition(), pe::Vec2(cell.x - float(game->cellSize / 2), cell.y - float(game->cellSize / 2)));

    // A mouse rides on its piece.
    pe::Node* mouse = game->getCoinById(11)->getChildByTag(1614);
    // The mouse is found by a tag equal to its code, 1614.
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->getName(), "complete");
    // The position is in the piece's own coordinates, which is why getCoinPos plays no part: the
    // mouse moves along with its piece.
    EXPECT_EQ(mouse->getPosition(), pe::Vec2(float(game->cellSize / 2), float(game->cellSize / 2)));
}

TEST_F(BoardConstructionTest, LevelFeaturesFollowWhatTheLevelHolds) {
    // The features are eight flags told apart only by their index, 1 for present and -1 for
    // absent. Across the levels below each index is 1 at least once, and the plain rectangle has
    // all of them at -1, so a flag stuck at either value is caught.
    struct Case {
        int level;
        std::vector<int> features;
    };
    const std::vector<Case> cases = {
        {boardtest::LayerRules, {-1, -1, -1, -1, -1, -1, 1, 1}},
        {boardtest::PieceFeatures, {1, 1, 1, 1, -1, -1, -1, -1}},
        {boardtest::TwoGoals, {-1, -1, -1, -1, 1, -1, -1, 1}},
        {boardtest::ThreeGoals, {-1, -1, -1, -1, -1, 1, -1, -1}},
        {boardtest::Rectangle, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The restart comes before the level opens, so that nothing carried over from the previous
        // level can set a feature.
        restartEngine();
        GameScene* game = openLevel(c.level);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->levelFeatures, c.features);
        if (c.level == boardtest::PieceFeatures) {
            // Only this level has its devil cells checked. They are compared as a whole list, so
            // the order counts: cell 2 before cell 18.
            EXPECT_EQ(game->devilCells, (std::vector<int>{2, 18}));
        }
    }
}

TEST_F(BoardConstructionTest, ColumnTablesAndTheirMarks) {
    {
        // Cream on the board: a mark under the bottom cell of every column.
        GameScene* game = openLevel(boardtest::PieceFeatures);
        ASSERT_NE(game, nullptr);
        // Cells are numbered along the rows from the top. On this board of 5 x 5, column 0 starts
        // at cell 0 and ends at 0 + 4 * 5 = 20.
        EXPECT_EQ(game->columnTopCell, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(game->columnBottomCell, (std::vector<int>{20, 21, 22, 23, 24}));
        const auto marks = spritesWithPicture(game, "candy/bottomhole.png");
        ASSERT_EQ(marks.size(), 5u);
        const pe::Vec2 bottom = game->getCoinPos(20);
        // The mark is centred 10 units below the lower edge of the bottom cell: half a cell down
        // from the cell's centre, then the 10.
        EXPECT_EQ(marks[0]->getPosition(), pe::Vec2(bottom.x, bottom.y - float(game->cellSize / 2) - 10.f));
        // The two kinds of mark depend on different features, so each level also checks that the
        // other kind is absent.
        EXPECT_TRUE(spritesWithPicture(game, "candy/3003.png").empty());
    }
    restartEngine();
    {
        // A mouse goal: a mark above the top cell of every column that has one.
        GameScene* game = openLevel(boardtest::TwoGoals);
        ASSERT_NE(game, nullptr);
        const auto marks = spritesWithPicture(game, "candy/3003.png");
        ASSERT_EQ(marks.size(), 6u);
        const pe::Vec2 top = game->getCoinPos(0);
        EXPECT_FLOAT_EQ(marks[0]->getPositionX(), top.x);
        // The mark's centre lies 0.7 of a cell above that of the top cell. With a cell size of 76
        // this is 91.2 - 38 = 53.2. The sum is done in double and narrowed at the end, hence the
        // comparison with float tolerance.
        EXPECT_FLOAT_EQ(marks[0]->getPositionY(), float(top.y + 1.2 * game->cellSize - game->cellSize / 2));
        EXPECT_TRUE(spritesWithPicture(game, "candy/bottomhole.png").empty());
    }
    restartEngine();
    {
        // Holes at the ends of a column: the tables skip them.
        GameScene* game = openLevel(boardtest::RectangleWithHole);
        ASSERT_NE(game, nullptr);
        // The hole of this 3 x 3 board is cell 4, between cells 1 and 7 of the middle column. A
        // gap inside a column neither splits it nor moves its ends.
        EXPECT_EQ(game->columnTopCell, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(game->columnBottomCell, (std::vector<int>{6, 7, 8}));
    }
}

/// The initial colour choice, against the draws of rand() after a fixed seed.
TEST_F(BoardConstructionTest, InitialColoursBreakRunsWithTheSeededDraws) {
    // Several seeds give different numbers of refused draws, so both a first draw that fits and a
    // repeated one have a chance to occur.
    for (const unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        std::vector<int> draws;
        // The sequence is recorded in advance with the same % 5 that picks one of five colours.
        // The expected codes can then be worked out without opening a level.
        for (int k = 0; k < 64; ++k) draws.push_back(std::rand() % 5);
        // The first draw of `family` from draw `used` on whose code passes `accept`; `used`
        // becomes the number of draws taken so far.
        auto firstDraw = [&](int family, auto accept, int& used) {
            for (int k = used; k < int(draws.size()); ++k) {
                const int code = family + draws[static_cast<std::size_t>(k)];
                if (accept(code)) {
                    used = k + 1;
                    return code;
                }
            }
            // No piece has the code -1, so running out of recorded draws shows up as a mismatch in
            // the codes.
            return -1;
        };
        struct Case {
            int level;
            std::vector<int> expected;
            // Also the index of the first draw not yet taken. After a case that used 2 draws, the
            // next rand() must give draws[2].
            int drawsUsed;
        };
        std::vector<Case> cases;
        {
            int used = 0;
            // Cells 0 and 1 keep their 1103, and only the cell that would complete three in a row
            // is drawn again. The last 1103 can then stay, since its left neighbour differs.
            const int third = firstDraw(1101, [](int c) { return c != 1103; }, used);
            cases.push_back({boardtest::RowRun, {1103, 1103, third, 1103}, used});
        }
        {
            int used = 0;
            // Read as three rows of three, cells 0 and 3 above cell 6 both hold 1101, so a third
            // would complete the column. 1102 is refused at this cell as well, and a draw giving
            // either colour is used up and passed over.
            const int cell6 = firstDraw(1101, [](int c) { return c != 1101 && c != 1102; }, used);
            cases.push_back({boardtest::ColumnRun, {1101, 1102, 1101, 1101, 1102, 1101, cell6, 1104, 1105}, used});
        }
        {
            int used = 0;
            // Read as two rows of three, cells 1, 2 and 4 hold 1102, and a fourth at cell 5 would
            // close a 2 x 2 square. Squares are broken up as well as lines.
            const int cell5 = firstDraw(1101, [](int c) { return c != 1102; }, used);
            cases.push_back({boardtest::SquareRun, {1104, 1102, 1102, 1105, 1102, cell5}, used});
        }
        {
            int used = 0;
            // A piece of the 1201 family is drawn again within that family, so it keeps its kind
            // and changes only its colour.
            const int third = firstDraw(1201, [](int c) { return c != 1203; }, used);
            cases.push_back({boardtest::ChainedRowRun, {1203, 1203, third}, used});
        }
        // Three equal codes of this family stay as the level gives them and take no draw at all.
        cases.push_back({boardtest::StripeRow, {1301, 1301, 1301}, 0});

        for (const Case& c : cases) {
            SCOPED_TRACE(c.level);
            restartEngine();
            // Seeded after the restart and right before the level opens, so that draws made during
            // the restart cannot shift the sequence.
            std::srand(seed);
            GameScene* game = openLevel(c.level);
            ASSERT_NE(game, nullptr);
            std::vector<int> codes;
            for (GameCoin* coin : game->coinList) codes.push_back(coin->getType());
            EXPECT_EQ(codes, c.expected);
            // Nothing else drew while the board was built.
            EXPECT_EQ(std::rand() % 5, draws[static_cast<std::size_t>(c.drawsUsed)]);
        }
    }
}

TEST_F(BoardConstructionTest, GoalRowInTheHeadsUpDisplay) {
    // The nodes are spread evenly about the middle, closer and smaller as their number grows: 90
    // apart for two, 75 for three and 65 for four. Four therefore start at -1.5 * 65 = -97.5. A
    // single goal sits at -0.5 rather than 0.
    struct Case {
        int level;
        std::vector<float> xs;
        float scale;
    };
    const std::vector<Case> cases = {
        {boardtest::OneGoal, {-0.5f}, 1.0f},
        {boardtest::TwoGoals, {-45.f, 45.f}, 0.8f},
        {boardtest::ThreeGoals, {-75.f, 0.f, 75.f}, 0.7f},
        {boardtest::FourGoals, {-97.5f, -32.5f, 32.5f, 97.5f}, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        restartEngine();
        GameScene* game = openLevel(c.level);
        ASSERT_NE(game, nullptr);
        pe::Node* row = pe::findChildByName(game->mainUi, "target_parent");
        // The sizes must agree before the loop, which uses one index for the nodes, the expected
        // places and the level's goals.
        ASSERT_EQ(game->goalNodes.size(), c.xs.size());
        for (std::size_t k = 0; k < c.xs.size(); ++k) {
            TargetNode* node = game->goalNodes[k];
            EXPECT_EQ(node->getParent(), row);
            EXPECT_FLOAT_EQ(node->getPositionX(), c.xs[k]);
            EXPECT_FLOAT_EQ(node->getScaleX(), c.scale);
            EXPECT_EQ(node->kind, game->level->goals[k].kind);
            EXPECT_EQ(node->count, game->level->goals[k].count);
        }
        // The addresses are compared because callers must get the scene's own list, not a copy
        // with equal contents.
        EXPECT_EQ(&game->return_tarArry(), &game->goalNodes);
    }
}

TEST_F(BoardConstructionTest, HeadsUpDisplayShowsTheLevel) {
    // Stored before the level opens, because the count labels take their numbers while the scene
    // is being built.
    pe::SettingsStore::getInstance().setIntegerForKey("B1", 7);
    GameScene* game = openLevel(boardtest::TwoGoals);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->moveLabel->getString(), "20");
    EXPECT_EQ(game->getMoveCNT(), 20);
    EXPECT_EQ(game->getScoreCNT(), 0);
    EXPECT_EQ(dynamic_cast<pe::Text*>(pe::findChildByName(game->mainUi, "lbl_Level"))->getString(), "Level 11");
    EXPECT_EQ(game->boosterCountLabels[0]->getString(), "3");
    EXPECT_EQ(game->boosterCountLabels[1]->getString(), "7");
    EXPECT_FLOAT_EQ(game->starBar->getScaleX(), 0.f);
    for (pe::Sprite* star : game->starMarks) EXPECT_EQ(picturePath(star), "resources/common/markstar_0.png");
    // The board is drawn above the layout: the tile layer comes after it.
    EXPECT_GT(std::find(game->getChildren().begin(), game->getChildren().end(), game->tileLayer),
              std::find(game->getChildren().begin(), game->getChildren().end(), game->mainUi));
    // Cells and boosters are numbered from 0, so -1 stands for none in both fields.
    EXPECT_EQ(game->touchedCell, -1);
    EXPECT_TRUE(game->noMoveYet);
    EXPECT_EQ(game->armedBooster, -1);
}

TEST_F(BoardConstructionTest, StartGoalsDialogFlashesAndGoes) {
    GameScene* game = openLevel(boardtest::ThreeGoals);
    ASSERT_NE(game, nullptr);
    auto dialogs = childrenOf<StartGoalsDialog>(game);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getLocalZOrder(), 40);
    pe::Node* row = pe::findChildByName(dialogs[0], "target_parent");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getChildrenCount(), 3u);

    // Wait 0.6, fade in 0.5, wait 0.2, rise to -250 in 0.3, wait 0.1, gone.
    frames(97);
    // At 60 frames a second the steps up to the end of the rise take 1.6 seconds, or 96 frames.
    // Frame 97 falls in the last wait, when the dialog is at rest and still there. The list is
    // read again because the dialog may have left the scene since.
    dialogs = childrenOf<StartGoalsDialog>(game);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FLOAT_EQ(dialogs[0]->getPositionY(), -250.f);
    // The last wait lasts 6 frames. That makes 103 in all, just past the 102 of the whole
    // sequence.
    frames(6);
    EXPECT_TRUE(childrenOf<StartGoalsDialog>(game).empty());
}

TEST_F(BoardConstructionTest, FramePiecesOutlineTheBoardAndItsHoles) {
    struct Case {
        int level;
        // A side of three cells has six half edges, and the corner pieces cover one at each end,
        // so four remain and top and bottom together give 8. The hole adds two halves above and
        // two below, which makes 12. The vertical count works the same way.
        int horizontalEdges, verticalEdges, tiles;
    };
    // A 3 x 3 rectangle: four corners, two half edges per side cell; a hole in the middle adds
    // the edges of the four cells that face it.
    for (const Case& c : {Case{boardtest::Rectangle, 8, 8, 9}, Case{boardtest::RectangleWithHole, 12, 12, 8}}) {
        SCOPED_TRACE(c.level);
        restartEngine();
        GameScene* game = openLevel(c.level);
        ASSERT_NE(game, nullptr);
        const auto corners = spritesWithPicture(game->tileLayer, "candy/3005.png");
        const auto edges = spritesWithPicture(game->tileLayer, "candy/3006.png");
        ASSERT_EQ(corners.size(), 4u);
        // Edges carry exactly the rotation they were given, so an exact comparison is enough. The
        // sum checked below then rules out an edge at any other angle.
        const auto rotated = [&](float degrees) {
            return std::count_if(edges.begin(), edges.end(), [&](pe::Sprite* e) { return e->getRotation() == degrees; });
        };
        EXPECT_EQ(rotated(0.f), c.horizontalEdges);
        EXPECT_EQ(rotated(90.f), c.verticalEdges);
        EXPECT_EQ(int(edges.size()), c.horizontalEdges + c.verticalEdges);
        EXPECT_EQ(mapTiles(game), c.tiles);

        // 3 x 3 board: cell size 76, top-left centre (284, 962), bottom-right (436, 810).
        struct Corner {
            float rotation;
            pe::Vec2 at;
        };
        // The frame runs 6 units outside the cells, so its lines lie 38 + 6 = 44 from the outer
        // cell centres: 284 - 44 = 240, 436 + 44 = 480, 962 + 44 = 1006 and 810 - 44 = 766. Each
        // corner piece starts on one of these lines, level with the cell's centre, and bends round
        // to the next side.
        for (const Corner& k : {Corner{0.f, {240.f, 962.f}}, Corner{90.f, {436.f, 1006.f}},
                                Corner{180.f, {480.f, 810.f}}, Corner{270.f, {284.f, 766.f}}}) {
            const auto it = std::find_if(corners.begin(), corners.end(),
                                         [&](pe::Sprite* s) { return s->getRotation() == k.rotation; });
            ASSERT_NE(it, corners.end());
            EXPECT_EQ((*it)->getPosition(), k.at);
            EXPECT_EQ((*it)->getLocalZOrder(), 10);
            // The anchor is the pivot of the turn. The four places above only fit pieces that turn
            // about their own lower left corner.
            EXPECT_EQ((*it)->getAnchorPoint(), pe::Vec2(0.f, 0.f));
        }
    }
}

TEST_F(BoardConstructionTest, CoinCreationAndRedressing) {
    GameScene* game = openLevel(boardtest::Rectangle);
    ASSERT_NE(game, nullptr);
    // The type drops the last digit of the five-digit code, while the picture is still chosen by
    // the whole code.
    GameCoin* strawberry = game->createGameCoin(pe::Vec2(10, 20), 11420, 0, 3);
    EXPECT_EQ(strawberry->getType(), 1142);
    EXPECT_EQ(picturePath(strawberry), "candy/11420.png");
    // Code 100 gives a coin that is hidden but still has a picture, that of 1101.
    GameCoin* hidden = game->createGameCoin(pe::Vec2(0, 0), 100, 0, 0);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(picturePath(hidden), "candy/1101.png");

    // A code without a picture still makes a coin that keeps a cell-sized box.
    GameCoin* unknown = game->createGameCoin(game->getCoinPos(4), 4242, 0, 4);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getType(), 4242);
    // The box is the content size times the scale, so a small rounding difference is allowed.
    EXPECT_NEAR(unknown->getBoundingBox().size.width, float(game->cellSize), 0.01f);

    // Random re-dressing uses the first five colours only.
    GameCoin* piece = game->getCoinById(0);
    // The extra child is there to show that dressing a piece again also drops whatever was riding
    // on it.
    piece->addChild(pe::Sprite::create());
    // The colour is random, so many rounds are needed. If a sixth colour were equally likely,
    // missing it 200 times in a row would be practically impossible.
    for (int k = 0; k < 200; ++k) {
        game->setNewCoin(piece, -1);
        ASSERT_GE(piece->getType(), 1101);
        ASSERT_LE(piece->getType(), 1105);
    }
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(picturePath(piece), GameScene::coinPicture(piece->getType()));
    // One shaped otherwise (turned, stretched in one direction, anchored at an edge) comes back
    // as a board piece.
    piece->setRotation(-90.f);
    // Width and height get different scales, so restoring only one of them would be noticed.
    piece->setScale(game->coinScale, 2.f * game->coinScale);
    piece->setAnchorPoint(pe::Vec2(0.5f, 1.f));
    game->setNewCoin(piece, -1);
    EXPECT_EQ(piece->getRotation(), 0.f);
    EXPECT_EQ(piece->getScaleX(), game->coinScale);
    EXPECT_EQ(piece->getScaleY(), game->coinScale);
    EXPECT_EQ(piece->getAnchorPoint(), pe::Vec2(0.5f, 0.5f));
    game->setNewCoin(piece, 4242);  // no picture: shows nothing rather than the old piece
    EXPECT_EQ(piece->getTexture(), nullptr);
    // Losing the texture must not shrink the piece to nothing, so that it keeps a box on its cell.
    EXPECT_GT(piece->getContentSize().width, 0.f);
}

}  // namespace
