// The cascade search keeps its table between fills and counts again only the rows and columns
// that changed: through whole plays with holes, glass and grease, the kept table always agrees
// with one built from nothing.
#include "TurnTestSupport.h"
#include "game/board/TurnBot.h"

namespace {

using namespace turntest;

class CascadeTableTest : public TurnTest, public ::testing::WithParamInterface<int> {};

TEST_P(CascadeTableTest, KeptTableAgreesWithAFreshOneEveryFrame) {
    LevelManager::getInstance()->setLevelFileOverride("");
    ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(GetParam()));
    pe::Scene* scene = GameScene::createScene();
    ASSERT_NE(scene, nullptr);
    pe::Director::getInstance().runWithScene(scene);
    for (pe::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameScene*>(child)) game = layer;
    ASSERT_NE(game, nullptr);

    constexpr int kFrameLimit = 60 * 900;
    for (int frame = 0; frame < kFrameLimit && !game->completionShown && !game->outOfMovesShown; ++frame) {
        frames(1);
        // The game's own fills, then this one, bring the kept table up to date from the last frame.
        game->fillRunTables();
        const std::vector<GameScene::RunCell> kept = game->runTable;
        game->runTable.clear();
        game->fillRunTables();
        ASSERT_EQ(kept, game->runTable) << "frame " << frame;
        if (!game->isWaitingForPlayer()) continue;
        const auto [a, b] = findTurnMove(*game);
        if (a >= 0) swap(a, b);
    }
    EXPECT_GT(played(SoundManager::AlGo), 0);  // moves were made
}

// A plain 9 x 9 board, glass over a holed board, grease that spreads.
INSTANTIATE_TEST_SUITE_P(Boards, CascadeTableTest, ::testing::Values(4, 12, 18));

}  // namespace
