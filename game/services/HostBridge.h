#pragma once
// The game's calls into the host (the phone's Java activity, or the desktop and simulator hosts
// that stand in for it). Stateless; game thread only.

class HostBridge {
public:
    static void sendUMEvent(int level, int kind);
    static bool hasInterstitialAd();
    static bool hasRewardVideoAds();
    static void showRewardVideoAds(int code);
    static void delayShowInterstitialAd(float delay, int slot);
    static void showBanner();
    static void hideBanner();
    static void rateApp();
    static void exitCP();
    static void showPopWindow();
};

class AdsControl {
public:
    static void delayFullAds(float delay, int slot);
};

/// Reward codes the host reports back.
constexpr int kRewardCoinShopVideo = 8001;
constexpr int kRewardContinueVideo = 8002;
