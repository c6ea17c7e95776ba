// The shipped level set on the screens: far levels opened from the map, the level-start dialog's
// goals for every goal kind the set uses, and the end of the set after the last level.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "ScreenTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/board/GameScene.h"
#include "game/board/TargetNode.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OpenLevelDialog.h"

namespace {

// Drives the real scenes with shipped level data: a level goes from its map button through the
// start dialog into a running game, the level files are scanned for the first level of each goal
// kind, and the last levels are won to see what the success dialog offers next. The fixture's
// finders search the live scenes and return null when nothing matches, so tests assert the result
// before using it. Time moves by hand through frames and seconds, and each wait has to cover the
// scene change or dialog movement before the next lookup.
class LevelSetScreensTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        screentest::ScreenTest::SetUp();
        LevelManager::getInstance()->setLevelFileOverride("");  // the shipped files
    }
    /// The map with `topLevel` open and the game already rated (no rating dialog over it).
    LevelMapScene* openMap(int topLevel) {
        pe::SettingsStore::getInstance().setIntegerForKey("toplevel", topLevel);
        pe::SettingsStore::getInstance().setBoolForKey("rateok", true);
        // Dropped after both settings are written, so a GameConfig instance created for the map
        // finds them already in the store.
        GameConfig::destroyInstance();
        pe::Director::getInstance().runWithScene(LevelMapScene::createScene());
        frames(1);
        return LevelMapScene::_instance;
    }
    // Derives a button's level from its position instead of reading its label: a segment whose
    // shownFirstLevel is 81 holds level 101 at index 20. Only the segments the map currently holds
    // are searched, so null means the level is not among them.
    static LevelButton* buttonFor(const LevelMapScene& map, int n) {
        for (const auto& segment : map.segments)
            for (LevelButton* button : segment->buttons)
                if (segment->shownFirstLevel + int(segment->buttons.indexOf(button)) == n) return button;
        return nullptr;
    }
    static GameScene* runningGame() { return gameLayerOf(pe::Director::getInstance().getRunningScene()); }
    template <class T>
    static T* dialogOn(pe::Node* parent) {
        for (pe::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<T*>(child)) return dialog;
        return nullptr;
    }
};

class LevelSetMapTest : public LevelSetScreensTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelSetMapTest, AFarLevelOpensFromTheMapAndStarts) {
    const int n = GetParam();
    // The tested level is also made the top level, so the map has to scroll to it by itself and
    // show it as already unlocked.
    LevelMapScene* map = openMap(n);
    ASSERT_NE(map, nullptr);
    LevelButton* button = buttonFor(*map, n);
    ASSERT_NE(button, nullptr) << "the map scrolled to the top level";
    EXPECT_TRUE(button->button->isEnabled());
    EXPECT_EQ(screens::getText(button->label.get()), std::to_string(n));
    tap(button->button.get());
    frames(1);
    OpenLevelDialog* dialog = dialogOn<OpenLevelDialog>(map);
    ASSERT_NE(dialog, nullptr);
    // Gives the dialog time to finish opening before its start button is tapped.
    seconds(1.0);
    EXPECT_EQ(screens::getText(part(dialog, "levelNum")), std::to_string(n));
    tap(part(dialog, "levelstart_but"));
    seconds(1.5);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->level, nullptr);
    EXPECT_EQ(game->level->number, n);
    // The list has one entry per grid cell, so a level 8 wide and 9 high needs 72 entries.
    EXPECT_EQ(int(game->coinList.size()), game->level->width * game->level->height);
    // Starting the level must not use up a move.
    EXPECT_EQ(game->getMoveCNT(), game->level->moveCount);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSetMapTest, ::testing::Values(101, 1000, 2000),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(LevelSetScreensTest, TheLevelStartDialogShowsEveryGoalKindOfTheSet) {
    // The first level of each goal kind, found in the shipped files (each file parsed once).
    std::map<int, int> firstLevelOf;
    // Starts at 1 and steps by the file size, so `first` is the number of the level at index 0 of
    // each file and entry i is level first + i.
    for (int first = 1; first <= LevelManager::kLastLevel; first += LevelManager::kLevelsPerFile) {
        const auto text = pe::FileUtils::getInstance().getStringFromFile(LevelManager::levelFileName(first));
        ASSERT_TRUE(text.has_value()) << LevelManager::levelFileName(first);
        const pe::JsonParseResult parsed = pe::parseJson(*text);
        ASSERT_TRUE(parsed.ok() && parsed.document.IsArray()) << LevelManager::levelFileName(first);
        for (rapidjson::SizeType i = 0; i < parsed.document.Size(); ++i) {
            pe::RefPtr<Level> level = Level::create();
            ASSERT_TRUE(level->init(first + int(i), parsed.document[i])) << "level " << first + int(i);
            // emplace leaves an existing entry alone. As levels are visited in ascending order, a
            // kind used by levels 7 and 12 stays mapped to 7.
            for (int g = 0; g < level->goalCount; ++g) firstLevelOf.emplace(level->goals[g].kind, first + int(i));
        }
    }
    pe::Scene* scene = runEmptyScene();
    for (const auto& [kind, n] : firstLevelOf) {
        SCOPED_TRACE("goal kind " + std::to_string(kind) + " of level " + std::to_string(n));
        const pe::RefPtr<Level> level = LevelManager::getInstance()->getLevel(n);
        // Created anew for each kind and before the dialog, so it covers that dialog's creation
        // and display, and a message is reported under the right goal kind.
        pe::LogCapture log;
        pe::RefPtr<OpenLevelDialog> dialog = OpenLevelDialog::createWithLevel(level.get());
        ASSERT_NE(dialog, nullptr);
        dialog->show(scene, 4);
        frames(1);
        pe::Node* row = part(dialog.get(), "target_parent");
        ASSERT_NE(row, nullptr);
        // Has to be an assertion that stops the test, because the loop below indexes the children
        // by goal number.
        ASSERT_EQ(int(row->getChildrenCount()), level->goalCount);
        for (int g = 0; g < level->goalCount; ++g) {
            // Row children are expected in the same order as the level's goals, with nothing else
            // between them.
            auto* goal = dynamic_cast<TargetNode*>(row->getChildren()[std::size_t(g)]);
            ASSERT_NE(goal, nullptr);
            EXPECT_EQ(goal->kind, level->goals[g].kind);
            ASSERT_NE(goal->target, nullptr);
            EXPECT_NE(goal->target->getTexture(), nullptr) << "goal " << goal->kind << " shows its picture";
            EXPECT_TRUE(goal->countLabel->isVisible());
            EXPECT_EQ(goal->countLabel->getString(), std::to_string(level->goals[g].count));
        }
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // Clears the shared scene for the next kind; the RefPtr keeps the dialog alive until the
        // end of this pass.
        dialog->removeFromParent();
    }
    // Every goal kind a level can have, apart from the creams the set does not use.
    for (const int kind : {1101, 1122, 1125, 1141, 1142, 1403, 1501, 1505, 1601, 1607, 1614, 1617, 1702, 1706, 1915})
        EXPECT_TRUE(firstLevelOf.count(kind)) << "the set has a level with goal kind " << kind;
}

class LevelSetEndTest : public LevelSetScreensTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelSetEndTest, WinningTheLastLevelClosesTheSetInsteadOfGoingOn) {
    const int n = GetParam();
    // False for a level below the last, so the same body also proves that an ordinary win still
    // offers the next level.
    const bool last = n == LevelManager::kLastLevel;
    pe::Director& director = pe::Director::getInstance();
    openMap(n);
    ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(n));
    // Pushed on top of the running map instead of replacing it, so the map scene stays on the
    // director's stack below the game.
    director.pushScene(GameScene::createScene());
    seconds(3.0);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    // The score is written straight into the label and the completion step is called by hand, so
    // no board has to be played.
    game->scoreLabel->setString("20000");
    game->callComplteUI(0.f);
    frames(12);
    LevelSuccessDialog* dialog = dialogOn<LevelSuccessDialog>(game);
    ASSERT_NE(dialog, nullptr);
    auto* next = part<pe::Button>(dialog, "upLevel");
    ASSERT_NE(next, nullptr);
    // The button node is present in the layout either way; on the last level it is hidden and the
    // nextButton pointer stays null.
    EXPECT_EQ(next->isVisible(), !last);
    EXPECT_EQ(dialog->nextButton != nullptr, !last);
    EXPECT_EQ(dialog->closingMessage != nullptr, last);
    if (last) {
        EXPECT_EQ(screens::getText(part(dialog, "title")), LevelSuccessDialog::kClosingTitle);
        EXPECT_EQ(screens::getText(dialog->closingMessage), LevelSuccessDialog::kClosingText);
        // The stored top level moves one past the set, to a level that has no data. The map opened
        // by Home has to cope with that value and still offer the last level.
        EXPECT_EQ(profile().getTopLevel(), LevelManager::kLastLevel + 1);
        // Home leads back to a map that stays on the last level.
        tap(dialog->homeButton);
        seconds(1.0);
        ASSERT_NE(LevelMapScene::_instance, nullptr);
        // _instance is a node inside the map's scene, so its parent is what the director runs.
        EXPECT_EQ(director.getRunningScene(), LevelMapScene::_instance->getParent());
        LevelButton* button = buttonFor(*LevelMapScene::_instance, LevelManager::kLastLevel);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->button->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSetEndTest, ::testing::Values(1999, 2000),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
