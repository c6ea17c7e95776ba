// The coin shop: the two offers' cool-down counted on the wall clock, what each offer pays and
// when, and the video reward reaching the shop only while it is open.
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestSupport.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LevelMapScene.h"
#include "game/services/RewardDispatch.h"

namespace {

// Drives the coin shop with a controlled wall clock and controlled advertisement readiness, and
// reads the outcome from the offer buttons, the profile and the recorded host calls. Readiness is
// set with adsReady before openShop, because the shop shows each offer's state as it opens. Time
// left is worked out from the wall clock while the texts change as frames run, so a test of the
// countdown has to move both. The video reward arrives separately, through RewardDispatch.
class CoinShopDialogTest : public screentest::ScreenTest {
protected:
    CoinShopDialog* openShop() {
        if (!scene) scene = runEmptyScene();
        CoinShopDialog* shop = CoinShopDialog::create();
        // Checked before show: creating the shop is enough to register it as the current instance.
        EXPECT_EQ(CoinShopDialog::_instance, shop);
        if (shop) shop->show(scene, 40);
        frames(10);
        return shop;
    }
    // Offers are counted from 0 but the bars from 1, so offer 1 lives in ig_bar2. The button is
    // searched inside its bar because both bars use the same child names.
    static pe::Button* offerButton(CoinShopDialog* shop, int offer) {
        pe::Node* bar = pe::findChildByName(shop, "ig_bar" + std::to_string(offer + 1));
        return bar ? dynamic_cast<pe::Button*>(pe::findChildByName(bar, "btn_ads")) : nullptr;
    }
    static std::string offerText(CoinShopDialog* shop, int offer) {
        pe::Button* button = offerButton(shop, offer);
        return button ? screens::getText(pe::findChildByName(button, "lbl")) : "";
    }
    /// One second passes on the wall clock and on the frame clock.
    static void oneSecond() {
        // The wall clock moves first, so the frames that follow already see the new time when they
        // refresh the text.
        advanceClock(1);
        frames(60);
    }

    pe::Scene* scene = nullptr;
};

TEST_F(CoinShopDialogTest, OffersShowTheirCoinsAndTheAdvertisementsReadiness) {
    // The first flag is the readiness behind offer 0, the second the one behind offer 1.
    adsReady(true, false);
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(screens::getText(pe::findChildByName(pe::findChildByName(shop, "ig_bar1"), "lbl_coin")), "5");
    EXPECT_EQ(screens::getText(pe::findChildByName(pe::findChildByName(shop, "ig_bar2"), "lbl_coin")), "25");
    EXPECT_EQ(offerText(shop, 0), "Get");
    EXPECT_TRUE(offerButton(shop, 0)->isEnabled());
    EXPECT_EQ(offerText(shop, 1), "No Ads");
    EXPECT_FALSE(offerButton(shop, 1)->isEnabled());
}

TEST_F(CoinShopDialogTest, AdvertisementOfferPaysAtOnceThenCountsDownFifteenMinutes) {
    adsReady(true, true);
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Forgets the calls made while the shop opened, so that the count below covers the press
    // alone.
    host->clearCalls();
    tap(offerButton(shop, 0));
    EXPECT_EQ(profile().getGold(), 55);
    ASSERT_EQ(hostCallsOf("delayShowInterstitial").size(), 1u);
    EXPECT_EQ(hostCallsOf("delayShowInterstitial")[0].args, (std::vector<pe::HostValue>{0.f, 0}));
    EXPECT_EQ(offerText(shop, 0), "15:00");
    EXPECT_FALSE(offerButton(shop, 0)->isEnabled());

    oneSecond();
    EXPECT_EQ(offerText(shop, 0), "14:59");
    // One second has passed already. 897 more and the next oneSecond make 899 of 900, which leaves
    // 00:01.
    advanceClock(898 - 1);
    oneSecond();
    EXPECT_EQ(offerText(shop, 0), "00:01");
    EXPECT_FALSE(offerButton(shop, 0)->isEnabled());
    oneSecond();  // 900 s after the press
    EXPECT_EQ(offerText(shop, 0), "Get");
    EXPECT_TRUE(offerButton(shop, 0)->isEnabled());
    EXPECT_TRUE(offerButton(shop, 1)->isEnabled()) << "the other offer was never pressed";
}

TEST_F(CoinShopDialogTest, VideoOfferWithNoVideoReadyAtThePressStillStartsTheCountdownAndGivesNothing) {
    adsReady(false, true);
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    adsReady(false, false);  // the video went away before the press
    host->clearCalls();
    tap(offerButton(shop, 1));
    frames(2);
    EXPECT_TRUE(hostCallsOf("showRewardVideoAds").empty());
    EXPECT_EQ(profile().getGold(), 50);
    EXPECT_EQ(offerText(shop, 1), "15:00");
    // The stored time is that of the press itself, not the press plus 900 s; the wall clock has
    // not moved since the start.
    EXPECT_EQ(profile().getAdsNextAvailableTime(1), screentest::kStartTime);
}

TEST_F(CoinShopDialogTest, ReopeningDuringACountdownShowsTheTimeLeft) {
    adsReady(true, true);
    profile().setAdsClickTime(1);
    advanceClock(300);
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // 900 s less the 300 s gone by leaves 600 s.
    EXPECT_EQ(offerText(shop, 1), "10:00");
    EXPECT_FALSE(offerButton(shop, 1)->isEnabled());
    EXPECT_EQ(offerText(shop, 0), "Get");
}

TEST_F(CoinShopDialogTest, AClockSetBackNeverLocksAnOfferForMoreThanFifteenMinutes) {
    adsReady(true, true);
    profile().setAdsClickTime(0);
    advanceClock(-86400);  // the player moved the clock a day back
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Unlimited, the time left would be 900 + 86400 s; it is held at 900 s.
    EXPECT_EQ(offerText(shop, 0), "15:00");
}

TEST_F(CoinShopDialogTest, VideoRewardPaysWhileTheShopIsOpenAndIsDroppedOnceItClosed) {
    adsReady(false, true);
    LevelMapScene* map = nullptr;
    {
        pe::Scene* mapScene = LevelMapScene::createScene();
        pe::Director::getInstance().runWithScene(mapScene);
        // Makes openShop use the map, whose coin label is checked later.
        scene = mapScene;
        map = LevelMapScene::_instance;
        ASSERT_NE(map, nullptr);
    }
    CoinShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    host->clearCalls();
    tap(offerButton(shop, 1));
    ASSERT_EQ(hostCallsOf("showRewardVideoAds").size(), 1u);
    EXPECT_EQ(hostCallsOf("showRewardVideoAds")[0].args, (std::vector<pe::HostValue>{8001}));
    EXPECT_EQ(profile().getGold(), 50) << "paid when the video has been watched";

    RewardDispatch::reportFromHost(8001);
    frames(1);
    // 50 coins plus the offer's 25.
    EXPECT_EQ(profile().getGold(), 75);
    EXPECT_EQ(screens::getText(map->coinLabel), "75");

    RewardDispatch::reportFromHost(8002);  // not the shop's code
    frames(1);
    EXPECT_EQ(profile().getGold(), 75);

    shop->close(nullptr);
    seconds(0.5);
    EXPECT_EQ(CoinShopDialog::_instance, nullptr);
    RewardDispatch::reportFromHost(8001);
    frames(1);
    // A payment after closing would have made it 100.
    EXPECT_EQ(profile().getGold(), 75);
}

}  // namespace
