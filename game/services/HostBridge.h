#pragma once
// The game's calls into the host (the phone's Java activity, or the desktop and simulator hosts
// that stand in for it), each a static method of a host class. Stateless; game thread only. A
// method the host lacks is skipped and its query answers false.
//
//   member                        host class      method                  signature
//   sendUMEvent(level, kind)      AppActivity     "sendLevelLog"          "(II)V"
//   hasInterstitialAd()           AdsController   "hasInterstitial"       "()Z"
//   hasRewardVideoAds()           AdsController   "hasRewardVideoAds"     "()Z"
//   showRewardVideoAds(code)      AdsController   "showRewardVideoAds"    "(I)V"
//   delayShowInterstitialAd(d, s) AdsController   "delayShowInterstitial" "(FI)V"
//   showBanner() / hideBanner()   AdsController   "showBanner"/"hideBanner" "()V"
//   rateApp()                     CPController    "rateApp"               "()V"
//   exitCP()                      CPController    "exitAlert"             "()V"
//   showPopWindow()               CPController    "showPopWindow"         "()V"

class HostBridge {
public:
    static constexpr const char* kAppActivity = "org/plinth/cpp/AppActivity";
    static constexpr const char* kAdsController = "org/plinth/cpp/AdsController";
    static constexpr const char* kCPController = "org/plinth/cpp/CPController";

    /// Analytics kinds of sendUMEvent.
    static constexpr int kLevelStarted = 0;
    static constexpr int kLevelWon = 1;
    static constexpr int kLevelLost = 2;

    /// An analytics event about `level` (kind 0 started, 1 won, 2 lost); fire and forget.
    static void sendUMEvent(int level, int kind);
    /// Whether a full-screen advertisement can be shown now.
    static bool hasInterstitialAd();
    /// Whether a rewarded video can be shown now.
    static bool hasRewardVideoAds();
    /// The host plays a rewarded video; when the player earns the reward it reports `code`
    /// back through RewardDispatch (on its own thread), otherwise nothing comes back.
    static void showRewardVideoAds(int code);
    /// The host shows a full-screen advertisement after `delay` seconds (0: at once).
    static void delayShowInterstitialAd(float delay, int slot);
    /// A banner during play; none outside it.
    static void showBanner();
    static void hideBanner();
    /// The host lets the player rate the application.
    static void rateApp();
    /// The host handles leaving the application (the back key on the logo screen).
    static void exitCP();
    /// The host may show its own pop-up window.
    static void showPopWindow();
};

class AdsControl {
public:
    /// Delayed full-screen advertisements always use this slot.
    static constexpr int kSlot = 0;
    /// HostBridge::delayShowInterstitialAd(delay, slot).
    static void delayFullAds(float delay, int slot);
};

/// Reward codes passed to showRewardVideoAds and reported back by the host.
constexpr int kRewardCoinShopVideo = 8001;
constexpr int kRewardContinueVideo = 8002;
