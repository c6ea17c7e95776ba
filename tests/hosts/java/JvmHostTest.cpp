// The game against a real Java host: this program starts a Java VM whose activity class loads
// libpebbleton.so with System.loadLibrary, as the phone does. Every host call then goes through
// the library's JNI_OnLoad-installed host runtime to the Java classes of hosts/java, which record
// what arrives; rewards come back from Java threads through the library's exported entry point.
// The VM is one per process: every JVM test lives in this program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jni.h>
#include <jvmti.h>

#include <cstdarg>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/host/HostRuntime.h"
#include "engine/host/jni/JniHelper.h"
#include "engine/host/jni/JvmHostRuntime.h"
#include "engine/scene/Director.h"
#include "game/services/HostBridge.h"
#include "game/services/JniCalls.h"
#include "game/services/RewardDispatch.h"
#include "tests/support/TestJavaVm.h"

// The JVM uses SIGSEGV for its own purposes and leaves memory for the OS to reclaim: under
// AddressSanitizer, let it keep its signal handler and do not report its allocations.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer finds this hook by its plain name, which is why it has C linkage; it reads
    // the options as a colon-separated list at start-up.
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

// Class names use slashes, the form FindClass expects.
constexpr const char* kActivity = "org/plinth/cpp/AppActivity";
constexpr const char* kAds = "org/plinth/cpp/AdsController";
constexpr const char* kCp = "org/plinth/cpp/CPController";
constexpr const char* kRecord = "org/plinth/cpp/HostRecord";
constexpr const char* kProbe = "org/plinth/probe/HelperProbe";

// Local references made and deleted on this thread by the C++ code under test, counted by
// wrapping the JNI functions the engine's JNI layer uses (through JVMTI's function table). Calls
// into Java may run the JDK's own native code, whose references die with its native frame: JNI
// calls nested inside a wrapped call are not counted.
namespace localrefs {

// JVMTI hands out a copy of the function table, so these entries still lead to the real functions
// after the wrapped table is set. Null until install has run; the wrappers rely on it.
jniNativeInterface* original = nullptr;
jniNativeInterface counted;
// Local references belong to one thread, so the count does too. Its absolute value means little:
// tests compare it before and after a call.
thread_local long live = 0;
// How many wrapped calls are running inside one another on this thread; only a result delivered at
// depth 0 is counted.
thread_local int depth = 0;

/// Runs a JNI function; a reference it returns counts when the call was not nested.
template <class Call>
auto outermost(Call call) {
    // Suppose FindClass runs a static initialiser whose native code calls NewStringUTF. The inner
    // call returns at depth 1 and is not counted; the outer one returns at depth 0 and adds one
    // for the class. A null result adds nothing, as there is no reference to delete.
    ++depth;
    auto result = call();
    --depth;
    if (depth == 0 && result) ++live;
    return result;
}
/// The same for functions that return no reference.
template <class Call>
auto nested(Call call) {
    // Raises the depth without counting, so references made by Java code running inside this call
    // are ignored. The callable must return a value, because the result is stored in a variable.
    ++depth;
    auto result = call();
    --depth;
    return result;
}

// The wrappers need exactly the signature of the table entry they replace, including JNICALL,
// since they are assigned to it as function pointers.
jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    return outermost([&] { return original->FindClass(env, name); });
}
jclass JNICALL GetObjectClass(JNIEnv* env, jobject object) {
    return outermost([&] { return original->GetObjectClass(env, object); });
}
// With an exception pending this returns a new local reference, which the caller must delete like
// any other; without one it returns null and the count stays.
jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
    return outermost([&] { return original->ExceptionOccurred(env); });
}
jobject JNICALL NewLocalRef(JNIEnv* env, jobject object) {
    return outermost([&] { return original->NewLocalRef(env, object); });
}
jstring JNICALL NewString(JNIEnv* env, const jchar* units, jsize length) {
    return outermost([&] { return original->NewString(env, units, length); });
}
jstring JNICALL NewStringUTF(JNIEnv* env, const char* text) {
    return outermost([&] { return original->NewStringUTF(env, text); });
}
// The variadic CallObjectMethod of the C++ JNI header passes through this entry, so wrapping the V
// and A forms covers those calls too.
jobject JNICALL CallObjectMethodV(JNIEnv* env, jobject object, jmethodID method, va_list args) {
    return outermost([&] { return original->CallObjectMethodV(env, object, method, args); });
}
jobject JNICALL CallObjectMethodA(JNIEnv* env, jobject object, jmethodID method, const jvalue* args) {
    return outermost([&] { return original->CallObjectMethodA(env, object, method, args); });
}
jobject JNICALL CallStaticObjectMethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {
    return outermost([&] { return original->CallStaticObjectMethodV(env, cls, method, args); });
}
jobject JNICALL CallStaticObjectMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return outermost([&] { return original->CallStaticObjectMethodA(env, cls, method, args); });
}
// Calls that run Java (static initialisers included) without returning a reference.
jmethodID JNICALL GetStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    return nested([&] { return original->GetStaticMethodID(env, cls, name, signature); });
}
jmethodID JNICALL GetMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    return nested([&] { return original->GetMethodID(env, cls, name, signature); });
}
void JNICALL CallStaticVoidMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    nested([&] {
        original->CallStaticVoidMethodA(env, cls, method, args);
        // A dummy value, because nested cannot store the result of a void call.
        return 0;
    });
}
void JNICALL CallStaticVoidMethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {
    nested([&] {
        original->CallStaticVoidMethodV(env, cls, method, args);
        return 0;
    });
}
jboolean JNICALL CallStaticBooleanMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return nested([&] { return original->CallStaticBooleanMethodA(env, cls, method, args); });
}
jint JNICALL CallStaticIntMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return nested([&] { return original->CallStaticIntMethodA(env, cls, method, args); });
}
jfloat JNICALL CallStaticFloatMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return nested([&] { return original->CallStaticFloatMethodA(env, cls, method, args); });
}
void JNICALL DeleteLocalRef(JNIEnv* env, jobject object) {
    // Mirrors outermost: null and nested deletions do not count, because the matching creation was
    // not counted either. Without the depth test, deletions inside Java's native code would push
    // the count below zero.
    if (object && depth == 0) --live;
    original->DeleteLocalRef(env, object);
}

// Replaces the VM's function table with the counting one. Returns an empty string on success,
// otherwise the reason, which becomes the failure text of the environment.
std::string install(JavaVM* vm) {
    jvmtiEnv* jvmti = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) return "no JVMTI";
    if (jvmti->GetJNIFunctionTable(&original) != JVMTI_ERROR_NONE) return "GetJNIFunctionTable failed";
    // Starts from a full copy, so that each function not replaced below keeps its real entry.
    counted = *original;
    counted.FindClass = FindClass;
    counted.GetObjectClass = GetObjectClass;
    counted.ExceptionOccurred = ExceptionOccurred;
    counted.NewLocalRef = NewLocalRef;
    counted.NewString = NewString;
    counted.NewStringUTF = NewStringUTF;
    counted.CallObjectMethodV = CallObjectMethodV;
    counted.CallObjectMethodA = CallObjectMethodA;
    counted.CallStaticObjectMethodV = CallStaticObjectMethodV;
    counted.CallStaticObjectMethodA = CallStaticObjectMethodA;
    counted.GetStaticMethodID = GetStaticMethodID;
    counted.GetMethodID = GetMethodID;
    counted.CallStaticVoidMethodA = CallStaticVoidMethodA;
    counted.CallStaticVoidMethodV = CallStaticVoidMethodV;
    counted.CallStaticBooleanMethodA = CallStaticBooleanMethodA;
    counted.CallStaticIntMethodA = CallStaticIntMethodA;
    counted.CallStaticFloatMethodA = CallStaticFloatMethodA;
    counted.DeleteLocalRef = DeleteLocalRef;
    // The new table applies to JNI environments of all threads, existing and future, so Java
    // threads pass through the wrappers as well, each with its own counters.
    if (jvmti->SetJNIFunctionTable(&counted) != JVMTI_ERROR_NONE) return "SetJNIFunctionTable failed";
    return {};
}

}  // namespace localrefs

/// The VM, started once for the program; `failure` says why the tests cannot run.
class JavaVmEnvironment : public testing::Environment {
public:
    // Empty while all is well. JvmHostTest::SetUp asserts on it, so a VM that did not start shows
    // up in the tests with its reason.
    static inline std::string failure;
    static inline JavaVM* vm = nullptr;
    // What the engine's helper held before the library was loaded, kept to show that loading is
    // what sets it.
    static inline JavaVM* vmBeforeLoading = nullptr;

    // Starts the VM, puts the reference counter in, then has Java load the library. The order
    // matters: the counter needs a VM, and it has to be in place before the engine's JNI code
    // runs. Problems are recorded and end the set-up early.
    void SetUp() override {
        JNIEnv* env = nullptr;
        if (!testjvm::start({std::string("-Djava.class.path=") + PEBBLETON_JAVA_CLASSES,
                             std::string("-Djava.library.path=") + PEBBLETON_LIBRARY_DIR},
                            &vm, &env)) {
            failure = "JNI_CreateJavaVM failed";
            return;
        }
        if (std::string problem = localrefs::install(vm); !problem.empty()) {
            failure = problem;
            return;
        }
        // The phone's start: the activity loads the library, whose JNI_OnLoad installs the host.
        vmBeforeLoading = pe::JniHelper::getJavaVM();
        jclass activity = env->FindClass(kActivity);
        if (!activity) {
            // Prints the exception and clears it, as few JNI functions may be called while one is
            // pending.
            env->ExceptionDescribe();
            env->ExceptionClear();
            failure = std::string(kActivity) + " is not on the class path " + PEBBLETON_JAVA_CLASSES;
            return;
        }
        // The library is loaded by a Java method of the activity, so the VM ties it to that
        // class's loader.
        const jmethodID load = env->GetStaticMethodID(activity, "loadGameLibrary", "()V");
        env->CallStaticVoidMethod(activity, load);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            failure = std::string("System.loadLibrary(\"pebbleton\") failed with java.library.path ") +
                      PEBBLETON_LIBRARY_DIR;
        }
        env->DeleteLocalRef(activity);
    }
};

// Registered while static objects are initialised, hence before the tests run. GoogleTest takes
// ownership of the object and deletes it; the constant exists only to make the call happen.
const testing::Environment* const kJavaVm = testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

/// Direct JNI for the test's own calls into Java (not through the game's helpers).
struct Java {
    // GetEnv does not attach a thread: on one that the VM does not know, the result stays null.
    // The tests use it on the thread that started the VM.
    static JNIEnv* env() {
        JNIEnv* result = nullptr;
        JavaVmEnvironment::vm->GetEnv(reinterpret_cast<void**>(&result), JNI_VERSION_1_8);
        return result;
    }
    template <class Call>
    static auto callStatic(const char* classPath, const char* method, const char* signature, Call call) {
        // Finds the class and method, then lets `call` make the actual JNI call with the right
        // type. These calls pass through the counting table too, but the class reference is
        // deleted again, so the count ends where it began.
        JNIEnv* jni = env();
        jclass cls = jni->FindClass(classPath);
        const jmethodID id = jni->GetStaticMethodID(cls, method, signature);
        // Runs after the result of `call` has been built, on each way out. A Java exception turns
        // into a test failure and is cleared, so that it cannot disturb the next JNI call.
        struct Cleanup {
            JNIEnv* jni;
            jclass cls;
            ~Cleanup() {
                if (jni->ExceptionCheck()) {
                    jni->ExceptionDescribe();
                    jni->ExceptionClear();
                    ADD_FAILURE() << "a Java exception in the test's own call";
                }
                jni->DeleteLocalRef(cls);
            }
        } cleanup{jni, cls};
        return call(jni, cls, id);
    }
    /// The calls Java recorded since the last take.
    static std::vector<std::string> takeRecord() {
        // Java hands over its record as one text with a call per line, and starts a new one. It is
        // split here, and an empty text gives an empty list.
        const std::string text = callStatic(kRecord, "take", "()Ljava/lang/String;", [](JNIEnv* jni, jclass c, jmethodID m) {
            auto* s = static_cast<jstring>(jni->CallStaticObjectMethod(c, m));
            // With an exception pending there is no string to convert; returning leaves the report
            // to Cleanup.
            if (jni->ExceptionCheck()) return std::string();
            const std::string out = pe::JniHelper::jstringToString(jni, s);
            jni->DeleteLocalRef(s);
            return out;
        });
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static void setAvailability(bool video, bool interstitial) {
        callStatic(kAds, "setAvailability", "(ZZ)V", [&](JNIEnv* jni, jclass c, jmethodID m) {
            // The arguments go through a variadic call, which checks no types, so they are cast to
            // the JNI type of the signature.
            jni->CallStaticVoidMethod(c, m, jboolean(video), jboolean(interstitial));
        });
    }
    static void setVideosEarnTheReward(bool earn) {
        callStatic(kAds, "setVideosEarnTheReward", "(Z)V",
                   [&](JNIEnv* jni, jclass c, jmethodID m) { jni->CallStaticVoidMethod(c, m, jboolean(earn)); });
    }
    static void finishVideo() {
        callStatic(kAds, "finishVideo", "()V", [](JNIEnv* jni, jclass c, jmethodID m) { jni->CallStaticVoidMethod(c, m); });
    }
    /// Java reports `code` from a new Java thread and waits for it.
    static void rewardFromThread(int code) {
        callStatic(kAds, "rewardFromThread", "(I)V",
                   [&](JNIEnv* jni, jclass c, jmethodID m) { jni->CallStaticVoidMethod(c, m, jint(code)); });
    }
};

// Brings the Java side to a known state before a test: both kinds of advertisement available,
// videos without reward, and an empty record.
class JvmHostTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, which would otherwise use a VM that is not
        // there.
        ASSERT_EQ(JavaVmEnvironment::failure, "");
        Java::setAvailability(true, true);
        Java::setVideosEarnTheReward(false);
        // Called for its effect alone: it discards what earlier tests left in the record.
        Java::takeRecord();
        pe::Director::getInstance().reset();
    }
    void TearDown() override { pe::Director::getInstance().reset(); }
};

TEST_F(JvmHostTest, LoadingTheLibraryInstallsTheJavaHost) {
    EXPECT_EQ(JavaVmEnvironment::vmBeforeLoading, nullptr);
    EXPECT_EQ(pe::JniHelper::getJavaVM(), JavaVmEnvironment::vm) << "JNI_OnLoad keeps the VM";
    // The cast gives null for any other runtime, so this proves that the installed one is the
    // Java-backed kind.
    EXPECT_NE(dynamic_cast<pe::JvmHostRuntime*>(&pe::HostRuntime::getInstance()), nullptr);
}

// One HostBridge or AdsControl call and the line Java should record for it: class, method and
// signature, then the arguments in brackets.
struct BridgeCase {
    const char* name;
    std::function<void()> call;
    std::string seenByJava;
    friend void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }
};

class JvmBridgeCallTest : public JvmHostTest, public testing::WithParamInterface<BridgeCase> {};

TEST_P(JvmBridgeCallTest, ReachesTheHostMethodWithItsArgumentsAndLeavesNoLocalReference) {
    // The count is compared before takeRecord runs, so only the bridge call lies between the two
    // readings.
    const long before = localrefs::live;
    GetParam().call();
    EXPECT_EQ(localrefs::live, before);
    // Compared as a whole list, so a call that arrives twice, or together with another, fails too.
    EXPECT_EQ(Java::takeRecord(), std::vector<std::string>{GetParam().seenByJava});
}

// DelayShowInterstitialAd and DelayFullAds are two ways to the same Java method; their different
// delays, 1.4 and 0.5, show that the argument is passed on and not fixed.
INSTANTIATE_TEST_SUITE_P(
    Members, JvmBridgeCallTest,
    testing::Values(
        BridgeCase{"SendUMEvent", [] { HostBridge::sendUMEvent(37, 1); },
                   "org/plinth/cpp/AppActivity.sendLevelLog(II)V [37, 1]"},
        BridgeCase{"HasInterstitialAd", [] { HostBridge::hasInterstitialAd(); },
                   "org/plinth/cpp/AdsController.hasInterstitial()Z []"},
        BridgeCase{"HasRewardVideoAds", [] { HostBridge::hasRewardVideoAds(); },
                   "org/plinth/cpp/AdsController.hasRewardVideoAds()Z []"},
        BridgeCase{"ShowRewardVideoAds", [] { HostBridge::showRewardVideoAds(8001); },
                   "org/plinth/cpp/AdsController.showRewardVideoAds(I)V [8001]"},
        BridgeCase{"DelayShowInterstitialAd", [] { HostBridge::delayShowInterstitialAd(1.4f, 0); },
                   "org/plinth/cpp/AdsController.delayShowInterstitial(FI)V [1.4, 0]"},
        BridgeCase{"DelayFullAds", [] { AdsControl::delayFullAds(0.5f, 0); },
                   "org/plinth/cpp/AdsController.delayShowInterstitial(FI)V [0.5, 0]"},
        BridgeCase{"ShowBanner", [] { HostBridge::showBanner(); }, "org/plinth/cpp/AdsController.showBanner()V []"},
        BridgeCase{"HideBanner", [] { HostBridge::hideBanner(); }, "org/plinth/cpp/AdsController.hideBanner()V []"},
        BridgeCase{"RateApp", [] { HostBridge::rateApp(); }, "org/plinth/cpp/CPController.rateApp()V []"},
        BridgeCase{"ExitCP", [] { HostBridge::exitCP(); }, "org/plinth/cpp/CPController.exitAlert()V []"},
        BridgeCase{"ShowPopWindow", [] { HostBridge::showPopWindow(); },
                   "org/plinth/cpp/CPController.showPopWindow()V []"}));

TEST_F(JvmHostTest, TheQueriesAnswerWhatJavaAnswers) {
    // The two answers are set to opposite values and then exchanged. A constant answer, or two
    // queries mixed up, would fail in one of the rounds.
    Java::setAvailability(false, true);
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
    EXPECT_TRUE(HostBridge::hasInterstitialAd());
    Java::setAvailability(true, false);
    EXPECT_TRUE(HostBridge::hasRewardVideoAds());
    EXPECT_FALSE(HostBridge::hasInterstitialAd());
}

// The ten helpers against a Java class with one method per shape.
struct HelperCase {
    // The answer is compared as text, so that helpers returning a bool, an int or a string fit one
    // table. Helpers for void methods return whether the call was made, written as "true" or
    // "false".
    const char* name;
    std::function<std::string()> call;  // the helper's answer, written out
    std::string answer;
    std::string seenByJava;
    friend void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }
};

std::string yesNo(bool b) { return b ? "true" : "false"; }

class JvmHelperTest : public JvmHostTest, public testing::WithParamInterface<HelperCase> {};

TEST_P(JvmHelperTest, CallsTheMethodOfItsSignatureAndDeletesItsLocalReferences) {
    const long before = localrefs::live;
    EXPECT_EQ(GetParam().call(), GetParam().answer);
    EXPECT_EQ(localrefs::live, before);
    // The probe's class is added here, since it is the same for the whole table.
    EXPECT_EQ(Java::takeRecord(), std::vector<std::string>{std::string(kProbe) + "." + GetParam().seenByJava});
}

// The accented text counts 7 units in Java: three letters, the accented letter, a space and two
// units for the candy, although it takes 10 bytes in UTF-8. A Java null comes back as an empty
// string, so callers cannot tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Helpers, JvmHelperTest,
    testing::Values(
        HelperCase{"Void", [] { return yesNo(callStaticVoidMethod(kProbe, "none")); }, "true", "none()V []"},
        HelperCase{"BoolTrue", [] { return yesNo(callStaticBoolMethodBoolean(kProbe, "yes")); }, "true", "yes()Z []"},
        HelperCase{"BoolFalse", [] { return yesNo(callStaticBoolMethodBoolean(kProbe, "no")); }, "false", "no()Z []"},
        HelperCase{"Int", [] { return yesNo(callStaticVoidMethodWithInt(kProbe, "withInt", 8002)); }, "true",
                   "withInt(I)V [8002]"},
        HelperCase{"FloatInt", [] { return yesNo(callStaticVoidMethodWithFloatInt(kProbe, "withFloatInt", 2.5f, -3)); },
                   "true", "withFloatInt(FI)V [2.5, -3]"},
        HelperCase{"IntAndInt",
                   [] { return yesNo(callStaticVoidMethodWithIntAndInt(kProbe, "withIntAndInt", 2000, 2)); }, "true",
                   "withIntAndInt(II)V [2000, 2]"},
        HelperCase{"IntResult", [] { return std::to_string(callStaticIntMethod(kProbe, "answerInt")); }, "-2024",
                   "answerInt()I []"},
        HelperCase{"StringResult", [] { return callStaticStringMethod(kProbe, "answerString"); },
                   "caf\xC3\xA9 \xF0\x9F\x8D\xAC", "answerString()Ljava/lang/String; []"},
        HelperCase{"NullStringResult", [] { return callStaticStringMethod(kProbe, "answerNull"); }, "",
                   "answerNull()Ljava/lang/String; []"},
        // The candy lies outside the basic plane: two UTF-16 units in Java.
        HelperCase{"String",
                   [] { return yesNo(callStaticVoidMethodWithString(kProbe, "withString", "caf\xC3\xA9 \xF0\x9F\x8D\xAC")); },
                   "true", "withString(Ljava/lang/String;)V [caf\xC3\xA9 \xF0\x9F\x8D\xAC (7 units)]"},
        HelperCase{"StringAndInt",
                   [] { return yesNo(callStaticVoidMethodWithStringAndInt(kProbe, "withStringAndInt", "coins", 25)); },
                   "true", "withStringAndInt(Ljava/lang/String;I)V [coins, 25]"},
        HelperCase{"Float", [] { return yesNo(callStaticVoidMethodWithFloat(kProbe, "withFloat", -0.25f)); }, "true",
                   "withFloat(F)V [-0.25]"}));

// A call to something Java does not have, with the fallback the helper must answer: "false", "0"
// or an empty string.
struct MissingCase {
    const char* name;
    std::function<std::string()> call;
    std::string answer;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class JvmMissingMethodTest : public JvmHostTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(JvmMissingMethodTest, IsNotCalledAnswersFalseAndLeavesNothingBehind) {
    // Failed lookups are measured too, as the exception object they raise is itself a local
    // reference when it is fetched.
    const long before = localrefs::live;
    EXPECT_EQ(GetParam().call(), GetParam().answer);
    EXPECT_EQ(localrefs::live, before);
    // A failed JNI lookup leaves a Java exception pending, so the helper has to clear it before it
    // returns.
    EXPECT_FALSE(Java::env()->ExceptionCheck());
    EXPECT_THAT(Java::takeRecord(), testing::IsEmpty());
    // Comes after the record has been checked, because this call is recorded itself; the next
    // SetUp discards that entry.
    EXPECT_TRUE(callStaticBoolMethodBoolean(kProbe, "yes")) << "Java is still usable";
}

// WrongSignature asks for a method that exists as (I)V with a float instead. JNI looks up name and
// signature together, so it counts as missing and Java is not entered with a misread argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, JvmMissingMethodTest,
    testing::Values(
        // A host class without the video query: the video buttons stay disabled.
        MissingCase{"VideoQueryOnAClassWithoutIt",
                    [] { return yesNo(callStaticBoolMethodBoolean(kCp, "hasRewardVideoAds")); }, "false"},
        MissingCase{"MissingClass",
                    [] { return yesNo(callStaticBoolMethodBoolean("org/plinth/cpp/NoSuchController", "hasRewardVideoAds")); },
                    "false"},
        MissingCase{"MissingVoid", [] { return yesNo(callStaticVoidMethod(kAds, "showFullScreenVideo")); }, "false"},
        MissingCase{"WrongSignature", [] { return yesNo(callStaticVoidMethodWithFloat(kAds, "showRewardVideoAds", 1.f)); },
                    "false"},
        MissingCase{"MissingInt", [] { return std::to_string(callStaticIntMethod(kAds, "bannerHeight")); }, "0"},
        MissingCase{"MissingString", [] { return callStaticStringMethod(kCp, "versionName"); }, ""},
        MissingCase{"MissingStringArgument",
                    [] { return yesNo(callStaticVoidMethodWithString(kActivity, "sendEvent", "level_start")); }, "false"}));

// The other tests expect the count to be unchanged, which would also hold if nothing were counted
// at all. This one shows that it rises by one and falls again.
TEST_F(JvmHostTest, TheLocalReferenceCounterSeesReferences) {
    // The counter itself: a class reference made and deleted.
    JNIEnv* env = pe::JniHelper::getEnv();
    const long before = localrefs::live;
    {
        // The inner scope ends the life of the LocalRef, whose destructor has to delete the
        // reference for the last check to hold.
        const pe::LocalRef<jclass> ads = pe::JniHelper::findClass(env, kAds);
        ASSERT_TRUE(ads);
        EXPECT_EQ(localrefs::live, before + 1);
    }
    EXPECT_EQ(localrefs::live, before);
}

TEST_F(JvmHostTest, AWatchedVideoRewardsTheOpenDialogOnTheGameThreadAtTheNextFrame) {
    // Holds the thread of each delivery, so its size is the number of rewards and its content
    // shows where they ran.
    std::vector<std::thread::id> rewardedOn;
    const auto outOfMoves = RewardDispatch::registerHandler(
        kRewardContinueVideo, [&] { rewardedOn.push_back(std::this_thread::get_id()); });
    // Has to be set before the video ends, because SetUp switches rewards off.
    Java::setVideosEarnTheReward(true);
    ASSERT_TRUE(HostBridge::hasRewardVideoAds());
    HostBridge::showRewardVideoAds(kRewardContinueVideo);
    Java::finishVideo();  // the Java thread has reported the reward
    EXPECT_TRUE(rewardedOn.empty()) << "nothing happens before the next frame";
    pe::Director::getInstance().mainLoop(1.f / 60.f);
    EXPECT_EQ(rewardedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    // A further frame shows that the report was used up by the first one and is not delivered
    // again.
    pe::Director::getInstance().mainLoop(1.f / 60.f);
    EXPECT_EQ(rewardedOn.size(), 1u) << "one reward, one delivery";
}

// Which dialogs are open, the code Java reports, and the codes whose handlers should run; an empty
// list means the report is dropped.
struct JavaRewardCase {
    const char* name;
    bool coinShopOpen;
    bool outOfMovesOpen;
    int code;
    std::vector<int> delivered;
    friend void PrintTo(const JavaRewardCase& c, std::ostream* os) { *os << c.name; }
};

class JvmRewardTest : public JvmHostTest, public testing::WithParamInterface<JavaRewardCase> {};

TEST_P(JvmRewardTest, AReportFromAJavaThreadReachesItsDialogOrIsDropped) {
    const JavaRewardCase& c = GetParam();
    std::vector<int> delivered;
    // Declared outside the conditions so that a registration lasts to the end of the test; one
    // left empty stands for a closed dialog. They come after `delivered`, which the handlers write
    // to, and are therefore destroyed before it.
    RewardDispatch::Registration shop, outOfMoves;
    if (c.coinShopOpen)
        shop = RewardDispatch::registerHandler(kRewardCoinShopVideo, [&] { delivered.push_back(kRewardCoinShopVideo); });
    if (c.outOfMovesOpen)
        outOfMoves =
            RewardDispatch::registerHandler(kRewardContinueVideo, [&] { delivered.push_back(kRewardContinueVideo); });
    Java::rewardFromThread(c.code);
    // The Java thread has already finished, since rewardFromThread waits for it, yet no handler
    // may have run before the main loop turns.
    EXPECT_TRUE(delivered.empty());
    pe::Director::getInstance().mainLoop(1.f / 60.f);
    EXPECT_EQ(delivered, c.delivered);
}

// CoinShopVideoWithTheShopClosed keeps the other dialog open, so the list must stay empty and 8001
// may not fall through to the 8002 handler. UnknownCode sends 8000 with both open, and neither may
// react.
INSTANTIATE_TEST_SUITE_P(Cases, JvmRewardTest,
                         testing::Values(JavaRewardCase{"CoinShopVideo", true, true, 8001, {8001}},
                                         JavaRewardCase{"Continue", true, true, 8002, {8002}},
                                         JavaRewardCase{"CoinShopVideoWithTheShopClosed", false, true, 8001, {}},
                                         JavaRewardCase{"ContinueWithNoDialogOpen", false, false, 8002, {}},
                                         JavaRewardCase{"UnknownCode", true, true, 8000, {}}));

}  // namespace
