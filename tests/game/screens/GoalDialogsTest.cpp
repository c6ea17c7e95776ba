// The level-start and start-goals dialogs: their goal rows and the level-start buttons.
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "game/board/BoardTestSupport.h"
#include "game/screens/OpenLevelDialog.h"
#include "game/screens/StartGoalsDialog.h"

namespace {

// Builds the two goal dialogs from fixture levels and checks their rows, then plays through the
// ways out of the level-start dialog: exit, start, and a start that fails. SetUp runs an empty
// scene that stands in for the map, and showOpenLevel makes the level current before it creates
// the dialog from it. The scene count tells the outcomes apart: 1 means the player is still on the
// map, 2 that a game scene lies over it.
class GoalDialogsTest : public boardtest::EngineTest {
protected:
    void SetUp() override {
        boardtest::EngineTest::SetUp();
        map = pe::Scene::create();
        pe::Director::getInstance().runWithScene(map);
        frames(1);
    }
    /// The level-start dialog of fixture level n, shown on the map and settled.
    pe::RefPtr<OpenLevelDialog> showOpenLevel(int n) {
        EXPECT_TRUE(LevelManager::getInstance()->setCurrentLevel(n));
        // The reference keeps the dialog alive after it has closed and left its parent, so the
        // tests can still ask it for its parent.
        pe::RefPtr<OpenLevelDialog> dialog =
            OpenLevelDialog::createWithLevel(LevelManager::getInstance()->currentLevel.get());
        if (dialog) dialog->show(map, 40);
        seconds(0.3);
        return dialog;
    }

    pe::Scene* map = nullptr;
};

TEST_F(GoalDialogsTest, GoalRowsAreCentredWithAPitchOf111) {
    struct Case {
        int level;
        std::vector<float> xs;
    };
    // The row is centred on x = -5.5, and goal i of n stands at -5.5 + (i - (n - 1) / 2) * 111.
    // For the first of four goals that is -5.5 - 166.5 = -172.
    const std::vector<Case> cases = {
        {boardtest::OneGoal, {-5.5f}},
        {boardtest::TwoGoals, {-61.f, 50.f}},
        {boardtest::ThreeGoals, {-116.5f, -5.5f, 105.5f}},
        {boardtest::FourGoals, {-172.f, -61.f, 50.f, 161.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        pe::RefPtr<Level> level = LevelManager::getInstance()->getLevel(c.level);
        ASSERT_TRUE(level);
        pe::RefPtr<StartGoalsDialog> goals = StartGoalsDialog::createWithLevel(level.get());
        pe::RefPtr<OpenLevelDialog> start = OpenLevelDialog::createWithLevel(level.get());
        ASSERT_TRUE(goals && start);
        // Both dialogs must lay out the same row, so one loop checks them against the same
        // positions.
        for (pe::Node* dialog : {static_cast<pe::Node*>(goals.get()), static_cast<pe::Node*>(start.get())}) {
            pe::Node* row = pe::findChildByName(dialog, "target_parent");
            ASSERT_NE(row, nullptr);
            // Stops here on a wrong count, since the loop below indexes the children by goal.
            ASSERT_EQ(row->getChildrenCount(), c.xs.size());
            for (std::size_t i = 0; i < c.xs.size(); ++i) {
                auto* node = dynamic_cast<TargetNode*>(row->getChildren()[i]);
                ASSERT_NE(node, nullptr);
                EXPECT_FLOAT_EQ(node->getPositionX(), c.xs[i]);
                EXPECT_FLOAT_EQ(node->getPositionY(), 0.f);
                EXPECT_EQ(node->kind, level->goals[i].kind);
                EXPECT_EQ(node->countLabel->getString(), std::to_string(level->goals[i].count));
            }
        }
    }
}

TEST_F(GoalDialogsTest, GoalRowReplacesWhatTheParentHeld) {
    pe::RefPtr<Level> level = LevelManager::getInstance()->getLevel(boardtest::TwoGoals);
    ASSERT_TRUE(level);
    pe::RefPtr<pe::Node> parent = pe::Node::create();
    parent->addChild(pe::Node::create());
    StartGoalsDialog::fillGoalRow(parent.get(), *level);
    StartGoalsDialog::fillGoalRow(parent.get(), *level);
    // One stray child and two fills of two goals would add up to five nodes if the old ones
    // stayed.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(GoalDialogsTest, LevelStartShowsTheNumberAndExitLeavesTheMap) {
    pe::RefPtr<OpenLevelDialog> dialog = showOpenLevel(boardtest::ThreeGoals);
    ASSERT_TRUE(dialog);
    // The title shows the level's number, which is 12 for this fixture.
    EXPECT_EQ(dynamic_cast<pe::Text*>(pe::findChildByName(dialog->root, "levelNum"))->getString(), "12");
    tapCentre(pe::findChildByName(dialog->root, "levelexitbut"));
    seconds(1.2);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(pe::Director::getInstance().getRunningScene(), map);
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 1u);
}

TEST_F(GoalDialogsTest, LevelStartPushesTheGameSceneOverTheMap) {
    pe::RefPtr<OpenLevelDialog> dialog = showOpenLevel(boardtest::TwoGoals);
    ASSERT_TRUE(dialog);
    pe::Node* start = pe::findChildByName(dialog->root, "levelstart_but");
    tapCentre(start);
    tapCentre(start);  // a second click while the dialog closes starts nothing more
    seconds(1.2);
    EXPECT_EQ(dialog->getParent(), nullptr);
    GameScene* game = gameLayerOf(pe::Director::getInstance().getRunningScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level->number, boardtest::TwoGoals);
    // The map and one game scene; a second click that counted would have pushed a third.
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 2u);
    // Popping must bring back the same map scene, which stayed alive underneath.
    pe::Director::getInstance().popScene();
    frames(2);
    EXPECT_EQ(pe::Director::getInstance().getRunningScene(), map);
}

TEST_F(GoalDialogsTest, LevelStartThatCannotShowTheLevelStaysOnTheMap) {
    pe::RefPtr<OpenLevelDialog> dialog = showOpenLevel(boardtest::TwoGoals);
    ASSERT_TRUE(dialog);
    // The heads-up display's layout has gone missing since the dialog opened.
    pe::LayoutLoader::purgeCache();
    // Changing the root takes effect because the cache was emptied first; a cached layout would
    // still be found.
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES "/board");
    tapCentre(pe::findChildByName(dialog->root, "levelstart_but"));
    seconds(1.2);
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
    // Drops what was loaded or looked up under the other root, so that later tests read the real
    // layouts again.
    pe::LayoutLoader::purgeCache();
    // The dialog has closed even though no level started, so the player is back on a usable map.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(pe::Director::getInstance().getRunningScene(), map);
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 1u);
}

}  // namespace
