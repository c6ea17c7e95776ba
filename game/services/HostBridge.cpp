/*
 * Forwards each request of the game to one static host method, using the call helper whose
 * signature fits the arguments. The void calls drop the helper's answer, so a caller cannot tell
 * whether the host has the method; the two advertisement queries pass theirs on.
 */
#include "game/services/HostBridge.h"

#include "game/services/JniCalls.h"

void HostBridge::sendUMEvent(int level, int kind) {
    callStaticVoidMethodWithIntAndInt(kAppActivity, "sendLevelLog", level, kind);
}

bool HostBridge::hasInterstitialAd() { return callStaticBoolMethodBoolean(kAdsController, "hasInterstitial"); }

bool HostBridge::hasRewardVideoAds() { return callStaticBoolMethodBoolean(kAdsController, "hasRewardVideoAds"); }

// Returning from here says nothing about the video; a handler for the same code has to be
// registered when the reward arrives.
void HostBridge::showRewardVideoAds(int code) {
    callStaticVoidMethodWithInt(kAdsController, "showRewardVideoAds", code);
}

void HostBridge::delayShowInterstitialAd(float delay, int slot) {
    callStaticVoidMethodWithFloatInt(kAdsController, "delayShowInterstitial", delay, slot);
}

void HostBridge::showBanner() { callStaticVoidMethod(kAdsController, "showBanner"); }

void HostBridge::hideBanner() { callStaticVoidMethod(kAdsController, "hideBanner"); }

void HostBridge::rateApp() { callStaticVoidMethod(kCPController, "rateApp"); }

void HostBridge::exitCP() { callStaticVoidMethod(kCPController, "exitAlert"); }

void HostBridge::showPopWindow() { callStaticVoidMethod(kCPController, "showPopWindow"); }

void AdsControl::delayFullAds(float delay, int slot) { HostBridge::delayShowInterstitialAd(delay, slot); }
