/*
 * Runs the two advertisement offers, from filling their bars to crediting the coins. A press
 * stores its time in the profile, and a one-second timer turns that time into either a countdown
 * or a ready state. Offer 0 pays inside the press itself, while offer 1 pays through a handler
 * that init() registers under kRewardCoinShopVideo. Both end in updateGold(), which refreshes
 * whichever coin displays are open.
 */
#include "game/screens/CoinShopDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/ui/Button.h"
#include "game/screens/BoosterShopDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/LevelMapScene.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {
constexpr const char* kLayout = "ui/CoinShop.csb";
constexpr const char* kUpdateKey = "updateAdsTime";
}  // namespace

CoinShopDialog* CoinShopDialog::_instance = nullptr;

// _instance is set only after init() succeeds, so a shop that fails to load is deleted without
// ever having been published.
CoinShopDialog* CoinShopDialog::create() {
    auto* shop = new CoinShopDialog();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    _instance = shop;
    return shop;
}

// A newer shop may already have taken over _instance, so it is cleared only by the shop still
// registered there.
CoinShopDialog::~CoinShopDialog() {
    if (_instance == this) _instance = nullptr;
}

bool CoinShopDialog::init() {
    pe::Node* root = screens::loadDialogLayout(*this, true, kLayout);
    if (!root) return false;

    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { close(nullptr); });

    GameConfig* profile = GameConfig::getInstance();
    for (int i = 0; i < kOfferCount; ++i) {
        const std::string barName = "ig_bar" + std::to_string(i + 1);
        pe::Node* bar = screens::findPart(root, barName, kLayout);
        // A missing bar leaves its Offer with a null button, which showOfferState() skips on every
        // later tick.
        if (!bar) continue;
        screens::setText(screens::findPart(bar, "lbl_coin", kLayout), screens::decimal(nCoinCount[std::size_t(i)]));
        Offer& offer = offers_[std::size_t(i)];
        offer.button = screens::findPart<pe::Button>(bar, "btn_ads", kLayout);
        if (offer.button) offer.timeLabel = screens::findPart(offer.button, "lbl", kLayout);
        offer.lastUse = profile->getAdsNextAvailableTime(i);
        screens::onClick(offer.button, [this, i] { onOfferPressed(i); });
        showOfferState(i);
    }
    schedule([this](float dt) { updateAdsTime(dt); }, 1.0f, kUpdateKey);
    reward_ = RewardDispatch::registerHandler(kRewardCoinShopVideo, [] { rewardedVideoFinish(); });
    return true;
}

// A press 100 seconds ago gives 900 - 100 = 800. From 900 seconds on the difference is zero or
// negative and clamps to 0.
int CoinShopDialog::remainingSeconds(int offer) const {
    const std::int64_t since = GameConfig::now() - offers_[std::size_t(offer)].lastUse;
    return static_cast<int>(std::clamp<std::int64_t>(kCoolDownSeconds - since, 0, kCoolDownSeconds));
}

// 800 seconds becomes 13:20, as 800 / 60 is 13 and 800 % 60 is 20.
std::string CoinShopDialog::formatCountdown(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void CoinShopDialog::showOfferState(int offer) {
    const Offer& o = offers_[std::size_t(offer)];
    if (!o.button) return;
    const int remaining = remainingSeconds(offer);
    if (remaining > 0) {
        screens::setText(o.timeLabel, formatCountdown(remaining));
        o.button->setEnabled(false);
    } else {
        checkButtonState(o.button, offer);
    }
}

void CoinShopDialog::checkButtonState(pe::Button* button, int offer) {
    if (!button || offer < 0 || offer >= kOfferCount) return;
    const bool ready = offer == 0 ? HostBridge::hasInterstitialAd() : HostBridge::hasRewardVideoAds();
    const Offer& o = offers_[std::size_t(offer)];
    // The cached label belongs to the offer's own button; for another button the label is looked
    // up inside it.
    pe::Node* label = button == o.button ? o.timeLabel : screens::findPart(button, "lbl", kLayout);
    screens::setText(label, ready ? "Get" : "No Ads");
    button->setEnabled(ready);
}

void CoinShopDialog::updateAdsTime(float) {
    for (int i = 0; i < kOfferCount; ++i) showOfferState(i);
}

void CoinShopDialog::onOfferPressed(int offer) {
    Offer& o = offers_[std::size_t(offer)];
    if (o.button) o.button->setEnabled(false);
    GameConfig* profile = GameConfig::getInstance();
    // The press is stored before the advertisement is requested and read back into lastUse, so
    // showOfferState() can show the countdown at once.
    profile->setAdsClickTime(offer);
    o.lastUse = profile->getAdsNextAvailableTime(offer);
    showOfferState(offer);

    if (offer == 1) {
        // No coins are added here; they follow through the handler registered in init().
        if (HostBridge::hasRewardVideoAds()) HostBridge::showRewardVideoAds(kRewardCoinShopVideo);
    } else if (offer == 0) {
        if (HostBridge::hasInterstitialAd()) {
            AdsControl::delayFullAds(0.f, 0);
            profile->changeGold(nCoinCount[0]);
            updateGold();
        }
    }
}

void CoinShopDialog::rewardedVideoFinish() {
    GameConfig::getInstance()->changeGold(nCoinCount[1]);
    updateGold();
}

void CoinShopDialog::updateGold() {
    if (LevelMapScene::_instance) LevelMapScene::_instance->updateCoin();
    if (BoosterShopDialog::_instance) BoosterShopDialog::_instance->updateCoin();
}
