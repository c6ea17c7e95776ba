// The booster shop: a pack of three for the booster's price, the coin shop instead when the
// balance is short, the texts of each booster, and unknown boosters.
#include <gtest/gtest.h>

#include <ostream>

#include "ScreenTestSupport.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/screens/BoosterShopDialog.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LevelMapScene.h"

namespace {

// Buys boosters through the shop dialog and checks the profile, the price and coin labels and the
// two shop instances afterwards. A test opens the shop with openShop, taps btnBuy and reads the
// results back from the profile and the labels. The scene member decides where the shop is shown:
// it is filled with an empty scene on first use, unless the test has already put a running map
// there. The parameterised cases set the balance before opening, so the shop is built with it.
class BoosterShopDialogTest : public screentest::ScreenTest {
protected:
    BoosterShopDialog* openShop(BoosterType type) {
        if (!scene) scene = runEmptyScene();
        BoosterShopDialog* shop = BoosterShopDialog::createWithBoosterType(type);
        if (shop) shop->show(scene, 40);
        frames(10);
        return shop;
    }
    // changeGold takes a difference, not a total, so the target is turned into one: from 50 coins
    // to 87 it adds 37, and a target below the balance gives a negative change.
    void setGold(int gold) { profile().changeGold(gold - profile().getGold()); }

    pe::Scene* scene = nullptr;
};

struct PurchaseCase {
    BoosterType type;
    int gold;
    bool bought;
    friend void PrintTo(const PurchaseCase& c, std::ostream* os) {
        *os << "booster " << static_cast<int>(c.type) << " with " << c.gold << " coins";
    }
};

class BoosterShopPurchaseTest : public BoosterShopDialogTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(BoosterShopPurchaseTest, BuysAPackOfThreeOnlyWhenTheBalanceCoversThePrice) {
    const PurchaseCase c = GetParam();
    setGold(c.gold);
    // The price comes from the shop's own table, but the balances in the cases are plain numbers
    // chosen around it. A changed price needs its cases checked again.
    const int price = BoosterShopDialog::mBoosterPrices[std::size_t(c.type)];
    BoosterShopDialog* shop = openShop(c.type);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(BoosterShopDialog::_instance, shop);
    EXPECT_EQ(screens::getText(part(shop, "lbl_price")), std::to_string(price));
    tap(part(shop, "btnBuy"));
    frames(10);
    const int stock = GameConfig::kDefaultBoosterStock + (c.bought ? 3 : 0);
    EXPECT_EQ(profile().getBoosterTotal(c.type), stock);
    // A refused purchase must leave the balance untouched, just as it leaves the stock at its
    // default.
    EXPECT_EQ(profile().getGold(), c.bought ? c.gold - price : c.gold);
    EXPECT_EQ(screens::getText(part(shop, "lblCoin")), std::to_string(profile().getGold()));
    EXPECT_EQ(shop->getParent(), scene) << "the shop stays open";
    if (c.bought) {
        EXPECT_EQ(CoinShopDialog::_instance, nullptr);
    } else {
        ASSERT_NE(CoinShopDialog::_instance, nullptr);
        EXPECT_EQ(CoinShopDialog::_instance->getParent(), scene) << "opened beside the booster shop";
    }
}

// 87 and 86 stand on either side of the CrossBomb price: 87 buys the pack and 86 is one coin
// short.
INSTANTIATE_TEST_SUITE_P(Prices, BoosterShopPurchaseTest,
                         ::testing::Values(PurchaseCase{BoosterType::CrossBomb, 87, true},
                                           PurchaseCase{BoosterType::CrossBomb, 86, false},
                                           PurchaseCase{BoosterType::Hammer, 39, true},
                                           PurchaseCase{BoosterType::RainbowBomb, 113, false},
                                           PurchaseCase{BoosterType::RainbowBomb, 200, true}));

TEST_F(BoosterShopDialogTest, ShowsTheBoostersPictureAndDescription) {
    BoosterShopDialog* shop = openShop(BoosterType::RainbowBomb);
    ASSERT_NE(shop, nullptr);
    auto* description = part<pe::Text>(shop, "lblDescription");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getString(), "The Rainbow Bomb will remove all the same color blocks you choose.");
    EXPECT_EQ(description->getContentSize(), pe::Size(550.f, 160.f));
    auto* picture = part<pe::ImageView>(shop, "ig_booster");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPicture().getName(), "resources/booster/buyburstp_3.png");
}

TEST_F(BoosterShopDialogTest, APurchaseRefreshesTheMapsCoins) {
    pe::Director::getInstance().runWithScene(LevelMapScene::createScene());
    frames(1);
    // With scene already set, openShop shows the shop on the map instead of replacing it with an
    // empty scene.
    scene = pe::Director::getInstance().getRunningScene();
    BoosterShopDialog* shop = openShop(BoosterType::Hammer);
    ASSERT_NE(shop, nullptr);
    tap(part(shop, "btnBuy"));
    ASSERT_NE(LevelMapScene::_instance, nullptr);
    // The starting 50 coins less the Hammer's price of 39.
    EXPECT_EQ(screens::getText(LevelMapScene::_instance->coinLabel), "11");
}

TEST_F(BoosterShopDialogTest, UnknownBoosterOpensNoShop) {
    EXPECT_EQ(BoosterShopDialog::createWithBoosterType(static_cast<BoosterType>(3)), nullptr);
    EXPECT_EQ(BoosterShopDialog::createWithBoosterType(static_cast<BoosterType>(-1)), nullptr);
    // A refused creation must not leave a shop registered.
    EXPECT_EQ(BoosterShopDialog::_instance, nullptr);
}

}  // namespace
