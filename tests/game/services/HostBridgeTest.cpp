// The host calls against a recording host runtime: which class, method, signature and arguments
// each bridge member and call helper uses, and what a host without the method answers. The same
// calls against a real Java VM are in tests/hosts/java.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/HostRuntime.h"
#include "engine/host/RecordingHostRuntime.h"
#include "game/services/HostBridge.h"
#include "game/services/JniCalls.h"

namespace {

using pe::HostCall;
using pe::HostValue;

// Java class names in JNI form, with slashes instead of dots. They are spelled out here so that a
// changed path in the bridge makes the tests fail.
constexpr const char* kActivity = "org/plinth/cpp/AppActivity";
constexpr const char* kAds = "org/plinth/cpp/AdsController";
constexpr const char* kCp = "org/plinth/cpp/CPController";

// Installs a host runtime that records each call instead of reaching Java. HostRuntime owns it;
// `host` is only a view, taken before the move and valid until another runtime is set.
class HostBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        auto recording = std::make_unique<pe::RecordingHostRuntime>();
        host = recording.get();
        pe::HostRuntime::setInstance(std::move(recording));
    }
    void TearDown() override { pe::HostRuntime::setInstance(nullptr); }

    pe::RecordingHostRuntime* host = nullptr;
};

// `expected` lists the class, the method, the JNI signature and the arguments of the one call that
// `call` should cause.
struct BridgeCase {
    const char* name;
    std::function<void()> call;
    HostCall expected;
    friend void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }
};

class HostBridgeCallTest : public HostBridgeTest, public testing::WithParamInterface<BridgeCase> {};

TEST_P(HostBridgeCallTest, CallsTheHostMethodWithItsSignatureAndArguments) {
    GetParam().call();
    // Compares the whole list, so an extra host call fails the test just as a missing or different
    // one does.
    EXPECT_EQ(host->takeCalls(), std::vector<HostCall>{GetParam().expected});
}

// In a signature the letters in brackets are the parameters and the last one is the result:
// "(FI)V" takes a float and an int and returns nothing, and "()Z" returns a boolean.
// AdsControl::delayFullAds() must reach the same host method as
// HostBridge::delayShowInterstitialAd(), with its own arguments passed through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Members, HostBridgeCallTest,
    testing::Values(
        BridgeCase{"SendUMEvent", [] { HostBridge::sendUMEvent(37, 2); }, {kActivity, "sendLevelLog", "(II)V", {37, 2}}},
        BridgeCase{"HasInterstitialAd", [] { HostBridge::hasInterstitialAd(); }, {kAds, "hasInterstitial", "()Z", {}}},
        BridgeCase{"HasRewardVideoAds", [] { HostBridge::hasRewardVideoAds(); }, {kAds, "hasRewardVideoAds", "()Z", {}}},
        BridgeCase{"ShowRewardVideoAds", [] { HostBridge::showRewardVideoAds(8002); },
                   {kAds, "showRewardVideoAds", "(I)V", {8002}}},
        BridgeCase{"DelayShowInterstitialAd", [] { HostBridge::delayShowInterstitialAd(1.4f, 0); },
                   {kAds, "delayShowInterstitial", "(FI)V", {1.4f, 0}}},
        BridgeCase{"DelayFullAds", [] { AdsControl::delayFullAds(0.5f, 0); },
                   {kAds, "delayShowInterstitial", "(FI)V", {0.5f, 0}}},
        BridgeCase{"ShowBanner", [] { HostBridge::showBanner(); }, {kAds, "showBanner", "()V", {}}},
        BridgeCase{"HideBanner", [] { HostBridge::hideBanner(); }, {kAds, "hideBanner", "()V", {}}},
        BridgeCase{"RateApp", [] { HostBridge::rateApp(); }, {kCp, "rateApp", "()V", {}}},
        BridgeCase{"ExitCP", [] { HostBridge::exitCP(); }, {kCp, "exitAlert", "()V", {}}},
        BridgeCase{"ShowPopWindow", [] { HostBridge::showPopWindow(); }, {kCp, "showPopWindow", "()V", {}}}));

// The two answers always differ and are then swapped, so a query that returned a constant, or the
// other query's answer, would fail.
TEST_F(HostBridgeTest, QueriesAnswerWhatTheHostSays) {
    host->setAnswer(kAds, "hasRewardVideoAds", true);
    host->setAnswer(kAds, "hasInterstitial", false);
    EXPECT_TRUE(HostBridge::hasRewardVideoAds());
    EXPECT_FALSE(HostBridge::hasInterstitialAd());
    host->setAnswer(kAds, "hasRewardVideoAds", false);
    host->setAnswer(kAds, "hasInterstitial", true);
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
    EXPECT_TRUE(HostBridge::hasInterstitialAd());
}

TEST_F(HostBridgeTest, AHostLackingTheVideoQueryAnswersNoVideo) {
    host->setAnswer(kAds, "hasRewardVideoAds", true);
    // Set after an answer of true, to show that a missing method wins over the prepared answer and
    // reads as false.
    host->setMissing(kAds, "hasRewardVideoAds");
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
}

// The two queries must answer false. The remaining calls return nothing to compare, so for them
// the test is that they come back without failing.
TEST_F(HostBridgeTest, WithoutAnyHostEveryCallIsSkipped) {
    pe::HostRuntime::setInstance(nullptr);  // nothing registered: every method missing
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
    EXPECT_FALSE(HostBridge::hasInterstitialAd());
    HostBridge::sendUMEvent(1, 0);
    HostBridge::showRewardVideoAds(8001);
    AdsControl::delayFullAds(0.f, 0);
    HostBridge::showBanner();
    HostBridge::hideBanner();
    HostBridge::rateApp();
    HostBridge::exitCP();
    HostBridge::showPopWindow();
}

// The ten helpers: the signature each uses, the arguments passed, and the answer of a host that
// has the method and of one that lacks it.
struct HelperCase {
    // `call` wraps one helper and turns its result into a HostValue, so helpers returning bool,
    // int and string can share one test body. An empty `answer` means that the host has nothing to
    // return, as with void methods.
    const char* name;
    std::function<HostValue(const char* classPath, const char* method)> call;
    const char* signature;
    std::vector<HostValue> args;
    HostValue answer;    // what the host answers
    HostValue found;     // what the helper returns then
    HostValue missing;   // and when the method is missing
    friend void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }
};

// Uses a made-up class and method, since the helpers pass on whatever names they are given.
class JniCallsTest : public HostBridgeTest, public testing::WithParamInterface<HelperCase> {};

TEST_P(JniCallsTest, PassesItsSignatureAndArgumentsAndAnswersFalseWhenMissing) {
    const HelperCase& c = GetParam();
    // An empty value is the mark for no answer, so void cases leave the host as it is.
    if (c.answer != HostValue{}) host->setAnswer("test/Probe", "probe", c.answer);
    EXPECT_EQ(c.call("test/Probe", "probe"), c.found);
    // Takes the recorded call before the failing cases below; what those record is not compared.
    EXPECT_EQ(host->takeCalls(), (std::vector<HostCall>{{"test/Probe", "probe", c.signature, c.args}}));

    // The answer set above is still in place, so the result must come from the method being
    // missing.
    host->setMissing("test/Probe", "probe");
    EXPECT_EQ(c.call("test/Probe", "probe"), c.missing);
    // Without a method name the whole class is missing, so any method looked up on it fails.
    host->setMissing("test/Gone");
    EXPECT_EQ(c.call("test/Gone", "probe"), c.missing) << "a missing class";
    // A null class path or method name must give the same result as a missing method.
    EXPECT_EQ(c.call(nullptr, "probe"), c.missing);
    EXPECT_EQ(c.call("test/Probe", nullptr), c.missing);
}

// Helpers for void methods report whether the method was found: true, or false when it is missing.
// Those that return a value give false, 0 or an empty string when it is missing, so a host's own
// false cannot be told apart from a missing method, as BoolFalse shows. The answer -42 differs
// from the fallback 0 and also checks that the sign survives. The text answer contains a character
// outside ASCII, encoded in UTF-8, which must come back byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Helpers, JniCallsTest,
    testing::Values(
        HelperCase{"Void", [](auto c, auto m) -> HostValue { return callStaticVoidMethod(c, m); }, "()V", {}, {},
                   true, false},
        HelperCase{"BoolTrue", [](auto c, auto m) -> HostValue { return callStaticBoolMethodBoolean(c, m); }, "()Z",
                   {}, true, true, false},
        HelperCase{"BoolFalse", [](auto c, auto m) -> HostValue { return callStaticBoolMethodBoolean(c, m); }, "()Z",
                   {}, false, false, false},
        HelperCase{"Int", [](auto c, auto m) -> HostValue { return callStaticVoidMethodWithInt(c, m, 8001); }, "(I)V",
                   {8001}, {}, true, false},
        HelperCase{"FloatInt",
                   [](auto c, auto m) -> HostValue { return callStaticVoidMethodWithFloatInt(c, m, 0.75f, 3); },
                   "(FI)V", {0.75f, 3}, {}, true, false},
        HelperCase{"IntAndInt",
                   [](auto c, auto m) -> HostValue { return callStaticVoidMethodWithIntAndInt(c, m, 2000, -1); },
                   "(II)V", {2000, -1}, {}, true, false},
        HelperCase{"IntResult", [](auto c, auto m) -> HostValue { return callStaticIntMethod(c, m); }, "()I", {},
                   -42, -42, 0},
        HelperCase{"StringResult", [](auto c, auto m) -> HostValue { return callStaticStringMethod(c, m); },
                   "()Ljava/lang/String;", {}, std::string("caf\xC3\xA9"), std::string("caf\xC3\xA9"),
                   std::string()},
        HelperCase{"String",
                   [](auto c, auto m) -> HostValue { return callStaticVoidMethodWithString(c, m, "level_start"); },
                   "(Ljava/lang/String;)V", {std::string("level_start")}, {}, true, false},
        HelperCase{"StringAndInt",
                   [](auto c, auto m) -> HostValue {
                       // Two different argument types, so passing them in the wrong order would
                       // show in the recorded list.
                       return callStaticVoidMethodWithStringAndInt(c, m, "coins", 25);
                   },
                   "(Ljava/lang/String;I)V", {std::string("coins"), 25}, {}, true, false},
        HelperCase{"Float", [](auto c, auto m) -> HostValue { return callStaticVoidMethodWithFloat(c, m, -0.5f); },
                   "(F)V", {-0.5f}, {}, true, false}));

}  // namespace
