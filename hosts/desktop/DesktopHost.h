#pragma once
// The desktop game's host: the host classes' static methods as C++ functions of a native host
// runtime, standing in for the phone's Java activity.
//   - A rewarded video "plays" for a moment on a thread of its own and then reports its reward
//     from that thread through the same hand-off as the phone (RewardDispatch::reportFromHost).
//   - Videos and full-screen advertisements are always available; full-screen advertisements,
//     banners, the pop-up window and rating are logged.
//   - Analytics events are appended as JSON lines to a log in the user's data folder (or only
//     logged, for a throw-away profile).
//   - The exit dialog asks the window to close.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/host/NativeHostRuntime.h"

namespace pebbleton {

struct DesktopHostOptions {
    /// Where analytics events go; empty: defaultAnalyticsPath().
    std::filesystem::path analyticsLog;
    /// Off: events are only logged, nothing is written (a throw-away profile).
    bool appendAnalytics = true;
    /// How long a rewarded video plays before its reward is reported.
    std::chrono::milliseconds videoLength{1500};
    /// Called (on the game thread) when the game asks the host to leave; the desktop driver's
    /// requestQuit. Without one, the request is only logged.
    std::function<void()> requestExit;
    /// Seconds since the epoch for the analytics lines; the system clock when empty.
    std::function<std::int64_t()> clock;
};

class DesktopHost final : public pe::NativeHostRuntime {
public:
    /// $XDG_DATA_HOME/pebbleton/analytics.jsonl when XDG_DATA_HOME is an absolute path, else
    /// ~/.local/share/pebbleton/analytics.jsonl (beside the settings file).
    static std::filesystem::path defaultAnalyticsPath();

    /// Registers every host method. Install it with pe::HostRuntime::setInstance.
    explicit DesktopHost(DesktopHostOptions options = {});
    /// Stops a video still playing (its reward is not reported: the player left) and joins
    /// its thread.
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    const std::filesystem::path& analyticsLog() const { return options_.analyticsLog; }
    /// Whether a video is playing now.
    bool isVideoPlaying() const;
    /// Waits until the video playing (if any) has ended and reported its reward.
    void waitForVideo();

private:
    void sendLevelLog(int level, int kind);
    void showRewardVideo(int code);
    void playVideo(int code);

    DesktopHostOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool playing_ = false;
    std::thread video_;
    bool analyticsFailed_ = false;
};

}  // namespace pebbleton
