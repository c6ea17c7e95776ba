/*
 * Sends the game's host calls to the desktop host and checks what comes out: log text, JSON lines
 * of analytics, an exit request or a reward. A test first calls install, which makes the host the
 * process-wide HostRuntime, so that HostBridge reaches it without holding a reference. Rewards
 * take a longer path: the video ends on its own thread, and the handler registered with
 * RewardDispatch runs in a later Director main loop. The runtime and the Director are shared by
 * the whole process, so the fixture clears both after a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/scene/Director.h"
#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"
#include "hosts/desktop/DesktopHost.h"

namespace pebbleton {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The time the host's clock returns, in seconds, fixed so that the expected JSON lines can be
// compared as whole strings.
constexpr std::int64_t kNow = 1717243200;

// Gives a test its own folder and a fresh Director, and builds host options with one setting
// changed at a time.
class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests of this fixture do not meet in one
        // folder. It is removed here as well as in TearDown, because a run that was cut short may
        // have left files.
        folder = fs::path(testing::TempDir()) /
                 ("pebbleton-desktop-host-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        pe::Director::getInstance().reset();
    }
    void TearDown() override {
        // The host goes first: it may still be playing a video on its thread and writing into the
        // folder removed below.
        pe::HostRuntime::setInstance(nullptr);
        pe::Director::getInstance().reset();
        fs::remove_all(folder);
    }

    // Fills in only what the caller left unset, then hands the host over to HostRuntime. The
    // returned reference holds until setInstance is called again.
    DesktopHost& install(DesktopHostOptions options = {}) {
        // Without this default a test would not say where its events go; with it they land under
        // the folder that TearDown deletes.
        if (options.analyticsLog.empty()) options.analyticsLog = folder / "data" / "analytics.jsonl";
        if (!options.clock) options.clock = [] { return kNow; };
        auto made = std::make_unique<DesktopHost>(std::move(options));
        // The reference is taken before the move, since `made` is null afterwards.
        DesktopHost& host = *made;
        pe::HostRuntime::setInstance(std::move(made));
        return host;
    }
    // A file that cannot be opened gives an empty list rather than a failure, so a caller must
    // compare the size or the content.
    static std::vector<std::string> linesOf(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static DesktopHostOptions logAt(fs::path file) {
        DesktopHostOptions options;
        options.analyticsLog = std::move(file);
        return options;
    }
    static DesktopHostOptions videoOf(std::chrono::milliseconds length) {
        DesktopHostOptions options;
        options.videoLength = length;
        return options;
    }
    static DesktopHostOptions exitBy(std::function<void()> requestExit) {
        DesktopHostOptions options;
        options.requestExit = std::move(requestExit);
        return options;
    }
    // One turn of the main loop at a sixtieth of a second, the step in which a reported reward
    // reaches its handler.
    static void frame() { pe::Director::getInstance().mainLoop(1.f / 60.f); }

    fs::path folder;
};

struct HostMethodCase {
    const char* classPath;
    const char* method;
    const char* signature;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const HostMethodCase& c, std::ostream* os) { *os << c.classPath << "." << c.method << " " << c.signature; }

class DesktopHostMethodTest : public DesktopHostTest, public testing::WithParamInterface<HostMethodCase> {};

// The lookup uses class, method and signature together, so a method registered with other
// parameter types fails here.
TEST_P(DesktopHostMethodTest, IsRegisteredWithItsSignature) {
    DesktopHost& host = install();
    EXPECT_TRUE(host.hasStaticMethod(GetParam().classPath, GetParam().method, GetParam().signature));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopHostMethodTest,
    testing::Values(HostMethodCase{"org/plinth/cpp/AppActivity", "sendLevelLog", "(II)V"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "hasInterstitial", "()Z"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "hasRewardVideoAds", "()Z"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "showRewardVideoAds", "(I)V"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "delayShowInterstitial", "(FI)V"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "showBanner", "()V"},
                    HostMethodCase{"org/plinth/cpp/AdsController", "hideBanner", "()V"},
                    HostMethodCase{"org/plinth/cpp/CPController", "rateApp", "()V"},
                    HostMethodCase{"org/plinth/cpp/CPController", "exitAlert", "()V"},
                    HostMethodCase{"org/plinth/cpp/CPController", "showPopWindow", "()V"}));

TEST_F(DesktopHostTest, VideosAndFullScreenAdvertisementsAreAlwaysAvailable) {
    install();
    EXPECT_TRUE(HostBridge::hasRewardVideoAds());
    EXPECT_TRUE(HostBridge::hasInterstitialAd());
}

TEST_F(DesktopHostTest, AdvertisementsBannersAndRatingAreLogged) {
    install();
    // The capture starts after install, so text the host may log while starting cannot satisfy the
    // checks below.
    pe::LogCapture log;
    AdsControl::delayFullAds(1.5f, 0);
    HostBridge::showBanner();
    HostBridge::hideBanner();
    HostBridge::rateApp();
    HostBridge::showPopWindow();
    EXPECT_TRUE(log.contains("full-screen advertisement (slot 0) in 1.50 s"));
    EXPECT_TRUE(log.contains("banner shown"));
    EXPECT_TRUE(log.contains("banner hidden"));
    EXPECT_TRUE(log.contains("rating"));
    EXPECT_TRUE(log.contains("pop-up"));
}

TEST_F(DesktopHostTest, AnalyticsEventsAreAppendedAsJsonLines) {
    const fs::path file = folder / "data" / "analytics.jsonl";
    // The folder has to exist before the stream opens, because an ofstream does not create folders
    // and would fail silently.
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // host appends. It must still come first afterwards, which shows that the file is not
    // truncated.
    std::ofstream(file) << "{\"earlier\": true}\n";
    install();
    HostBridge::sendUMEvent(5, 0);
    HostBridge::sendUMEvent(5, 1);
    HostBridge::sendUMEvent(6, 2);
    const std::vector<std::string> expected = {
        "{\"earlier\": true}",
        "{\"time\": 1717243200, \"event\": \"level\", \"level\": 5, \"kind\": 0, \"what\": \"started\"}",
        "{\"time\": 1717243200, \"event\": \"level\", \"level\": 5, \"kind\": 1, \"what\": \"won\"}",
        "{\"time\": 1717243200, \"event\": \"level\", \"level\": 6, \"kind\": 2, \"what\": \"lost\"}",
    };
    EXPECT_EQ(linesOf(file), expected);
    // Parsing line by line checks that each one is a complete JSON value by itself.
    for (const std::string& line : linesOf(file)) EXPECT_TRUE(pe::parseJson(line).ok()) << line;
}

TEST_F(DesktopHostTest, TheAnalyticsFolderIsMadeAtTheFirstEvent) {
    // Two levels are missing below the test's folder, which is missing too, so the host has to
    // create the whole chain.
    const fs::path file = folder / "deep" / "er" / "analytics.jsonl";
    install(logAt(file));
    EXPECT_FALSE(fs::exists(file.parent_path())) << "nothing is written before an event";
    HostBridge::sendUMEvent(1, 0);
    EXPECT_EQ(linesOf(file).size(), 1u);
}

TEST_F(DesktopHostTest, AThrowAwayProfileLogsItsAnalyticsAndWritesNothing) {
    DesktopHostOptions options = logAt(folder / "analytics.jsonl");
    options.appendAnalytics = false;
    install(std::move(options));
    pe::LogCapture log;
    HostBridge::sendUMEvent(4, 1);
    EXPECT_TRUE(log.contains("\"level\": 4, \"kind\": 1, \"what\": \"won\"}"));
    // Even the folder must be absent: with appending switched off, the host may not prepare a
    // place for the file either.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DesktopHostTest, AnUnwritableAnalyticsLogIsReportedOnceAndTheGameGoesOn) {
    const fs::path file = folder / "analytics.jsonl";
    fs::create_directories(file);  // a folder where the file should be
    install(logAt(file));
    pe::LogCapture log;
    HostBridge::sendUMEvent(1, 0);
    HostBridge::sendUMEvent(1, 1);
    // Two events fail to be written but only one line is logged. The count covers everything
    // captured, so any other message would fail the test as well.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(file.string())) << "the warning names the file";
}

TEST_F(DesktopHostTest, TheAnalyticsLogLivesInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. The environment
    // belongs to the whole process, so the last lines restore it, telling an unset variable from
    // an empty one.
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/srv/players/data", 1);
    EXPECT_EQ(DesktopHost::defaultAnalyticsPath(), fs::path("/srv/players/data/pebbleton/analytics.jsonl"));
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(DesktopHost::defaultAnalyticsPath().filename(), "analytics.jsonl");
    EXPECT_NE(DesktopHost::defaultAnalyticsPath().string().find(".local/share/pebbleton"), std::string::npos);
    if (saved) setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST_F(DesktopHostTest, TheExitDialogClosesTheWindow) {
    int exits = 0;
    install(exitBy([&] { ++exits; }));
    HostBridge::exitCP();
    // Checked without running a frame: the request arrives within the call, and exactly once.
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopHostTest, WithoutAWindowLeavingIsOnlyLogged) {
    install();
    pe::LogCapture log;
    HostBridge::exitCP();
    EXPECT_TRUE(log.contains("leaving"));
}

TEST_F(DesktopHostTest, AWatchedVideoReportsItsRewardFromItsThreadForTheNextFrame) {
    DesktopHost& host = install(videoOf(0ms));
    std::vector<std::thread::id> rewardedOn;
    // The handler notes the thread it runs on, which tells delivery by the main loop from a direct
    // call on the video's thread. The registration is held in a local to the end of the test.
    const auto shop = RewardDispatch::registerHandler(kRewardCoinShopVideo,
                                                      [&] { rewardedOn.push_back(std::this_thread::get_id()); });
    HostBridge::showRewardVideoAds(kRewardCoinShopVideo);
    // With a length of 0 ms the video ends at once, but on its own thread; waiting makes the
    // checks below independent of timing.
    host.waitForVideo();
    EXPECT_FALSE(host.isVideoPlaying());
    EXPECT_TRUE(rewardedOn.empty()) << "the reward waits for the next frame";
    frame();
    EXPECT_EQ(rewardedOn, std::vector<std::thread::id>{std::this_thread::get_id()});

    HostBridge::showRewardVideoAds(kRewardCoinShopVideo);  // another video after the first ended
    host.waitForVideo();
    frame();
    EXPECT_EQ(rewardedOn.size(), 2u);
}

TEST_F(DesktopHostTest, AVideoPlayingWhenTheGameEndsEarnsNothing) {
    int rewards = 0;
    const auto outOfMoves = RewardDispatch::registerHandler(kRewardContinueVideo, [&] { ++rewards; });
    // An hour cannot pass during the test, so the video is certain to be playing when the host is
    // destroyed.
    DesktopHost& host = install(videoOf(std::chrono::hours(1)));
    HostBridge::showRewardVideoAds(kRewardContinueVideo);
    EXPECT_TRUE(host.isVideoPlaying());
    // From here on `host` refers to a destroyed object and may not be used.
    pe::HostRuntime::setInstance(nullptr);  // shutdown: the host stops its video and joins it
    frame();
    EXPECT_EQ(rewards, 0);
}

TEST_F(DesktopHostTest, ASecondVideoWhileOneIsPlayingIsRefused) {
    DesktopHost& host = install(videoOf(std::chrono::hours(1)));
    HostBridge::showRewardVideoAds(kRewardContinueVideo);
    // Capturing starts after the first request, so the message can only come from the second one.
    // The long video is ended by TearDown.
    pe::LogCapture log;
    HostBridge::showRewardVideoAds(kRewardCoinShopVideo);
    EXPECT_TRUE(log.contains("already playing"));
    EXPECT_TRUE(host.isVideoPlaying());
}

}  // namespace
}  // namespace pebbleton
