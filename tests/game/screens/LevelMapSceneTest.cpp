// The level map on the shipped layouts: block ends and the lock cloud, the button states, the
// recycling of the segments while scrolling, level selection, the rating request on entering,
// the refresh on returning from a level and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ScreenTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/OpenLevelDialog.h"
#include "game/screens/RateDialog.h"
#include "game/screens/SettingsDialog.h"

namespace {

// Runs the level map for a chosen top level and checks its geometry, its buttons and the dialogs
// and scenes it leads to. openMap writes the top level into the settings and then builds the map,
// which reads it from there. The map has a small set of segments that it moves and renumbers as
// the view scrolls; the helpers translate between level numbers, content positions and the buttons
// currently showing them. Positions are compared in the coordinates of the scroll view's content,
// whose y grows with the level number.
class LevelMapSceneTest : public screentest::ScreenTest {
protected:
    /// Runs a new map with the profile's top level at `topLevel`.
    LevelMapScene* openMap(int topLevel = 1) {
        pe::SettingsStore::getInstance().setIntegerForKey("toplevel", topLevel);
        // Has to come between the setting and the scene: a live instance would keep the top level
        // it already holds, while a new one reads the stored value.
        GameConfig::destroyInstance();
        mapScene = LevelMapScene::createScene();
        pe::Director::getInstance().runWithScene(mapScene);
        frames(1);
        return LevelMapScene::_instance;
    }
    /// Content y of level n's button as the map computes it.
    static float levelY(const LevelMapScene& map, int n) { return map.getOffsetForLevel(n).y + map.baseHeight; }
    /// The button showing level n among the segments, or null.
    static LevelButton* buttonFor(const LevelMapScene& map, int n) {
        // Matches on shownFirstLevel, the number the buttons were last given, rather than on
        // firstLevel. The third button of a segment showing from 21 has index 2 and so level 23.
        // Levels outside the segments' present range give null.
        for (const auto& segment : map.segments)
            for (LevelButton* button : segment->buttons)
                if (segment->shownFirstLevel + int(segment->buttons.indexOf(button)) == n) return button;
        return nullptr;
    }
    /// Scrolls so that content y `d` is at the bottom of the view.
    static void scrollTo(LevelMapScene& map, float d) { map.scrollView->setContentOffset(pe::Vec2(0.f, -d)); }
    /// The part of the content the view shows: [bottom, top].
    static std::pair<float, float> viewWindow(const LevelMapScene& map) {
        // The offset moves the content, so it is negative once the map is scrolled up: an offset
        // of -500 puts content y 500 at the bottom of the view.
        const float bottom = -map.scrollView->getContentOffset().y;
        return {bottom, bottom + LevelMapScene::kViewHeight};
    }
    // Looks at direct children alone, so a dialog nested deeper or shown on another scene is not
    // counted.
    template <class T>
    static std::vector<T*> dialogsOn(pe::Node* parent) {
        std::vector<T*> found;
        for (pe::Node* child : parent->getChildren())
            if (auto* dialog = dynamic_cast<T*>(child)) found.push_back(dialog);
        return found;
    }

    pe::Scene* mapScene = nullptr;
};

TEST_F(LevelMapSceneTest, BuildsFourSegmentsOfButtonsAboveTheBottomPicture) {
    LevelMapScene* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->segments.size(), 4u);
    EXPECT_GT(map->baseHeight, 0.f);
    EXPECT_GT(map->levelsPerCycle, 0);
    // The offset is negative, a third of a cycle's height.
    EXPECT_FLOAT_EQ(map->recycleOffset, -map->cycleHeight / 3.f);
    int first = 1;
    for (const auto& segment : map->segments) {
        EXPECT_EQ(segment->firstLevel, first);
        first += segment->buttonCount();
    }
    // The running sum began at 1, so one less is the number of buttons in all segments: together
    // they hold exactly one cycle of levels.
    EXPECT_EQ(first - 1, map->levelsPerCycle);
    // Offsets grow with the level number across segments and cycles.
    for (int n = 1; n < 3 * map->levelsPerCycle; ++n)
        EXPECT_LT(map->getOffsetForLevel(n).y, map->getOffsetForLevel(n + 1).y) << "level " << n;
}

// Levels open in blocks of 20. blockEnd is the last level of the block that holds topLevel, and it
// stops at 2000; comingSoon marks the last block, whose cloud has a different picture.
struct BlockCase {
    int topLevel;
    int blockEnd;
    bool comingSoon;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << "top level " << c.topLevel; }
};

class LevelMapBlockTest : public LevelMapSceneTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(LevelMapBlockTest, LockCloudSitsAboveTheEndOfTheTopLevelsBlock) {
    const BlockCase c = GetParam();
    LevelMapScene* map = openMap(c.topLevel);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->mapLock, nullptr);
    const float lockBottom = map->mapLock->getBoundingBox().getMinY();
    const float end = levelY(*map, c.blockEnd);
    // The cloud's lower edge is meant to be 100 above the button of the block's last level, with a
    // tolerance of 1 for rounding.
    EXPECT_GE(lockBottom - end, 99.f);
    EXPECT_LE(lockBottom - end, 101.f);
    // Within the map the cloud must also start below the next block's first level, so that this
    // level is covered. After 2000 there is no next level to compare with.
    if (c.blockEnd < 2000) {
        EXPECT_LT(lockBottom, levelY(*map, c.blockEnd + 1));
    }
    // The content ends 640 above the block's last level, which limits how far the player can
    // scroll into the locked part.
    EXPECT_NEAR(map->scrollView->getInnerContainerSize().height, std::floor(end) + 640.f, 1.f);

    pe::SpriteFrame* cloud = pe::SpriteFrameCache::getInstance().getSpriteFrameByName("resources/levelMap/cloud_comingsoon.png");
    ASSERT_NE(cloud, nullptr);
    // Frames packed in one atlas share a texture, so the texture alone would not tell the two
    // clouds apart; the origin of the rectangle has to match too.
    const bool showsComingSoon = map->mapLock->getTexture() == cloud->getTexture() &&
                                 map->mapLock->getTextureRect().origin == cloud->getRect().origin;
    EXPECT_EQ(showsComingSoon, c.comingSoon);

    // The marker stands on the top level.
    const pe::Vec2 at = map->getOffsetForLevel(std::min(c.topLevel, 2000));
    EXPECT_NEAR(map->nextLevelMark->getPositionX(), at.x, 0.01f);
    // getOffsetForLevel measures y from the top of the bottom picture, so baseHeight is added to
    // reach content coordinates. The marker is 50 lower than that point.
    EXPECT_NEAR(map->nextLevelMark->getPositionY(), at.y + map->baseHeight - 50.f, 0.01f);
}

// The rows sit on the block edges: 40 still belongs to the block ending at 40 and 41 opens the one
// ending at 60. 1980 and 1981 do the same for the change of picture, and 2001, past the last
// level, is treated like 2000.
INSTANTIATE_TEST_SUITE_P(Blocks, LevelMapBlockTest,
                         ::testing::Values(BlockCase{1, 20, false}, BlockCase{40, 40, false}, BlockCase{41, 60, false},
                                           BlockCase{1980, 1980, false}, BlockCase{1981, 2000, true},
                                           BlockCase{2000, 2000, true}, BlockCase{2001, 2000, true}));

// What a button shows for one level and one profile. The fields after shown matter when shown is
// true, and dimmed when numberShown is true as well.
struct ButtonCase {
    const char* name;
    int level;
    int topLevel;
    int stars;
    bool shown;
    bool enabled;
    bool numberShown;
    int starShown;  // 0: no star
    bool dimmed;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class LevelButtonStateTest : public LevelMapSceneTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(LevelButtonStateTest, ShowsTheLevelAsTheProfileHasIt) {
    const ButtonCase c = GetParam();
    LevelMapScene* map = openMap(c.topLevel);
    ASSERT_NE(map, nullptr);
    // The stars are stored before setLevel, because that is the call that reads the profile and
    // sets up the button.
    if (c.stars > 0) profile().setLevelStar(c.level, c.stars);
    // Any button can be given any level, so the first one serves for all cases, even for levels
    // far from its segment.
    LevelButton* button = map->segments[0]->buttons[0];
    button->setLevel(c.level);

    EXPECT_EQ(button->getTemplate()->isVisible(), c.shown);
    // For a number outside 1 to 2000 the template is hidden as a whole, and the state of its parts
    // does not matter.
    if (!c.shown) return;
    EXPECT_EQ(button->button->isEnabled(), c.enabled);
    EXPECT_EQ(button->label->isVisible(), c.numberShown);
    // A locked level shows its number in the lock's grey instead.
    ASSERT_NE(button->lockedLabel, nullptr);
    // Locked follows from the two levels and needs no field of its own: the level is above the top
    // level.
    const bool locked = c.level > c.topLevel;
    EXPECT_EQ(button->lockedLabel->isVisible(), locked);
    if (locked) {
        EXPECT_EQ(screens::getText(button->lockedLabel.get()), std::to_string(c.level));
    }
    if (c.numberShown) {
        EXPECT_EQ(screens::getText(button->label.get()), std::to_string(c.level));
        EXPECT_EQ(button->getLevel(), c.level);
        // A dimmed number is one drawn with less than full opacity.
        EXPECT_EQ(button->label->getOpacity() < 255, c.dimmed);
    }
    EXPECT_EQ(button->star->isVisible(), c.starShown != 0);
    if (c.starShown != 0) {
        auto* star = dynamic_cast<pe::ImageView*>(button->star.get());
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getPicture().getName(), "resources/levelMap/star" + std::to_string(c.starShown) + ".png");
    }
}

// 0 and 2001 lie just outside the range of levels; 2001 stays hidden even when the top level has
// reached it, while 2000 is still an ordinary button. The last argument names each test, and a
// test name may hold letters, digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(
    States, LevelButtonStateTest,
    ::testing::Values(ButtonCase{"LevelZeroHidden", 0, 5, 0, false, false, false, 0, false},
                      ButtonCase{"Level2001Hidden", 2001, 2001, 0, false, false, false, 0, false},
                      ButtonCase{"LockedAboveTopLevel", 2, 1, 0, true, false, false, 0, false},
                      ButtonCase{"TopLevelWithoutStars", 1, 1, 0, true, true, true, 0, false},
                      ButtonCase{"TwoStars", 2, 3, 2, true, true, true, 2, false},
                      ButtonCase{"ThreeStars", 3, 3, 3, true, true, true, 3, false},
                      ButtonCase{"Level2000", 2000, 2000, 1, true, true, true, 1, false}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(LevelMapSceneTest, StartsWithLevelOneOpenAndTheRestLocked) {
    LevelMapScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    const BgSegment& lowest = *map->segments[0];
    // Without a second button the loop below would check nothing and still pass.
    ASSERT_GE(lowest.buttonCount(), 2);
    EXPECT_TRUE(lowest.buttons[0]->button->isEnabled());
    EXPECT_EQ(screens::getText(lowest.buttons[0]->label.get()), "1");
    // The lowest segment starts at level 1, so the button at index k shows level k + 1.
    for (int k = 1; k < lowest.buttonCount(); ++k) {
        EXPECT_FALSE(lowest.buttons[std::size_t(k)]->button->isEnabled()) << "level " << k + 1;
        EXPECT_FALSE(lowest.buttons[std::size_t(k)]->label->isVisible()) << "level " << k + 1;
    }
}

TEST_F(LevelMapSceneTest, RecyclingKeepsTheViewCoveredAndTheNumbersInPlaceBothWays) {
    // With top level 2000 every level passed on the way is open, so its number is in the normal
    // label, and the content is high enough to scroll to level 300.
    LevelMapScene* map = openMap(2000);
    ASSERT_NE(map, nullptr);
    // From the bottom to level 300 and back, a third of a screen at a time.
    scrollTo(*map, 0.f);
    const float far = levelY(*map, 300);
    std::vector<float> stops;
    for (float d = 0.f; d < far; d += 427.f) stops.push_back(d);
    // The way down starts at far itself, which the way up stops short of, and then visits stops
    // that differ from those of the way up.
    for (float d = far; d > 0.f; d -= 427.f) stops.push_back(d);
    stops.push_back(0.f);

    for (const float d : stops) {
        scrollTo(*map, d);
        const auto [bottom, top] = viewWindow(*map);
        SCOPED_TRACE("view bottom " + std::to_string(bottom));
        // Segments are stacked without gaps, numbered one after the other.
        for (std::size_t i = 1; i < map->segments.size(); ++i) {
            const BgSegment& below = *map->segments[i - 1];
            const BgSegment& above = *map->segments[i];
            // The upper edge of one segment is the lower edge of the next, in the order of the
            // list. Recycling therefore has to keep the list sorted from bottom to top and not
            // just move the nodes.
            EXPECT_NEAR(above.node->getBoundingBox().getMinY(), below.node->getBoundingBox().getMaxY(), 0.01f);
            EXPECT_EQ(above.firstLevel, below.firstLevel + below.buttonCount());
        }
        const BgSegment& lowest = *map->segments.front();
        const BgSegment& highest = *map->segments.back();
        EXPECT_GE(lowest.firstLevel, 1);
        // What the view shows is covered by seg0 or a segment.
        const float coveredFrom = lowest.firstLevel == 1 ? 0.f : lowest.node->getBoundingBox().getMinY();
        // Below level 1 the bottom picture fills the content down to 0. Anywhere else the lowest
        // segment itself has to reach the lower edge of the view.
        EXPECT_LE(coveredFrom, bottom);
        EXPECT_GE(highest.node->getBoundingBox().getMaxY(), top);
        // Every button stands where its level's offset says and shows that level.
        for (const auto& segment : map->segments) {
            // firstLevel changes when a segment moves and shownFirstLevel when its buttons are
            // renumbered; a difference would mean old numbers at a new place.
            EXPECT_EQ(segment->shownFirstLevel, segment->firstLevel);
            for (std::size_t k = 0; k < segment->buttons.size(); ++k) {
                const int n = segment->firstLevel + int(k);
                pe::Node* templateNode = segment->buttons[k]->getTemplate();
                const pe::Vec2 world = templateNode->getParent()->convertToWorldSpace(templateNode->getPosition());
                // The template's position is relative to its own parent inside the segment, so it
                // goes through world coordinates to reach those of the content, where levelY is
                // measured.
                const pe::Vec2 content = map->scrollView->getInnerContainer()->convertToNodeSpace(world);
                EXPECT_NEAR(content.y, levelY(*map, n), 0.5f) << "level " << n;
                EXPECT_EQ(screens::getText(segment->buttons[k]->label.get()), std::to_string(n));
            }
        }
    }
    // Back at the bottom the lowest segment starts at level 1, right above seg0.
    EXPECT_EQ(map->segments.front()->firstLevel, 1);
    EXPECT_NEAR(map->segments.front()->node->getBoundingBox().getMinY(), map->baseHeight, 0.01f);
}

TEST_F(LevelMapSceneTest, ScrollingDownAtTheBottomNeverMovesASegmentBelowLevelOne) {
    LevelMapScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    const float lowestBottom = map->segments.front()->node->getBoundingBox().getMinY();
    // Repeated, because a segment moved by mistake on each drag would end up further off every
    // time.
    for (int i = 0; i < 5; ++i) {
        // A positive offset shows content below 0, where there is no lower cycle to move a segment
        // to.
        map->scrollView->setContentOffset(pe::Vec2(0.f, 200.f));  // dragged past the bottom
        scrollTo(*map, 0.f);
    }
    EXPECT_EQ(map->segments.front()->firstLevel, 1);
    EXPECT_FLOAT_EQ(map->segments.front()->node->getBoundingBox().getMinY(), lowestBottom);
    EXPECT_LE(map->scrollView->getContentOffset().y, 0.f);
}

TEST_F(LevelMapSceneTest, GoingToAFarLevelMovesTheSegmentsThereWholeCyclesAtATime) {
    LevelMapScene* map = openMap(1401);
    ASSERT_NE(map, nullptr);
    // On a new map the segments cover one cycle from level 1, so a button for 1401 exists only if
    // they were moved up to it on entering.
    LevelButton* button = buttonFor(*map, 1401);
    ASSERT_NE(button, nullptr) << "a segment shows the top level";
    EXPECT_TRUE(button->button->isEnabled());
    const auto [bottom, top] = viewWindow(*map);
    // The map opens scrolled so that the top level stands at a fixed height above the lower edge
    // of the view.
    EXPECT_NEAR(levelY(*map, 1401) - bottom, LevelMapScene::kLevelScreenY, 0.5f);
    EXPECT_LT(levelY(*map, 1401), top);
}

TEST_F(LevelMapSceneTest, ChoosingALevelMakesItCurrentAndOpensTheLevelStartDialog) {
    LevelMapScene* map = openMap(2);
    ASSERT_NE(map, nullptr);
    LevelButton* level2 = buttonFor(*map, 2);
    ASSERT_NE(level2, nullptr);
    tap(level2->button.get());
    frames(1);
    // Choosing a level loads it first, and the dialog is then made for the current level; the test
    // checks them in that order.
    ASSERT_NE(LevelManager::getInstance()->currentLevel, nullptr);
    EXPECT_EQ(LevelManager::getInstance()->currentLevel->number, 2);
    const auto dialogs = dialogsOn<OpenLevelDialog>(map);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getLocalZOrder(), 4);
    seconds(1.0);  // drops in, bounces and settles at its place
    EXPECT_NEAR(dialogs[0]->getPositionY(), 0.f, 0.01f);
}

TEST_F(LevelMapSceneTest, ALevelThatCannotBeReadOpensNothingAndIsShownUnavailableFromThen) {
    // The top level is one above the unreadable level, so that level is open and its button is not
    // disabled by the lock.
    LevelMapScene* map = openMap(screentest::kFirstMissingLevel + 1);
    ASSERT_NE(map, nullptr);
    LevelButton* broken = buttonFor(*map, screentest::kFirstMissingLevel);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->button->isEnabled()) << "its file is there";
    tap(broken->button.get());
    frames(2);
    EXPECT_TRUE(dialogsOn<OpenLevelDialog>(map).empty());
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 1u);
    // The failed read is remembered. The button turns off and its number stays visible but dimmed,
    // which sets it apart from a locked level.
    EXPECT_FALSE(broken->button->isEnabled());
    EXPECT_TRUE(broken->label->isVisible());
    EXPECT_LT(broken->label->getOpacity(), 255);
    EXPECT_FALSE(map->isLevelAvailable(screentest::kFirstMissingLevel));
    // The failure marks that one level; the last playable one stays available.
    EXPECT_TRUE(map->isLevelAvailable(screentest::kLastPlayableLevel));
}

TEST_F(LevelMapSceneTest, ALevelWhoseFileIsNotShippedIsShownUnavailable) {
    // Shipped files of levels 1 to 100 only: the real content, with a data folder of its own.
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("pebbleton-map-test-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "data");
    // The large folders are linked rather than copied. data is a real folder, so it can hold the
    // single level file put there next.
    for (const char* folder : {"ui", "resources", "resouces", "fonts", "sound", "candy", "anieff"})
        fs::create_directory_symlink(fs::path(PEBBLETON_TEST_ASSETS) / folder, root / folder);
    fs::copy_file(screentest::kFixtureLevels, root / "data" / "level-1-100.json");
    pe::FileUtils::getInstance().setAssetRoot(root.string());
    LevelManager::getInstance()->setLevelFileOverride("");

    // Levels 101 to 103 are open for this profile, so a disabled button for 101 can only come from
    // the file that is not there.
    LevelMapScene* map = openMap(103);
    ASSERT_NE(map, nullptr);
    LevelButton* button = map->segments[0]->buttons[0];
    button->setLevel(101);
    EXPECT_FALSE(button->button->isEnabled());
    EXPECT_EQ(screens::getText(button->label.get()), "101");
    EXPECT_LT(button->label->getOpacity(), 255);
    // The same button must recover fully when it is given a level that exists: enabled, and back
    // at full opacity. Recycling reuses buttons in this way.
    button->setLevel(100);
    EXPECT_TRUE(button->button->isEnabled());
    EXPECT_EQ(button->label->getOpacity(), 255);

    // The engine is reset and the asset root put back before the folder is deleted, so nothing
    // goes on using paths inside it.
    resetEngine();
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
    fs::remove_all(root);
}

// One profile as it enters the map, and whether the rating request should appear.
struct RatingCase {
    const char* name;
    int topLevel;
    int daysSinceRequest;  // -1: never requested
    bool rated;
    bool shown;
    friend void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }
};

class LevelMapRatingTest : public LevelMapSceneTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(LevelMapRatingTest, RatingRequestOnEntering) {
    const RatingCase c = GetParam();
    if (c.daysSinceRequest >= 0) {
        // Makes the request look old: the clock goes back by the given days, the request is
        // recorded, and the clock returns to where it was. For 6 days that is 518400 s each way.
        advanceClock(-std::int64_t(c.daysSinceRequest) * 86400);
        profile().setRateAbsDays();
        advanceClock(std::int64_t(c.daysSinceRequest) * 86400);
    }
    // Both records are made before openMap, which discards the profile object, so they count only
    // because they are kept in the settings.
    if (c.rated) profile().clickRateOk();
    LevelMapScene* map = openMap(c.topLevel);
    ASSERT_NE(map, nullptr);
    frames(2);
    EXPECT_EQ(dialogsOn<RateDialog>(map).size(), c.shown ? 1u : 0u);
    if (c.shown) {
        // The value counts the days since the request, so 0 means the one just shown was recorded.
        EXPECT_EQ(profile().getLastRateAbsDays(), 0) << "the request time is stored";
    }
}

// Pairs around each limit: level 20 is too early and 21 is enough, 6 days are too few and 7 are
// enough. Having rated rules the request out whatever the level.
INSTANTIATE_TEST_SUITE_P(
    Rule, LevelMapRatingTest,
    ::testing::Values(RatingCase{"NeverAskedFromLevel21", 21, -1, false, true},
                      RatingCase{"NotBeforeLevel21", 20, -1, false, false},
                      RatingCase{"NotWithinSixDays", 30, 6, false, false},
                      RatingCase{"AgainAfterSevenDays", 30, 7, false, true},
                      RatingCase{"NeverOnceRated", 30, -1, true, false}),
    [](const ::testing::TestParamInfo<RatingCase>& info) { return std::string(info.param.name); });

TEST_F(LevelMapSceneTest, RatingRequestIsNotRepeatedTheNextDay) {
    LevelMapScene* map = openMap(21);
    ASSERT_EQ(dialogsOn<RateDialog>(map).size(), 1u);
    advanceClock(86400);
    // The first map is replaced here, so the pointer is taken anew. One day is less than the seven
    // that must pass.
    map = openMap(21);
    EXPECT_TRUE(dialogsOn<RateDialog>(map).empty());
}

TEST_F(LevelMapSceneTest, EnteringPlaysTheMenuTuneHidesTheBannerAndAsksForThePopWindowLater) {
    openMap(1);
    EXPECT_EQ(audio->currentMusic(), "sound/MenuMusic.mp3");
    EXPECT_EQ(hostCallsOf("hideBanner").size(), 1u);
    // The pop window is not requested in the frame of entering but a moment later; 0.35 s is
    // enough for it.
    EXPECT_TRUE(hostCallsOf("showPopWindow").empty());
    seconds(0.35);
    EXPECT_EQ(hostCallsOf("showPopWindow").size(), 1u);
}

TEST_F(LevelMapSceneTest, ReturningFromALevelRefreshesNumbersStarsCoinsAndScroll) {
    LevelMapScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    // A level above the map; meanwhile level 1 is won with two stars and the coins change.
    pe::Director::getInstance().pushScene(pe::Scene::create());
    frames(2);
    // Level 1 is passed with a score of 3000 and two stars, which also raises the top level to 2.
    // The map is covered at this point and must pick this up on its return.
    profile().onLevelPass(1, 3000, 2);
    profile().changeGold(7);
    map->updateCoin();  // what leaving a level for the map does
    pe::Director::getInstance().popScene();
    frames(2);

    LevelButton* level1 = buttonFor(*map, 1);
    LevelButton* level2 = buttonFor(*map, 2);
    ASSERT_NE(level1, nullptr);
    ASSERT_NE(level2, nullptr);
    ASSERT_TRUE(level1->star->isVisible());
    EXPECT_EQ(dynamic_cast<pe::ImageView*>(level1->star.get())->getPicture().getName(), "resources/levelMap/star2.png");
    EXPECT_TRUE(level2->button->isEnabled());
    EXPECT_EQ(screens::getText(level2->label.get()), "2");
    // The starting 50 coins plus 7.
    EXPECT_EQ(screens::getText(map->coinLabel), "57");
    const pe::Vec2 at = map->getOffsetForLevel(2);
    // The marker has moved on from level 1 to the new top level.
    EXPECT_NEAR(map->nextLevelMark->getPositionY(), at.y + map->baseHeight - 50.f, 0.01f);
}

TEST_F(LevelMapSceneTest, BackKeyLeavesForTheLogo) {
    openMap(1);
    // Backspace is a different key code from Back and must leave the map running.
    releaseKey(pe::KeyCode::Backspace);  // not the back key
    frames(2);
    EXPECT_EQ(pe::Director::getInstance().getRunningScene(), mapScene);
    releaseKey(pe::KeyCode::Back);
    frames(2);
    pe::Scene* running = pe::Director::getInstance().getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getName(), "LogoScene");
    EXPECT_EQ(LevelMapScene::_instance, nullptr) << "the map is gone";
}

TEST_F(LevelMapSceneTest, AMapWithoutItsLayoutsLogsStillRunsAndCanBeLeft) {
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES "/screens/no-timeline");
    // Layouts loaded by earlier tests would otherwise still come from the cache, and the map would
    // be built as usual.
    pe::LayoutLoader::purgeCache();
    // Set up before the map is created, since the message appears while it is being built.
    pe::LogCapture log;
    LevelMapScene* map = openMap(30);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.contains("ui/LevelSelectScene.csb"));
    EXPECT_TRUE(map->segments.empty());
    // These calls normally reach segments, buttons and labels that were not created here; each of
    // them has to get through with an empty list of segments.
    map->refresh(true);
    map->scrollView->setContentOffset(pe::Vec2(0.f, -500.f));
    profile().changeGold(5);
    map->updateCoin();
    releaseKey(pe::KeyCode::Back);
    frames(2);
    EXPECT_EQ(pe::Director::getInstance().getRunningScene()->getName(), "LogoScene");
}

TEST_F(LevelMapSceneTest, CoinButtonAndSettingsButtonOpenTheirDialogsOnTheMap) {
    LevelMapScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(screens::getText(map->coinLabel), "50");
    pe::Node* buy = pe::findChildByName(map, "btn_buy");
    pe::Node* settings = pe::findChildByName(map, "level_setting");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(settings, nullptr);
    tap(settings);
    frames(1);
    const auto settingsDialogs = dialogsOn<SettingsDialog>(map);
    ASSERT_EQ(settingsDialogs.size(), 1u);
    EXPECT_EQ(settingsDialogs[0]->getLocalZOrder(), 4);
    // With a dialog open the back key belongs to the dialog. Had the map handled it as well, the
    // logo scene would be running below.
    releaseKey(pe::KeyCode::Back);  // closes the dialog, not the map
    seconds(0.5);
    EXPECT_TRUE(dialogsOn<SettingsDialog>(map).empty());
    EXPECT_EQ(pe::Director::getInstance().getRunningScene(), mapScene);

    tap(buy);
    frames(1);
    ASSERT_NE(CoinShopDialog::_instance, nullptr);
    EXPECT_EQ(CoinShopDialog::_instance->getParent(), map);
    // The coin shop is placed at the same z-order as the settings and level-start dialogs.
    EXPECT_EQ(CoinShopDialog::_instance->getLocalZOrder(), 4);
}

}  // namespace
