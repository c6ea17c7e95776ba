// The level success dialog: the numbers it shows, the coins it pays as it opens, the stars that
// light up one after the other, and the advertisement it asks for above level 4.
#include <gtest/gtest.h>

#include <ostream>

#include "ScreenTestSupport.h"
#include "engine/content/Timeline.h"
#include "game/screens/LevelSuccessDialog.h"

namespace {

// Opens the success dialog with a chosen level, score, stars and coins, then compares labels,
// gold, star timelines and host calls with the expected values. Labels, gold and the advertisement
// request are read without stepping time, which shows that they are settled during creation or
// showing; the star timelines are sampled while time is stepped by hand. openDialog keeps the
// scene in the fixture, so parts can be looked up from there as well as from the dialog.
class LevelSuccessDialogTest : public screentest::ScreenTest {
protected:
    LevelSuccessDialog* openDialog(int level, int score, int stars, int coins) {
        scene = runEmptyScene();
        LevelSuccessDialog* dialog = LevelSuccessDialog::createWithLevel(level, score, stars, coins);
        if (dialog) dialog->show(scene, 40);
        return dialog;
    }
    // Star nodes are numbered from 1, so k runs from 1 to 3.
    static pe::Timeline* starTimeline(pe::Node* dialog, int k) {
        return screens::attachedTimeline(pe::findChildByName(dialog, "star" + std::to_string(k)));
    }

    pe::Scene* scene = nullptr;
};

TEST_F(LevelSuccessDialogTest, ShowsTheResultAndPaysTheCoinsAsItOpens) {
    LevelSuccessDialog* dialog = openDialog(3, 2612, 2, 3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(screens::getText(part(dialog, "levelNum")), "3");
    EXPECT_EQ(screens::getText(part(dialog, "scoreNum")), "2612");
    EXPECT_EQ(screens::getText(part(dialog, "goldNum")), "3");
    // The profile starts with 50 coins, and the 3 won make 53 before a single frame has been
    // stepped.
    EXPECT_EQ(profile().getGold(), 53) << "paid before any button is pressed";
    EXPECT_NE(dialog->homeButton, nullptr);
    EXPECT_NE(dialog->replayButton, nullptr);
    EXPECT_NE(dialog->nextButton, nullptr);
}

TEST_F(LevelSuccessDialogTest, AReplayWithNoMoreStarsShowsNoCoinsAndPaysNothing) {
    ASSERT_NE(openDialog(3, 900, 1, 0), nullptr);
    EXPECT_EQ(screens::getText(part(scene, "goldNum")), "0");
    EXPECT_EQ(profile().getGold(), 50);
}

struct StarCase {
    int stars;
    friend void PrintTo(const StarCase& c, std::ostream* os) { *os << c.stars << " stars"; }
};

class LevelSuccessStarTest : public LevelSuccessDialogTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(LevelSuccessStarTest, WonStarsLightUpAThirdOfASecondApartAndTheOthersAreHidden) {
    const int stars = GetParam().stars;
    LevelSuccessDialog* dialog = openDialog(2, 100, stars, 0);
    ASSERT_NE(dialog, nullptr);
    for (int k = 1; k <= 3; ++k) {
        // With two stars won, star1 and star2 are visible and star3 is hidden. The hidden one must
        // still have its timeline, as checked next.
        EXPECT_EQ(pe::findChildByName(dialog, "star" + std::to_string(k))->isVisible(), k <= stars) << "star " << k;
        ASSERT_NE(starTimeline(dialog, k), nullptr);
        EXPECT_FLOAT_EQ(starTimeline(dialog, k)->getTimeSpeed(), 5.5f);
    }
    // At 0.25 s, 0.55 s and 0.85 s the next star has not started; just after its turn it has.
    for (int k = 1; k <= stars; ++k) {
        // The first pass waits 0.25 s and later ones 0.2 s, because 0.1 s of the previous pass has
        // already gone by. The playing checks therefore fall at 0.35 s, 0.65 s and 0.95 s, which
        // pins the starts 0.3 s apart with a tolerance of 0.1 s.
        seconds(k == 1 ? 0.25 : 0.2);
        EXPECT_FALSE(starTimeline(dialog, k)->isPlaying()) << "star " << k << " too early";
        seconds(0.1);
        EXPECT_TRUE(starTimeline(dialog, k)->isPlaying()) << "star " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LevelSuccessStarTest, ::testing::Values(StarCase{1}, StarCase{2}, StarCase{3}));

struct AdCase {
    int level;
    int stars;
    bool requested;
    friend void PrintTo(const AdCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.stars << " stars"; }
};

class LevelSuccessAdTest : public LevelSuccessDialogTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(LevelSuccessAdTest, AsksForAFullScreenAdvertisementAboveLevelFourAfterTheStars) {
    const AdCase c = GetParam();
    // Part of the delay is random, so five seeds check that it stays within its range.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::srand(seed);
        // Each pass creates another dialog, and the count below must cover that one alone.
        host->clearCalls();
        // The dialog is never shown here: creating it is enough to send the request.
        ASSERT_NE(LevelSuccessDialog::createWithLevel(c.level, 7000, c.stars, 0), nullptr);
        const auto requests = hostCallsOf("delayShowInterstitial");
        ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
        if (!c.requested) continue;
        const float delay = std::get<float>(requests[0].args[0]);
        // The wait grows with the stars: three give 0.5 + 0.9 = 1.4 s, so the delay must lie from
        // 1.4 up to but not including 1.7 s; one star gives 0.8 to 1.1 s.
        const float earliest = 0.5f + 0.3f * float(c.stars);
        EXPECT_GE(delay, earliest);
        EXPECT_LT(delay, earliest + 0.3f);
        EXPECT_EQ(std::get<int>(requests[0].args[1]), 0);
    }
}

// Levels 4 and 5 sit on either side of the limit. The star counts are mixed to show that they
// change the delay, not whether a request is made.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSuccessAdTest,
                         ::testing::Values(AdCase{3, 3, false}, AdCase{4, 1, false}, AdCase{5, 3, true}, AdCase{120, 1, true}));

}  // namespace
