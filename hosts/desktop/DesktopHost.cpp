/*
 * Implements the host methods as handlers registered in the constructor under a class path, a name
 * and a signature. Most of them just log or answer true; level events go to a file as JSON lines,
 * and a rewarded video runs on its own thread. That thread shares playing_ and stopping_ with the
 * callers under mutex_, and stop_ signals changes to both. The reward is reported before playing_
 * is cleared, so a caller that waits for the video also waits for the report.
 */
#include "hosts/desktop/DesktopHost.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"

namespace pebbleton {
namespace {

const char* levelEventName(int kind) {
    switch (kind) {
    case HostBridge::kLevelStarted: return "started";
    case HostBridge::kLevelWon: return "won";
    case HostBridge::kLevelLost: return "lost";
    default: return "unknown";
    }
}

std::int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

/// The first argument of a checked call as an int / a float.
int intArg(const std::vector<pe::HostValue>& args, std::size_t i) { return std::get<int>(args.at(i)); }
// Both helpers throw when the argument is absent or of another type, so the index and type used in
// a handler must agree with the signature it is registered under.
float floatArg(const std::vector<pe::HostValue>& args, std::size_t i) { return std::get<float>(args.at(i)); }

}  // namespace

std::filesystem::path DesktopHost::defaultAnalyticsPath() {
    return pe::JsonFileSettingsStore::defaultPath().parent_path() / "analytics.jsonl";
}

// Empty options are filled in first, so sendLevelLog can use the path and call the clock without
// checking them. Some handlers capture `this`, so they must not run after the host is gone.
DesktopHost::DesktopHost(DesktopHostOptions options) : options_(std::move(options)) {
    if (options_.analyticsLog.empty()) options_.analyticsLog = defaultAnalyticsPath();
    if (!options_.clock) options_.clock = systemSeconds;
    const pe::HostValue none;
    // Builds a handler that owns its message. Everything is captured by value because the handlers
    // outlive this constructor's locals.
    const auto logged = [none](std::string line) {
        return [none, line = std::move(line)](const std::vector<pe::HostValue>&) {
            pe::log("desktop host: %s", line.c_str());
            return none;
        };
    };
    const auto available = [](const std::vector<pe::HostValue>&) { return pe::HostValue(true); };

    registerMethod(HostBridge::kAppActivity, "sendLevelLog", "(II)V", [this, none](const auto& args) {
        sendLevelLog(intArg(args, 0), intArg(args, 1));
        return none;
    });

    registerMethod(HostBridge::kAdsController, "hasInterstitial", "()Z", available);
    registerMethod(HostBridge::kAdsController, "hasRewardVideoAds", "()Z", available);
    registerMethod(HostBridge::kAdsController, "showRewardVideoAds", "(I)V", [this, none](const auto& args) {
        showRewardVideo(intArg(args, 0));
        return none;
    });
    // The signature puts the float delay first and the int slot second, while the message prints
    // the slot first: arguments (0.5, 0) log "(slot 0) in 0.50 s".
    registerMethod(HostBridge::kAdsController, "delayShowInterstitial", "(FI)V", [none](const auto& args) {
        pe::log("desktop host: full-screen advertisement (slot %d) in %.2f s", intArg(args, 1),
                static_cast<double>(floatArg(args, 0)));
        return none;
    });
    registerMethod(HostBridge::kAdsController, "showBanner", "()V", logged("banner shown"));
    registerMethod(HostBridge::kAdsController, "hideBanner", "()V", logged("banner hidden"));

    registerMethod(HostBridge::kCPController, "rateApp", "()V",
                   logged("rating asked for; the desktop game has no store page to open"));
    registerMethod(HostBridge::kCPController, "showPopWindow", "()V", logged("pop-up window (nothing to show)"));
    registerMethod(HostBridge::kCPController, "exitAlert", "()V", [this, none](const auto&) {
        if (options_.requestExit) {
            pe::log("desktop host: leaving; the window closes");
            options_.requestExit();
        } else {
            pe::log("desktop host: leaving asked for; nothing to close");
        }
        return none;
    });
}

DesktopHost::~DesktopHost() {
    {
        // Setting the flag under the lock keeps the video thread from missing the wake-up between
        // testing stopping_ and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // The join comes after the lock is released, since playVideo takes mutex_ again before it ends
    // and would otherwise never finish. Destroying a std::thread that is still joinable would
    // terminate the program.
    if (video_.joinable()) video_.join();
}

bool DesktopHost::isVideoPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void DesktopHost::waitForVideo() {
    std::thread finished;
    {
        std::unique_lock lock(mutex_);
        stop_.wait(lock, [this] { return !playing_; });
        // The thread handle is moved out under the lock and joined outside it. When no video was
        // ever started, or its thread was already joined, the handle is empty and the call returns
        // at once.
        finished = std::move(video_);
    }
    if (finished.joinable()) finished.join();
}

// One video plays at a time: a request made during another is dropped with a warning, and its code
// earns no reward.
void DesktopHost::showRewardVideo(int code) {
    std::thread previous;
    {
        std::lock_guard lock(mutex_);
        if (playing_) {
            pe::logAt(pe::LogLevel::Warning, "desktop host: a video is already playing; video %d not started", code);
            return;
        }
        previous = std::move(video_);  // ended: it cleared playing_ as its last step
        playing_ = true;
        // video_ must be empty here, because assigning over a joinable std::thread terminates the
        // program; the move above sees to that. The new thread's first lock waits until this block
        // releases mutex_.
        video_ = std::thread(&DesktopHost::playVideo, this, code);
    }
    if (previous.joinable()) previous.join();
    pe::log("desktop host: rewarded video %d playing (%lld ms)", code,
            static_cast<long long>(options_.videoLength.count()));
}

void DesktopHost::playVideo(int code) {
    bool stopped;
    {
        std::unique_lock lock(mutex_);
        // The wait returns the value of stopping_: false once the full length has passed (1500 ms
        // by default), true when the destructor cuts it short. Spurious wake-ups just resume the
        // wait.
        stopped = stop_.wait_for(lock, options_.videoLength, [this] { return stopping_; });
    }
    if (!stopped) {
        pe::log("desktop host: rewarded video %d watched; reward reported", code);
        // Called without holding mutex_, so the hand-off cannot block isVideoPlaying or a new
        // request.
        RewardDispatch::reportFromHost(code);
    }
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    // Wakes waitForVideo, which sleeps on the same condition variable until playing_ is false.
    stop_.notify_all();
}

void DesktopHost::sendLevelLog(int level, int kind) {
    const std::filesystem::path& path = options_.analyticsLog;
    // The text needs no JSON escaping, as it holds only numbers and fixed words. An unrecognised
    // kind is still written with its number, and "what" is then "unknown".
    const std::string line = "{\"time\": " + std::to_string(options_.clock()) +
                             ", \"event\": \"level\", \"level\": " + std::to_string(level) +
                             ", \"kind\": " + std::to_string(kind) + ", \"what\": \"" + levelEventName(kind) +
                             "\"}\n";
    if (!options_.appendAnalytics) {
        // The length is one less than the line's, which drops the final newline from the log
        // message.
        pe::log("desktop host: analytics (not kept): %.*s", static_cast<int>(line.size() - 1), line.c_str());
        return;
    }
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // The flush makes a failed write show in the stream's state before the check below; without it
    // the error could surface only when the file closes.
    if (out) out << line << std::flush;
    if (!out) {
        // One warning, not one per event; the game goes on without its analytics.
        if (!analyticsFailed_)
            pe::logAt(pe::LogLevel::Warning, "desktop host: cannot append analytics to %s (%s); events are not kept",
                      path.c_str(), error ? error.message().c_str() : std::strerror(errno));
        analyticsFailed_ = true;
        return;
    }
    // A successful write re-arms the warning, so a later run of failures is reported once again.
    analyticsFailed_ = false;
}

}  // namespace pebbleton
