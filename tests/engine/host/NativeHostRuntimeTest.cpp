/*
 * Checks the host runtimes that work without a Java VM: one calls C++ functions registered under a
 * class path, method and JNI signature, the other records calls and gives scripted answers. Both
 * are driven through the same typed calls. A method that cannot be found gives an empty optional
 * from callStatic and a default value from the typed forms. The last test exchanges the
 * process-wide instance and has to put the first one back, since other tests in the program share
 * it.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/host/NativeHostRuntime.h"
#include "engine/host/RecordingHostRuntime.h"

namespace pe {
namespace {

constexpr const char* kAds = "org/plinth/cpp/AdsController";

TEST(NativeHostRuntimeTest, CallsTheRegisteredFunctionWithItsArguments) {
    NativeHostRuntime runtime;
    std::vector<HostValue> received;
    runtime.registerMethod(kAds, "delayShowInterstitial", "(FI)V", [&](const std::vector<HostValue>& args) {
        received = args;
        return HostValue{};
    });
    runtime.registerMethod(kAds, "hasRewardVideoAds", "()Z", [](const auto&) { return HostValue(true); });
    runtime.registerMethod(kAds, "count", "()I", [](const auto&) { return HostValue(7); });
    runtime.registerMethod(kAds, "name", "()Ljava/lang/String;", [](const auto&) { return HostValue("desk"); });

    runtime.callVoid(kAds, "delayShowInterstitial", "(FI)V", {0.5f, 0});
    EXPECT_EQ(received, (std::vector<HostValue>{0.5f, 0}));
    EXPECT_TRUE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z"));
    EXPECT_EQ(runtime.callInt(kAds, "count", "()I"), 7);
    EXPECT_EQ(runtime.callString(kAds, "name", "()Ljava/lang/String;"), "desk");
    // A void function that ran answers an empty HostValue inside a filled optional, which sets it
    // apart from a missing method.
    EXPECT_EQ(runtime.callStatic(kAds, "delayShowInterstitial", "(FI)V", {1.f, 2}), HostValue());
}

// Class, method and signature together name a method: any of them different is missing.
TEST(NativeHostRuntimeTest, ALookUpThatFindsNothingAnswersLikeAMissingJavaMethod) {
    NativeHostRuntime runtime;
    runtime.registerMethod(kAds, "hasRewardVideoAds", "()Z", [](const auto&) { return HostValue(true); });
    runtime.registerMethod(kAds, "level", "()I", [](const auto&) { return HostValue(9); });
    runtime.registerMethod(kAds, "name", "()Ljava/lang/String;", [](const auto&) { return HostValue("x"); });

    EXPECT_FALSE(runtime.callBool("org/plinth/cpp/CPController", "hasRewardVideoAds", "()Z"));
    EXPECT_FALSE(runtime.callBool(kAds, "hasInterstitial", "()Z"));
    EXPECT_FALSE(runtime.callStatic(kAds, "hasRewardVideoAds", "(I)Z", {1}).has_value());
    // The registered level would answer 9, so the 0 shows that a differing parameter list is not
    // matched to it.
    EXPECT_EQ(runtime.callInt(kAds, "level", "(I)I", {1}), 0);
    EXPECT_EQ(runtime.callString(kAds, "nome", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(runtime.hasStaticMethod(kAds, "hasRewardVideoAds", "()Z"));
    EXPECT_FALSE(runtime.hasStaticMethod(kAds, "hasRewardVideoAds", "()I"));

    // Removal takes the same three-part key as registration.
    runtime.unregisterMethod(kAds, "hasRewardVideoAds", "()Z");
    EXPECT_FALSE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z"));
}

TEST(NativeHostRuntimeTest, MisfittingCallsAndAnswersAreLoggedAndAnswerTheDefault) {
    NativeHostRuntime runtime;
    int calls = 0;
    runtime.registerMethod(kAds, "showRewardVideoAds", "(I)V", [&](const auto&) {
        ++calls;
        return HostValue{};
    });
    // Registration succeeds, as the function's return type is not known yet. The int it gives for
    // Z is noticed only when the call is made.
    runtime.registerMethod(kAds, "hasInterstitial", "()Z", [](const auto&) { return HostValue(1); });
    LogCapture capture;
    // A float is not converted to fit I, even though 8001 is a whole number. The next line leaves
    // the argument out altogether.
    EXPECT_FALSE(runtime.callStatic(kAds, "showRewardVideoAds", "(I)V", {8001.f}).has_value());
    EXPECT_FALSE(runtime.callStatic(kAds, "showRewardVideoAds", "(I)V", {}).has_value());
    EXPECT_EQ(calls, 0) << "arguments that do not fit never reach the host";
    EXPECT_FALSE(runtime.callBool(kAds, "hasInterstitial", "()Z")) << "an int answer to ()Z is not true";
    // A signature with an object type other than String is refused at registration, and the return
    // value says so.
    EXPECT_FALSE(runtime.registerMethod(kAds, "bad", "(Ljava/util/List;)V", [](const auto&) { return HostValue{}; }));
    EXPECT_FALSE(runtime.callStatic(kAds, "bad", "(Q)V").has_value());
    // One line for each refusal: two calls with misfitting arguments, one answer of the wrong
    // type, one refused registration and one call with a malformed signature.
    EXPECT_EQ(capture.lines().size(), 5u);
    EXPECT_TRUE(capture.contains("showRewardVideoAds"));
    EXPECT_TRUE(capture.contains("hasInterstitial"));
}

TEST(NativeHostRuntimeTest, AFunctionMayCallBackIntoTheRuntime) {
    NativeHostRuntime runtime;
    runtime.registerMethod(kAds, "inner", "()I", [](const auto&) { return HostValue(5); });
    // The outer function calls the runtime while the runtime is calling it, giving 5 + 1 = 6. A
    // non-recursive lock held around the registered function would hang here.
    runtime.registerMethod(kAds, "outer", "()I", [&](const auto&) {
        return HostValue(runtime.callInt(kAds, "inner", "()I") + 1);
    });
    EXPECT_EQ(runtime.callInt(kAds, "outer", "()I"), 6);
}

TEST(RecordingHostRuntimeTest, RecordsEveryCallAndAnswersDefaultsUntilScripted) {
    RecordingHostRuntime runtime;
    EXPECT_FALSE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z"));
    // Answers are scripted by class and method only, without the signature. They affect later
    // calls, not those already recorded.
    runtime.setAnswer(kAds, "hasRewardVideoAds", true);
    EXPECT_TRUE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z"));
    runtime.callVoid("org/plinth/cpp/AppActivity", "sendLevelLog", "(II)V", {12, 1});
    // A handler works out its answer from the arguments, where setAnswer gives a fixed value. Here
    // the argument 4 becomes "level 4".
    runtime.setHandler(kAds, "label", [](const std::vector<HostValue>& args) {
        return HostValue("level " + std::to_string(std::get<int>(args[0])));
    });
    EXPECT_EQ(runtime.callString(kAds, "label", "(I)Ljava/lang/String;", {4}), "level 4");

    // The last member of a row is whether the method was found. It is true for the first call too:
    // an unscripted method counts as present and answers its default.
    const std::vector<HostCall> expected = {
        {kAds, "hasRewardVideoAds", "()Z", {}, true},
        {kAds, "hasRewardVideoAds", "()Z", {}, true},
        {"org/plinth/cpp/AppActivity", "sendLevelLog", "(II)V", {12, 1}, true},
        {kAds, "label", "(I)Ljava/lang/String;", {4}, true},
    };
    // Hands over the recorded calls and leaves the record empty, so a test can check its calls in
    // stages.
    EXPECT_EQ(runtime.takeCalls(), expected);
    EXPECT_TRUE(runtime.calls().empty());
}

TEST(RecordingHostRuntimeTest, MissingMethodsAndClassesAreRecordedAsNotFound) {
    RecordingHostRuntime runtime;
    runtime.setAnswer(kAds, "hasRewardVideoAds", true);
    // Being missing wins over the answer scripted just above. The form with only a class path
    // hides all methods of that class.
    runtime.setMissing(kAds, "hasRewardVideoAds");
    runtime.setMissing("org/plinth/cpp/CPController");
    EXPECT_FALSE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z"));
    EXPECT_FALSE(runtime.hasStaticMethod(kAds, "hasRewardVideoAds", "()Z"));
    EXPECT_TRUE(runtime.hasStaticMethod(kAds, "hasInterstitial", "()Z"));
    EXPECT_FALSE(runtime.callStatic("org/plinth/cpp/CPController", "rateApp", "()V").has_value());
    const auto calls = runtime.calls();
    // Two entries for two calls: the hasStaticMethod questions in between are not recorded.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].found);
    EXPECT_FALSE(calls[1].found);

    // Drops the missing marks along with the answers, so both methods are found again.
    runtime.clearScript();
    EXPECT_FALSE(runtime.callBool(kAds, "hasRewardVideoAds", "()Z")) << "the answer went with the script";
    EXPECT_TRUE(runtime.callStatic("org/plinth/cpp/CPController", "rateApp", "()V").has_value());
}

TEST(RecordingHostRuntimeTest, AnAnswerOfTheWrongTypeGivesTheDefault) {
    RecordingHostRuntime runtime;
    // A string is not converted to a bool: the call gives false and logs one line.
    runtime.setAnswer(kAds, "hasInterstitial", std::string("yes"));
    LogCapture capture;
    EXPECT_FALSE(runtime.callBool(kAds, "hasInterstitial", "()Z"));
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(HostRuntimeInstanceTest, DefaultsToAnEmptyNativeRuntimeAndSwapsInstances) {
    HostRuntime& initial = HostRuntime::getInstance();
    EXPECT_NE(dynamic_cast<NativeHostRuntime*>(&initial), nullptr);
    EXPECT_FALSE(initial.callBool(kAds, "hasRewardVideoAds", "()Z"));

    auto recording = std::make_unique<RecordingHostRuntime>();
    // Kept because ownership moves into setInstance below, while the test still has to inspect the
    // recorder.
    RecordingHostRuntime* installed = recording.get();
    // setInstance returns the instance it replaced, together with its ownership. Holding it in
    // previous keeps the reference taken at the top of the test valid.
    auto previous = HostRuntime::setInstance(std::move(recording));
    EXPECT_EQ(previous.get(), &initial);
    HostRuntime::getInstance().callVoid(kAds, "showBanner", "()V");
    EXPECT_EQ(installed->calls().size(), 1u);

    // Passing null installs a native runtime instead of leaving none. The recorder comes back in
    // back, which keeps the raw pointer valid for the comparison.
    auto back = HostRuntime::setInstance(nullptr);
    EXPECT_EQ(back.get(), installed);
    EXPECT_NE(dynamic_cast<NativeHostRuntime*>(&HostRuntime::getInstance()), nullptr);
    // Restores the original for later tests. The returned temporary runtime is dropped at once.
    HostRuntime::setInstance(std::move(previous));
}

}  // namespace
}  // namespace pe
