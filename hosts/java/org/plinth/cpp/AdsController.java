package org.plinth.cpp;

/**
 * Advertisements. Nothing is shown: the calls are recorded, the queries answer what the test set,
 * and a rewarded video that earns its reward reports it from a thread of its own, as an
 * advertising service's callback does.
 */
public class AdsController {
    private static final String CLASS = "org/plinth/cpp/AdsController";

    private static volatile boolean rewardVideoReady = true;
    private static volatile boolean interstitialReady = true;
    private static volatile boolean videosEarnTheReward = false;
    private static Thread lastVideo;

    /** The game's entry point: the player earned the reward of the video shown for `code`. */
    public static native void rewardedVideoOnRedward(int ignored, int code);

    /** What hasRewardVideoAds and hasInterstitial answer from now on. */
    public static void setAvailability(boolean rewardVideo, boolean interstitial) {
        rewardVideoReady = rewardVideo;
        interstitialReady = interstitial;
    }

    /** Whether later videos end with their reward reported. */
    public static void setVideosEarnTheReward(boolean earn) {
        videosEarnTheReward = earn;
    }

    /** Reports `code` from a new thread and waits for that thread to end. */
    public static void rewardFromThread(int code) throws InterruptedException {
        Thread callback = new Thread(() -> rewardedVideoOnRedward(0, code), "ads-reward-callback");
        callback.start();
        callback.join();
    }

    /** Waits for the last video's reward thread, if one was started. */
    public static synchronized void finishVideo() throws InterruptedException {
        if (lastVideo != null) lastVideo.join();
        lastVideo = null;
    }

    public static boolean hasInterstitial() {
        HostRecord.add(CLASS, "hasInterstitial", "()Z");
        return interstitialReady;
    }

    public static boolean hasRewardVideoAds() {
        HostRecord.add(CLASS, "hasRewardVideoAds", "()Z");
        return rewardVideoReady;
    }

    public static synchronized void showRewardVideoAds(int code) {
        HostRecord.add(CLASS, "showRewardVideoAds", "(I)V", code);
        if (!videosEarnTheReward) return;
        lastVideo = new Thread(() -> rewardedVideoOnRedward(0, code), "ads-video");
        lastVideo.start();
    }

    public static void delayShowInterstitial(float delay, int slot) {
        HostRecord.add(CLASS, "delayShowInterstitial", "(FI)V", delay, slot);
    }

    public static void showBanner() {
        HostRecord.add(CLASS, "showBanner", "()V");
    }

    public static void hideBanner() {
        HostRecord.add(CLASS, "hideBanner", "()V");
    }
}
