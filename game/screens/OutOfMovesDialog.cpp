/*
 * Offers the ways on after a lost level and records the player's choice. Buying, the rewarded
 * video, replay and exit all end in finish(), which closes the dialog once; the marks are set
 * before it, so the close callback can read them. The closing_ flag guards every path, including
 * the keys.
 */
#include "game/screens/OutOfMovesDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {
constexpr const char* kLayout = "ui/FailBuy.csb";
}

OutOfMovesDialog* OutOfMovesDialog::_instance = nullptr;

OutOfMovesDialog* OutOfMovesDialog::create() {
    auto* dialog = new OutOfMovesDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    _instance = dialog;
    return dialog;
}

OutOfMovesDialog::~OutOfMovesDialog() {
    // A newer dialog may have taken over _instance; destroying the older one must not clear it.
    if (_instance == this) _instance = nullptr;
}

bool OutOfMovesDialog::init() {
    pe::Node* root = screens::loadDialogLayout(*this, false, kLayout);
    if (!root) return false;
    screens::playLayoutTimeline(root, kLayout, true);

    coinLabel = screens::findPart(root, "lblCoin", kLayout);
    updateCoin();

    if (auto* video = screens::findPart<pe::Button>(root, "video_but", kLayout)) {
        video->setEnabled(HostBridge::hasRewardVideoAds());
        screens::onClick(video, [this] {
            // Availability is asked again on the click, because it may have changed since the
            // button was enabled.
            if (closing_) return;
            if (HostBridge::hasRewardVideoAds()) HostBridge::showRewardVideoAds(kRewardContinueVideo);
        });
    }
    screens::onClick(screens::findPart<pe::Button>(root, "failBuy_but", kLayout), [this] { buyMoves(); });
    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { finish(); });
    screens::onClick(screens::findPart<pe::Button>(root, "replay", kLayout), [this] {
        if (closing_) return;
        replayChosen = true;
        finish();
    });
    // The handler captures this, so the registration is held in a member and ends with the dialog
    // at the latest.
    reward_ = RewardDispatch::registerHandler(kRewardContinueVideo, [this] { onRewardedVideoFinish(); });
    return true;
}

void OutOfMovesDialog::updateCoin() { screens::setText(coinLabel, screens::decimal(GameConfig::getInstance()->getGold())); }

void OutOfMovesDialog::buyMoves() {
    if (closing_) return;
    GameConfig* profile = GameConfig::getInstance();
    if (profile->getGold() < kContinuePrice) {
        // The dialog stays open under the shop with closing_ still false, so the player can try
        // again after buying coins. With 14 coins the shop opens; with 15 the moves are bought and
        // 0 remain.
        if (CoinShopDialog* shop = CoinShopDialog::create()) shop->show(this, 1000);
        return;
    }
    profile->changeGold(-kContinuePrice);
    continueChosen = true;
    finish();
}

void OutOfMovesDialog::onRewardedVideoFinish() {
    if (closing_) return;
    continueChosen = true;
    finish();
}

void OutOfMovesDialog::finish() {
    if (closing_) return;
    closing_ = true;
    // Ends the registration as soon as a choice is made, so a video finishing later no longer
    // reaches this dialog.
    reward_.reset();
    close(nullptr);
}

void OutOfMovesDialog::onKeyReleased(pe::KeyCode key, pe::Event* event) {
    if (closing_) {
        event->stopPropagation();
        return;
    }
    // This path bypasses finish(): both marks stay as they are, and a late video reward is turned
    // away by the closing_ test in onRewardedVideoFinish.
    if (key == pe::KeyCode::Back || key == pe::KeyCode::Backspace) closing_ = true;
    Popup::onKeyReleased(key, event);
}
