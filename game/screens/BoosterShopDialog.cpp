/*
 * Sells a pack of one booster type for gold. Init checks the type, loads the layout, fills in the
 * texts and wires the buttons; buy then either takes the price and adds the pack to the profile or
 * turns to the coin shop. After a purchase the gold label here is refreshed, and the level map and
 * the game scene, where present, are told to update.
 */
#include "game/screens/BoosterShopDialog.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/screens/BoosterInfo.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/LevelMapScene.h"

namespace {

constexpr const char* kLayout = "ui/BoosterShop.csb";

/// The game scene the shop was opened over: its parent, or a game scene beside it in the scene.
GameScene* owningGameScene(pe::Node* parent) {
    // The walk starts at the parent itself and goes up; only then are the parent's direct children
    // searched, not deeper ones.
    for (pe::Node* node = parent; node; node = node->getParent())
        if (auto* scene = dynamic_cast<GameScene*>(node)) return scene;
    if (!parent) return nullptr;
    for (pe::Node* child : parent->getChildren())
        if (auto* scene = dynamic_cast<GameScene*>(child)) return scene;
    return nullptr;
}

}  // namespace

BoosterShopDialog* BoosterShopDialog::_instance = nullptr;

BoosterShopDialog* BoosterShopDialog::createWithBoosterType(BoosterType type) {
    auto* shop = new BoosterShopDialog();
    if (!shop->initWithBoosterType(type)) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    // Set only after a successful init, so a failed attempt leaves the pointer to an earlier shop
    // as it was.
    _instance = shop;
    return shop;
}

BoosterShopDialog::~BoosterShopDialog() {
    // A newer shop may have taken the pointer over; then it must stay.
    if (_instance == this) _instance = nullptr;
}

bool BoosterShopDialog::initWithBoosterType(BoosterType type) {
    // Must come before the type is used as an index into the description and price tables.
    if (!booster_info::isValid(type)) {
        pe::logAt(pe::LogLevel::Warning, "booster shop: unknown booster type %d; not opened", static_cast<int>(type));
        return false;
    }
    boosterType = type;
    pe::Node* root = screens::loadDialogLayout(*this, false, kLayout);
    if (!root) return false;

    if (auto* description = screens::findPart<pe::Text>(root, "lblDescription", kLayout)) {
        description->ignoreContentAdaptWithSize(false);
        description->setContentSize(pe::Size(550.f, 160.f));
        description->setString(booster_info::description(type));
    }
    screens::showPicture(screens::findPart(root, "ig_booster", kLayout), booster_info::picture(type));
    coinLabel = screens::findPart(root, "lblCoin", kLayout);

    auto* buyButton = screens::findPart<pe::Button>(root, "btnBuy", kLayout);
    if (buyButton) {
        screens::setText(screens::findPart(buyButton, "lbl_price", kLayout),
                         screens::decimal(mBoosterPrices[std::size_t(type)]));
        screens::onClick(buyButton, [this] { buy(); });
    }
    screens::onClick(screens::findPart<pe::Button>(root, "btnClose", kLayout), [this] { close(nullptr); });
    updateCoin();
    return true;
}

void BoosterShopDialog::updateCoin() { screens::setText(coinLabel, screens::decimal(GameConfig::getInstance()->getGold())); }

void BoosterShopDialog::buy() {
    GameConfig* profile = GameConfig::getInstance();
    const int price = mBoosterPrices[std::size_t(boosterType)];
    // Gold equal to the price is enough: 100 - 100 is 0, which is not below 0.
    if (profile->getGold() - price < 0) {
        // Nothing is bought on this path and no purchase is queued, so the player has to press the
        // button again after the coin shop.
        if (CoinShopDialog* coinShop = CoinShopDialog::create()) coinShop->show(getParent(), 40);
        return;
    }
    profile->changeGold(-price);
    profile->changeBoosterTotal(boosterType, kPackSize);
    updateCoin();
    if (LevelMapScene::_instance) LevelMapScene::_instance->updateCoin();
    if (GameScene* scene = owningGameScene(getParent())) scene->setActNumfromData();
}
