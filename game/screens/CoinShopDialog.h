#pragma once
// The coin shop: two advertisement offers that give coins, each usable once every 15 minutes
// (counted from the press, whether or not an advertisement was then shown). Offer 0 is a
// full-screen advertisement paid at once; offer 1 a rewarded video paid when the host reports
// that it was watched.
#include <array>
#include <string>

#include "game/services/RewardDispatch.h"
#include "game/shell/Popup.h"

namespace pe {
class Button;
}

class CoinShopDialog : public Popup {
public:
    static constexpr int kOfferCount = 2;
    /// Seconds an offer stays unavailable after its press.
    static constexpr int kCoolDownSeconds = 900;
    /// Coins per offer (entries past the two offers are unused).
    static constexpr std::array<int, 5> nCoinCount{5, 25, 0, 0, 0};

    /// A new shop, registered as `_instance`; null (logged) when "ui/CoinShop.csb" cannot be
    /// loaded.
    static CoinShopDialog* create();
    bool init() override;

    /// Offer 0 asks for a full-screen advertisement, offer 1 for a rewarded video: ready shows
    /// "Get" and enables the button, not ready "No Ads" and disables it. Other offers: nothing.
    void checkButtonState(pe::Button* button, int offer);
    /// Every second: the countdown of an offer still cooling down, else its ready state.
    void updateAdsTime(float dt);

    /// The reward of the coin-shop video: 25 coins, then updateGold().
    static void rewardedVideoFinish();
    /// Refreshes the coin displays of the level map and of an open booster shop.
    static void updateGold();
    /// "%02d:%02d" of `seconds` (minutes, seconds).
    static std::string formatCountdown(int seconds);

    /// The open shop, or null.
    static CoinShopDialog* _instance;

protected:
    CoinShopDialog() = default;
    ~CoinShopDialog() override;

private:
    struct Offer {
        pe::Button* button = nullptr;  // "btn_ads" of "ig_bar%d" (child of the layout)
        pe::Node* timeLabel = nullptr; // its "lbl"
        int lastUse = 0;               // epoch seconds of the last press, from the profile
    };
    void onOfferPressed(int offer);
    /// Seconds until `offer` can be used again (0 when it can); never more than the cool-down,
    /// so a clock set back cannot lock an offer for longer.
    int remainingSeconds(int offer) const;
    void showOfferState(int offer);

    std::array<Offer, kOfferCount> offers_{};
    RewardDispatch::Registration reward_;  // the video offer's reward, while the shop exists
};
