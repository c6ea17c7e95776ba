// The end of a level on a real game scene over the level map: the move and score counters,
// stars and coins of a win, the success, out-of-moves and pause dialogs and every way out of a
// level (home, next, replay, continue), and the back key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../screens/ScreenTestSupport.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/screens/BoosterShopDialog.h"
#include "game/screens/GameSceneSettingsDialog.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/services/RewardDispatch.h"
#include "game/shell/AppDelegate.h"

namespace {

// Helpers shared by the suites below. The tests drive GameScene through its own methods and labels
// instead of playing moves on the board, and advance time with frames() and seconds(); dialogs and
// scene changes are looked at only after such a wait.
class LevelEndTest : public screentest::ScreenTest {
protected:
    /// The map, then the game scene of level n pushed over it, with its goals shown and gone.
    GameScene* openLevel(int n) {
        pe::Director& director = pe::Director::getInstance();
        // The map has to run first, so that it lies below the game scene and is there to return to
        // when the level is left.
        director.runWithScene(LevelMapScene::createScene());
        frames(1);
        // The current level must be set before the scene is created, because the scene takes its
        // level from the manager. A level that cannot be read returns null, so callers assert on
        // the result before using it.
        if (!LevelManager::getInstance()->setCurrentLevel(n)) return nullptr;
        pe::Scene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        director.pushScene(scene);
        // Lets the scene change and the showing of the goals finish; before that the level is not
        // ready for the tests' input.
        seconds(3.0);
        return runningGame();
    }
    /// The game layer of the running scene, or null.
    static GameScene* runningGame() { return gameLayerOf(pe::Director::getInstance().getRunningScene()); }
    static bool mapIsRunning() {
        // The instance is a layer inside its scene, so its parent is what the director runs. The
        // first test covers the time when no map exists.
        return LevelMapScene::_instance && pe::Director::getInstance().getRunningScene() == LevelMapScene::_instance->getParent();
    }
    /// The first dialog of type T on `game`, or null.
    template <class T>
    static T* dialogOn(pe::Node* game) {
        // Looks at direct children only and stops at the first match, so an older dialog still
        // attached would hide a newer one.
        for (pe::Node* child : game->getChildren())
            if (auto* dialog = dynamic_cast<T*>(child)) return dialog;
        return nullptr;
    }
    // The label is the store of the count, so writing its text is enough to change what
    // getMoveCNT() returns.
    static void setMoves(GameScene& game, int moves) { game.moveLabel->setString(std::to_string(moves)); }
    static void setScore(GameScene& game, int score) { game.scoreLabel->setString(std::to_string(score)); }
    /// Wins the level with `score` and returns the success dialog once it is in place.
    LevelSuccessDialog* win(GameScene& game, int score) {
        // The score has to be in the label before the call, as stars and coins are worked out from
        // it. Calling callComplteUI() directly skips the goals and the end-of-level bonus, so no
        // extra points change the score.
        setScore(game, score);
        game.callComplteUI(0.f);
        frames(12);
        return dialogOn<LevelSuccessDialog>(&game);
    }
};

TEST_F(LevelEndTest, CountersLiveInTheirLabels) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getMoveCNT(), game->level->moveCount);
    EXPECT_EQ(game->getScoreCNT(), 0);
    game->increaseScoreCNT(120);
    game->increaseScoreCNT(60);
    EXPECT_EQ(game->scoreLabel->getString(), "180");
    game->scoreLabel->setString("42 points");
    // Reading the count parses the label text: digits at the start count and the rest is ignored,
    // while text without a leading number gives 0.
    EXPECT_EQ(game->getScoreCNT(), 42) << "the leading number counts";
    game->scoreLabel->setString("none");
    EXPECT_EQ(game->getScoreCNT(), 0);
}

// Awards are collected and written to the label once a frame, while getScoreCNT() already includes
// them: 50 + 30 reads as 80 before the frame and stands in the label after it.
TEST_F(LevelEndTest, AwardsOfAFrameReachTheScoreLabelOnce) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    game->AddMark(nullptr, 50);
    game->AddMark(nullptr, 30);
    EXPECT_EQ(game->getScoreCNT(), 80) << "reads count the awards not written yet";
    frames(1);
    EXPECT_EQ(game->scoreLabel->getString(), "80");

    game->AddMark(nullptr, 10);
    // Setting the text directly discards the 10 points still waiting, so the score reads 7 and not
    // 17. The next award builds on the new text: 7 + 5 = 12.
    game->scoreLabel->setString("7");
    EXPECT_EQ(game->getScoreCNT(), 7) << "a later write of the label wins";
    game->AddMark(nullptr, 5);
    EXPECT_EQ(game->getScoreCNT(), 12);
    frames(1);
    EXPECT_EQ(game->scoreLabel->getString(), "12");
}

struct MoveCase {
    int before;
    int after;
    bool exhausted;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.before << " moves left"; }
};

class LevelEndMoveTest : public LevelEndTest, public ::testing::WithParamInterface<MoveCase> {};

// The flag is not set by the move that reaches 0 but by the attempt after it. From 1 the count
// goes to 0 with the flag still false; from 0 or -1 it stays as it is and the flag is set.
TEST_P(LevelEndMoveTest, TakingAMove) {
    const MoveCase c = GetParam();
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    setMoves(*game, c.before);
    game->decreaseMoveCNT();
    EXPECT_EQ(game->getMoveCNT(), c.after);
    EXPECT_EQ(game->movesExhausted, c.exhausted);
}

INSTANTIATE_TEST_SUITE_P(Counts, LevelEndMoveTest,
                         ::testing::Values(MoveCase{7, 6, false}, MoveCase{1, 0, false}, MoveCase{0, 0, true},
                                           MoveCase{-1, -1, true}));

struct NoticeCase {
    int movesBefore;
    bool bonusStarting;
    bool notice;
    friend void PrintTo(const NoticeCase& c, std::ostream* os) {
        *os << c.movesBefore << " moves left" << (c.bonusStarting ? " in the bonus" : "");
    }
};

class LevelEndNoticeTest : public LevelEndTest, public ::testing::WithParamInterface<NoticeCase> {};

// Only the step from 6 to 5 plays the notice: 7 to 6 is too early and 5 to 4 too late. With
// bonusStarting set, the same step from 6 to 5 stays silent.
TEST_P(LevelEndNoticeTest, FiveMovesNoticePlaysWhenTheMovesReachFive) {
    const NoticeCase c = GetParam();
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->moveNoticeCoin, nullptr);
    setMoves(*game, c.movesBefore);
    game->bonusStarting = c.bonusStarting;
    // The notice shows as one new child of this node. Counting the difference keeps the test
    // independent of children the node already has.
    const std::size_t effectsBefore = game->moveNoticeCoin->getChildrenCount();
    game->decreaseMoveCNT();
    EXPECT_EQ(game->moveNoticeCoin->getChildrenCount() - effectsBefore, c.notice ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Moves, LevelEndNoticeTest,
                         ::testing::Values(NoticeCase{6, false, true}, NoticeCase{5, false, false},
                                           NoticeCase{7, false, false}, NoticeCase{6, true, false}));

struct StarCase {
    int score;
    int stars;
    friend void PrintTo(const StarCase& c, std::ostream* os) { *os << "score " << c.score; }
};

class LevelEndStarTest : public LevelEndTest, public ::testing::WithParamInterface<StarCase> {};

// Compares three places that must agree: the stars saved in the profile, the saved best score, and
// the star nodes visible in the dialog.
TEST_P(LevelEndStarTest, StarsOfAWinFollowTheFinalScore) {
    const StarCase c = GetParam();
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    LevelSuccessDialog* dialog = win(*game, c.score);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(profile().getLevelStar(1), c.stars);
    EXPECT_EQ(profile().getLevelMaxScore(1), c.score);
    int shown = 0;
    for (int k = 1; k <= 3; ++k) shown += pe::findChildByName(dialog, "star" + std::to_string(k))->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, c.stars);
}

// The scores sit on either side of the two limits: 2500 is the first score with two stars and 6000
// the first with three. A win at 2499 still earns one.
INSTANTIATE_TEST_SUITE_P(Scores, LevelEndStarTest,
                         ::testing::Values(StarCase{2499, 1}, StarCase{2500, 2}, StarCase{5999, 2}, StarCase{6000, 3}));

// The steps run on one profile, so each depends on the one before. Score 100 earns the first star
// for 1 coin, 6000 adds the second and third for 6, and 3000 is worth two stars already owned and
// pays nothing.
TEST_F(LevelEndTest, CoinsPayOnlyForStarsNotEarnedBefore) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    struct Step {
        int score;
        int coins;
    };
    int gold = profile().getGold();
    for (const Step step : {Step{100, 1}, Step{6000, 6}, Step{3000, 0}}) {
        LevelSuccessDialog* dialog = win(*game, step.score);
        ASSERT_NE(dialog, nullptr);
        gold += step.coins;
        EXPECT_EQ(screens::getText(pe::findChildByName(dialog, "goldNum")), std::to_string(step.coins));
        EXPECT_EQ(profile().getGold(), gold) << "score " << step.score;
        // Needed because dialogOn() returns the first match; without the removal the next round
        // would read the coins of the old dialog.
        dialog->removeFromParent();
    }
    // The weaker last win must not lower the three stars already saved.
    EXPECT_EQ(profile().getLevelStar(1), 3);
}

TEST_F(LevelEndTest, AWinUnlocksTheNextLevelAndTellsTheHost) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    // Drops the calls made while the level was opened, so the size check below counts only what
    // the win sends.
    host->clearCalls();
    win(*game, 3000);
    EXPECT_EQ(profile().getTopLevel(), 2);
    const auto events = hostCallsOf("sendLevelLog");
    ASSERT_EQ(events.size(), 1u);
    // Winning level 1 sends {1, 1}; leaving level 2 unfinished sends {2, 2} in the test of the
    // out-of-moves dialog further down.
    EXPECT_EQ(events[0].args, (std::vector<pe::HostValue>{1, 1}));
}

struct SuccessWayCase {
    const char* name;
    const char* button;  // null: the back key
    bool toMap;
    int nextLevel;  // the level running after it when not on the map
    friend void PrintTo(const SuccessWayCase& c, std::ostream* os) { *os << c.name; }
};

class LevelEndSuccessWayTest : public LevelEndTest, public ::testing::WithParamInterface<SuccessWayCase> {};

// Plays level 2 so that the ways can be told apart by number: replay must show 2 and next must
// show 3.
TEST_P(LevelEndSuccessWayTest, SuccessDialogLeadsWhereItsButtonSays) {
    const SuccessWayCase c = GetParam();
    GameScene* game = openLevel(2);
    ASSERT_NE(game, nullptr);
    LevelSuccessDialog* dialog = win(*game, 3000);
    ASSERT_NE(dialog, nullptr);
    if (c.button) tap(pe::findChildByName(dialog, c.button));
    else releaseKey(pe::KeyCode::Back);
    seconds(1.5);
    EXPECT_EQ(mapIsRunning(), c.toMap);
    if (c.toMap) {
        // One scene left means the game scene was popped and the original map came back, not a
        // second map on top.
        EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 1u);
        // The win has just paid coins, so the label matches only if the map refreshed it on
        // return.
        EXPECT_EQ(screens::getText(LevelMapScene::_instance->coinLabel), std::to_string(profile().getGold()));
        return;
    }
    GameScene* next = runningGame();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->level->number, c.nextLevel);
    // Replay and next put the new game scene in place of the old one. Were it pushed instead, the
    // count would be 3 and grow with every level played.
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 2u) << "the map stays below";
}

INSTANTIATE_TEST_SUITE_P(Ways, LevelEndSuccessWayTest,
                         ::testing::Values(SuccessWayCase{"BackKey", nullptr, true, 0},
                                           SuccessWayCase{"Home", "complete_exit", true, 0},
                                           SuccessWayCase{"Replay", "replay", false, 2},
                                           SuccessWayCase{"Next", "upLevel", false, 3}),
                         [](const ::testing::TestParamInfo<SuccessWayCase>& info) { return std::string(info.param.name); });

struct NextCase {
    int level;
    int next;  // 0: the next level cannot be read and the player is back on the map
    friend void PrintTo(const NextCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class LevelEndNextTest : public LevelEndTest, public ::testing::WithParamInterface<NextCase> {};

// Calls work_next() without a win. Level 2000 has no successor and starts again as 2000; after the
// last playable level the next record cannot be read, so the player lands on the map.
TEST_P(LevelEndNextTest, NextLevel) {
    const NextCase c = GetParam();
    GameScene* game = openLevel(c.level);
    ASSERT_NE(game, nullptr);
    game->work_next();
    seconds(1.5);
    if (c.next == 0) {
        EXPECT_TRUE(mapIsRunning());
        return;
    }
    GameScene* next = runningGame();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->level->number, c.next);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelEndNextTest,
                         ::testing::Values(NextCase{1, 2}, NextCase{2000, 2000},
                                           NextCase{screentest::kLastPlayableLevel, 0}));

struct ContinueCase {
    const char* name;
    int moves;
    int movesAfter;
    friend void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }
};

class LevelEndContinueTest : public LevelEndTest, public ::testing::WithParamInterface<ContinueCase> {};

// The five moves depend on the count alone: 0 becomes 5, while a level stopped by an escape with 3
// moves left keeps its 3.
TEST_P(LevelEndContinueTest, ContinuingGivesFiveMovesOnlyWhenNoneAreLeft) {
    const ContinueCase c = GetParam();
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    setMoves(*game, c.moves);
    // Sets all four flags first, so that each check below proves work_more() cleared it and not
    // merely that it was false from the start.
    game->movesExhausted = game->outOfMovesShown = game->levelEnding = game->escapeHappened = true;
    game->work_more();
    EXPECT_EQ(game->getMoveCNT(), c.movesAfter);
    EXPECT_FALSE(game->movesExhausted);
    EXPECT_FALSE(game->outOfMovesShown);
    EXPECT_FALSE(game->levelEnding);
    EXPECT_FALSE(game->escapeHappened);
}

INSTANTIATE_TEST_SUITE_P(Moves, LevelEndContinueTest,
                         ::testing::Values(ContinueCase{"OutOfMoves", 0, 5}, ContinueCase{"AfterAnEscape", 3, 3}),
                         [](const ::testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.name); });

TEST_F(LevelEndTest, PayingInTheOutOfMovesDialogContinuesTheLevel) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    setMoves(*game, 0);
    // Puts the game in the state it has when it opens the dialog itself, so the test can see that
    // paying resets the flag.
    game->outOfMovesShown = true;
    game->showOutOfMovesDialog();
    frames(12);
    OutOfMovesDialog* dialog = dialogOn<OutOfMovesDialog>(game);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 40);
    tap(pe::findChildByName(dialog, "failBuy_but"));
    seconds(0.5);
    // The same pointer shows that the running level went on; a replay would have created another
    // GameScene.
    EXPECT_EQ(runningGame(), game);
    EXPECT_EQ(game->getMoveCNT(), 5);
    EXPECT_FALSE(game->outOfMovesShown);
    EXPECT_EQ(profile().getGold(), 35);
}

TEST_F(LevelEndTest, LeavingTheOutOfMovesDialogGoesHomeAndReportsTheLoss) {
    GameScene* game = openLevel(2);
    ASSERT_NE(game, nullptr);
    game->showOutOfMovesDialog();
    frames(12);
    // Cleared after the dialog has opened, so the one expected event must come from leaving it.
    host->clearCalls();
    releaseKey(pe::KeyCode::Back);
    seconds(0.5);
    EXPECT_TRUE(mapIsRunning());
    const auto events = hostCallsOf("sendLevelLog");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, (std::vector<pe::HostValue>{2, 2}));
}

TEST_F(LevelEndTest, ReplayFromTheOutOfMovesDialogStartsTheLevelAgain) {
    GameScene* game = openLevel(2);
    ASSERT_NE(game, nullptr);
    game->showOutOfMovesDialog();
    frames(12);
    tap(pe::findChildByName(dialogOn<OutOfMovesDialog>(game), "replay"));
    seconds(1.5);
    GameScene* again = runningGame();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->level->number, 2);
    // A full move count shows a fresh start and not a continued level, which would keep its old
    // count.
    EXPECT_EQ(again->getMoveCNT(), again->level->moveCount);
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 2u);
}

// The reward arrives through RewardDispatch and not through a tap. With the dialog open it gives
// the five moves and closes the dialog.
TEST_F(LevelEndTest, ContinueVideoRewardReachesTheOpenDialogAndIsDroppedOnceClosed) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    setMoves(*game, 0);
    game->outOfMovesShown = true;
    game->showOutOfMovesDialog();
    frames(12);
    RewardDispatch::reportFromHost(8002);
    seconds(0.5);
    EXPECT_EQ(game->getMoveCNT(), 5);
    EXPECT_EQ(dialogOn<OutOfMovesDialog>(game), nullptr);

    // A second report, with no dialog open, changes nothing.
    setMoves(*game, 0);
    RewardDispatch::reportFromHost(8002);
    seconds(0.5);
    EXPECT_EQ(game->getMoveCNT(), 0);
    EXPECT_EQ(runningGame(), game);
}

TEST_F(LevelEndTest, OnlyOneOutOfMovesDialogAtATime) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    game->showOutOfMovesDialog();
    game->showOutOfMovesDialog();
    frames(2);
    int dialogs = 0;
    // Counts all matches instead of using dialogOn(), which would stop at the first and miss a
    // second dialog.
    for (pe::Node* child : game->getChildren()) dialogs += dynamic_cast<OutOfMovesDialog*>(child) ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
}

struct PauseCase {
    const char* name;
    const char* button;
    bool toMap;
    bool replayed;
    friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class LevelEndPauseTest : public LevelEndTest, public ::testing::WithParamInterface<PauseCase> {};

// The way out decides what is left of the level: resume keeps its count, replay starts with the
// full one, and home shows the map.
TEST_P(LevelEndPauseTest, BackKeyPausesAndThePauseButtonsLeadOn) {
    const PauseCase c = GetParam();
    GameScene* game = openLevel(2);
    ASSERT_NE(game, nullptr);
    // A count set by hand tells resume from replay: 4 after resuming, the level's own moveCount
    // after replaying.
    setMoves(*game, 4);
    releaseKey(pe::KeyCode::Back);
    frames(12);
    GameSceneSettingsDialog* pause = dialogOn<GameSceneSettingsDialog>(game);
    ASSERT_NE(pause, nullptr);
    tap(pe::findChildByName(pause, c.button));
    seconds(1.5);
    EXPECT_EQ(mapIsRunning(), c.toMap);
    if (c.toMap) return;
    GameScene* running = runningGame();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->level->number, 2);
    EXPECT_EQ(running->getMoveCNT(), c.replayed ? running->level->moveCount : 4);
    EXPECT_EQ(dialogOn<GameSceneSettingsDialog>(running), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LevelEndPauseTest,
                         ::testing::Values(PauseCase{"Resume", "btnResume", false, false},
                                           PauseCase{"Home", "btnHome", true, false},
                                           PauseCase{"Replay", "btnReplay", false, true}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Each flag is set for one key press and cleared before the next, so either must block the pause
// on its own. The wait comes last, giving a dialog opened by any of the three presses time to
// appear.
TEST_F(LevelEndTest, BackKeyDoesNotPauseWhileTheBoardIsBusy) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    game->inputLocked = true;
    releaseKey(pe::KeyCode::Back);
    game->inputLocked = false;
    game->levelEnding = true;
    releaseKey(pe::KeyCode::Back);
    game->levelEnding = false;
    releaseKey(pe::KeyCode::Backspace);  // not the back key
    frames(12);
    EXPECT_EQ(dialogOn<GameSceneSettingsDialog>(game), nullptr);
}

TEST_F(LevelEndTest, BuyingBoostersInTheShopUpdatesTheBoosterCountsAtOnce) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    // changeGold() takes a difference, so this brings the balance to 87 whatever the profile held.
    // The purchase then leaves 0, which makes 87 the price paid.
    profile().changeGold(87 - profile().getGold());
    BoosterShopDialog* shop = BoosterShopDialog::createWithBoosterType(BoosterType::CrossBomb);
    ASSERT_NE(shop, nullptr);
    shop->show(game, 40);
    frames(12);
    tap(pe::findChildByName(shop, "btnBuy"));
    EXPECT_EQ(profile().getGold(), 0);
    // Checked straight after the tap with no frames in between, as the label must follow the
    // purchase at once. Index 1 belongs to the CrossBomb type bought here.
    EXPECT_EQ(game->boosterCountLabels[1]->getString(), "6");
}

TEST_F(LevelEndTest, AWinWhoseDialogCannotBeShownStillPaysAndReturnsToTheMap) {
    GameScene* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES "/screens/no-timeline");  // no CompleteUI
    // Without this a layout loaded earlier could come from the cache and the dialog would open
    // after all.
    pe::LayoutLoader::purgeCache();
    setScore(*game, 6000);
    game->callComplteUI(0.f);
    // Restored before time moves on, so that the return to the map finds its files again.
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
    seconds(0.5);
    // Three stars pay the same 1 + 6 = 7 coins as in the coin test, here on top of 50.
    EXPECT_EQ(profile().getGold(), 57);
    EXPECT_EQ(profile().getLevelStar(1), 3);
    EXPECT_TRUE(mapIsRunning());
}

TEST_F(LevelEndTest, FromTheLogoThroughTheMapIntoALevelAndHomeToARefreshedMap) {
    resetEngine();  // the driver installs its own view
    pe::HeadlessDriver driver;
    AppDelegate app;
    ASSERT_TRUE(driver.launch(app));
    frames(1);
    tap(pe::findChildByName(pe::Director::getInstance().getRunningScene(), "btnPlay"));
    frames(2);
    ASSERT_TRUE(mapIsRunning());
    // Kept to prove further down that the map the player returns to is this same object, updated
    // in place and not built anew.
    LevelMapScene* map = LevelMapScene::_instance;

    tap(map->segments[0]->buttons[0]->button.get());  // level 1
    seconds(1.0);
    pe::Node* start = pe::findChildByName(map, "levelstart_but");
    ASSERT_NE(start, nullptr);
    tap(start);
    seconds(3.0);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level->number, 1);

    LevelSuccessDialog* dialog = win(*game, 6000);
    ASSERT_NE(dialog, nullptr);
    tap(dialog->homeButton);
    seconds(0.5);
    ASSERT_TRUE(mapIsRunning());
    EXPECT_EQ(LevelMapScene::_instance, map);
    EXPECT_EQ(screens::getText(map->coinLabel), "57");
    // Button 0 is level 1, so index 1 is level 2. The map was built before the win, so both this
    // and the star require a refresh on return.
    EXPECT_TRUE(map->segments[0]->buttons[1]->button->isEnabled()) << "level 2 unlocked";
    EXPECT_TRUE(map->segments[0]->buttons[0]->star->isVisible());
    // Runs while driver and app still exist; both are locals and are destroyed when the test
    // returns.
    resetEngine();
}

}  // namespace
