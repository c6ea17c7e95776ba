/*
 * Drives the scripted host through the game's own bridge calls and checks its answers, rewards,
 * call log and script parsing. A test installs the host, calls HostBridge or AdsControl, then
 * reads the outcome from the return value, a reward handler or a snapshot. Rewards need a Director
 * frame before they are counted. The installed host and the Director are shared by the whole
 * process, so the fixture clears them between tests.
 */
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/base/Json.h"
#include "engine/host/HostRuntime.h"
#include "engine/scene/Director.h"
#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"
#include "hosts/common/ScriptedHost.h"

namespace pebbleton {
namespace {

// Text that is not JSON fails the test here, through EXPECT because ASSERT cannot be used in a
// function that returns a value. A script that is valid JSON but refused comes back empty, with
// the reason in `error`.
std::optional<ScriptedHost::Script> scriptFrom(const std::string& json, std::string& error) {
    const pe::JsonParseResult parsed = pe::parseJson(json);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return ScriptedHost::parseScript(parsed.document, error);
}

// The plain Writer adds no whitespace, so results can be compared as exact strings.
std::string written(const pe::JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

class ScriptedHostTest : public testing::Test {
protected:
    void SetUp() override { pe::Director::getInstance().reset(); }
    void TearDown() override {
        // Keeps a host installed by one test from answering in the next.
        pe::HostRuntime::setInstance(nullptr);
        pe::Director::getInstance().reset();
    }
    std::string snapshot(ScriptedHost& host) {
        // Lends its allocator to the returned value, so it has to live until written() has copied
        // the text out.
        pe::JsonDocument document;
        return written(host.takeSnapshotCalls(document.GetAllocator()));
    }
};

TEST_F(ScriptedHostTest, ByDefaultEverythingIsAvailableAndVideosEarnTheirReward) {
    ScriptedHost::install();
    EXPECT_TRUE(HostBridge::hasRewardVideoAds());
    EXPECT_TRUE(HostBridge::hasInterstitialAd());
    int rewards = 0;
    const auto outOfMoves = RewardDispatch::registerHandler(kRewardContinueVideo, [&] { ++rewards; });
    HostBridge::showRewardVideoAds(kRewardContinueVideo);
    EXPECT_EQ(rewards, 0) << "the reward arrives at the next frame";
    pe::Director::getInstance().mainLoop(1.f / 60.f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(ScriptedHostTest, TheScriptDecidesTheAnswersTheVideosAndTheMissingMethods) {
    std::string error;
    const auto script = scriptFrom(
        R"({"hasRewardVideoAds": false, "hasInterstitial": false, "rewardVideos": false, "missing": ["sendLevelLog"]})",
        error);
    ASSERT_TRUE(script) << error;
    ScriptedHost& host = ScriptedHost::install(*script);
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
    EXPECT_FALSE(HostBridge::hasInterstitialAd());
    // Asks the host directly whether the method exists; the JNI signature (II)V means two ints in
    // and nothing back.
    EXPECT_FALSE(host.hasStaticMethod(HostBridge::kAppActivity, "sendLevelLog", "(II)V"));
    int rewards = 0;
    const auto shop = RewardDispatch::registerHandler(kRewardCoinShopVideo, [&] { ++rewards; });
    HostBridge::showRewardVideoAds(kRewardCoinShopVideo);
    // The same single frame delivers the reward under the default script, so a count of 0 here
    // means withheld, not late.
    pe::Director::getInstance().mainLoop(1.f / 60.f);
    EXPECT_EQ(rewards, 0) << "the player did not earn the reward";
}

TEST_F(ScriptedHostTest, SnapshotsListEachCallWithItsArgumentsOnce) {
    ScriptedHost& host = ScriptedHost::install();
    HostBridge::sendUMEvent(12, 0);
    HostBridge::hasRewardVideoAds();
    // As a double, 1.4f is about 1.39999998, yet the log has to show 1.4. The log also uses the
    // host's method names, so this call appears as delayShowInterstitial.
    AdsControl::delayFullAds(1.4f, 0);
    HostBridge::hideBanner();
    EXPECT_EQ(snapshot(host),
              R"([["sendLevelLog",12,0],["hasRewardVideoAds"],["delayShowInterstitial",1.4,0],["hideBanner"]])");
    EXPECT_EQ(snapshot(host), "[]") << "only the calls since the last snapshot";
}

struct BadScript {
    const char* name;
    const char* json;
    const char* error;
    friend void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }
};

class ScriptedHostBadScriptTest : public testing::TestWithParam<BadScript> {};

TEST_P(ScriptedHostBadScriptTest, IsRefusedWithAMessageNamingTheMember) {
    std::string error;
    // Every case is well-formed JSON, so the refusal comes from parseScript and not from the JSON
    // parser.
    EXPECT_FALSE(scriptFrom(GetParam().json, error));
    EXPECT_EQ(error, GetParam().error);
}

// Messages give the path to the fault: "host", then the member, then a zero-based index. In
// ["rateApp", "showBaner"] the first name passes and the second is reported as host.missing[1].
// The number 1 is not taken for true.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedHostBadScriptTest,
    testing::Values(BadScript{"NotAnObject", "[true]", "host: an object expected"},
                    BadScript{"UnknownMember", R"({"hasRewardVideo": true})",
                              "host.hasRewardVideo: unknown member (hasRewardVideoAds, hasInterstitial, rewardVideos, "
                              "missing)"},
                    BadScript{"NotABool", R"({"hasInterstitial": 1})", "host.hasInterstitial: true or false expected"},
                    BadScript{"MissingNotAList", R"({"missing": "rateApp"})",
                              "host.missing: an array of host method names expected"},
                    BadScript{"MissingNotAName", R"({"missing": ["rateApp", 3]})",
                              "host.missing[1]: a host method name expected"},
                    BadScript{"MissingUnknownMethod", R"({"missing": ["rateApp", "showBaner"]})",
                              "host.missing[1]: 'showBaner' is not a host method"}));

}  // namespace
}  // namespace pebbleton
