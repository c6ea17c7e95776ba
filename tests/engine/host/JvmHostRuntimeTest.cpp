// The JVM runtime against a real Java VM started in this process (one per process, so all JVM
// tests live in this program and share it). Skipped when the build found no JDK.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#if defined(PEBBLETON_HAVE_JNI) && defined(PEBBLETON_TEST_JAVA_CLASSES)
// Both macros are needed: the first says that JNI was found, the second gives the path of the
// compiled probe classes. Without either one, only the skipped test at the end of the file is
// built.
#define PEBBLETON_JVM_TESTS 1
#include "engine/host/jni/JniHelper.h"
#include "engine/host/jni/JvmHostRuntime.h"
#include "tests/support/TestJavaVm.h"
#endif

// The JVM uses SIGSEGV for its own purposes and leaves memory for the OS to reclaim: under
// AddressSanitizer, let it keep its signal handler and do not report its allocations.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace pe {
namespace {

#ifdef PEBBLETON_JVM_TESTS

constexpr const char* kProbe = "pebbleton/test/HostProbe";
constexpr const char* kHidden = "pebbleton/hidden/Hidden";

/// What the reward entry point saw (it runs on a Java thread) and what reached the main thread.
struct RewardLog {
    // Guards the three fields below, because the native entry point writes from a Java thread
    // while the test reads from the main one. It is not recursive, so it must not be held while
    // the main loop runs the delivered lambda, which locks it too.
    std::mutex mutex;
    std::thread::id nativeThread;
    std::vector<int> delivered;
    std::thread::id deliveredOn;
};
RewardLog rewards;

/// The shape of the host's reward report: hands the code to the main thread, nothing else.
void JNICALL rewardedVideoOnRedward(JNIEnv*, jclass, jint, jint code) {
    {
        // The inner scope ends the lock before the scheduler is called, so this mutex is never
        // held while scheduler code runs.
        std::lock_guard lock(rewards.mutex);
        rewards.nativeThread = std::this_thread::get_id();
    }
    // The code is captured by value, since the lambda runs after this native call has returned and
    // its parameters are gone.
    Director::getInstance().getScheduler().performInMainThread([code] {
        std::lock_guard lock(rewards.mutex);
        rewards.delivered.push_back(code);
        rewards.deliveredOn = std::this_thread::get_id();
    });
}

// Starts the VM once, before the first test of the program. A problem is kept as text instead of
// being asserted here, and the fixture's SetUp turns it into a failure of the test about to run.
class JavaVmEnvironment : public testing::Environment {
public:
    static inline std::string failure;

    void SetUp() override {
        // Leaves the failure text empty on purpose: the fixture makes the same check first and
        // skips instead of failing.
        if (!testjvm::kAvailable) return;
        JavaVM* vm = nullptr;
        JNIEnv* jni = nullptr;
        // The hidden classes are passed as a separate property and not as part of the class path,
        // so an ordinary look-up cannot find them. The class loader test depends on that.
        if (!testjvm::start({std::string("-Djava.class.path=") + PEBBLETON_TEST_JAVA_CLASSES,
                             std::string("-Dpebbleton.hidden=") + PEBBLETON_TEST_JAVA_HIDDEN},
                            &vm, &jni)) {
            failure = "JNI_CreateJavaVM failed";
            return;
        }
        // Has to come before a JvmHostRuntime is used, because the calls get their environment
        // through JniHelper.
        JniHelper::setJavaVM(vm);
        const LocalRef<jclass> probe(jni, jni->FindClass(kProbe));
        if (!probe) {
            // A failed FindClass leaves a Java exception pending, and most JNI functions may not
            // be called until it is cleared.
            jni->ExceptionClear();
            failure = std::string(kProbe) + " is not on the class path " + PEBBLETON_TEST_JAVA_CLASSES;
            return;
        }
        // The JNI struct declares plain char pointers, hence the casts. The signature (II)V has to
        // match the two jint parameters after the environment and class. Explicit registration
        // lets the function stay in an unnamed namespace, as the VM does not have to find it by an
        // exported name.
        JNINativeMethod natives[] = {{const_cast<char*>("rewardedVideoOnRedward"), const_cast<char*>("(II)V"),
                                      reinterpret_cast<void*>(&rewardedVideoOnRedward)}};
        if (jni->RegisterNatives(probe.get(), natives, 1) != JNI_OK) failure = "RegisterNatives failed";
    }
};

// Registered during static initialization, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it, so it must not be deleted here.
const testing::Environment* const kJavaVm = testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

class JvmHostRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        if (!testjvm::kAvailable) GTEST_SKIP() << "no JVM under ThreadSanitizer";
        ASSERT_EQ(JavaVmEnvironment::failure, "");
        // Hands the probe the text that answerString is expected to give back, so that both
        // directions are checked against one constant.
        runtime.callVoid(kProbe, "setAnswer", "(Ljava/lang/String;)V", {kAnswer});
    }

    // Asks the probe for its description of the call before this one; asking does not replace that
    // record. Use it directly after the call under test, as a further probe call would overwrite
    // the text.
    std::string lastCall() { return runtime.callString(kProbe, "lastCall", "()Ljava/lang/String;"); }
    // Looks at the calling thread only, since a pending exception belongs to one thread's
    // environment.
    bool exceptionPending() { return JniHelper::getEnv()->ExceptionCheck() == JNI_TRUE; }

    // Holds a four-byte and a two-byte UTF-8 character. JNI's modified UTF-8 writes the four-byte
    // one as two surrogates of three bytes, so a conversion that passed these bytes straight
    // through would not bring the text back unchanged.
    static constexpr const char* kAnswer = "candy \xF0\x9F\x8D\xAC caf\xC3\xA9";
    JvmHostRuntime runtime;
};

// One row of the signature table: what to call, the value expected back and the text the probe
// should have recorded. PrintTo makes a failure show the row's name instead of the raw bytes of
// the struct.
struct JavaCall {
    const char* name;
    const char* method;
    const char* signature;
    std::vector<HostValue> args;
    HostValue result;
    std::string seenByJava;
    friend void PrintTo(const JavaCall& c, std::ostream* os) { *os << c.name; }
};

class JvmSignatureTest : public JvmHostRuntimeTest, public testing::WithParamInterface<JavaCall> {};

TEST_P(JvmSignatureTest, PassesTheArgumentsAndReturnsTheResult) {
    const JavaCall& call = GetParam();
    EXPECT_TRUE(runtime.hasStaticMethod(kProbe, call.method, call.signature));
    // The result is an optional, and an empty optional never equals a HostValue. A method that was
    // not found therefore cannot pass for a void call, which answers a default HostValue.
    EXPECT_EQ(runtime.callStatic(kProbe, call.method, call.signature, call.args), call.result);
    EXPECT_EQ(lastCall(), call.seenByJava);
}

// In the candy row, "café " gives 5 UTF-16 units and the candy 2, which makes 7. The row with a
// NUL needs explicit lengths, as a plain literal would end at the NUL: 11 characters up to the
// bracket, 3 of text and 10 after it make 24. A null Java string comes back as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Signatures, JvmSignatureTest,
    testing::Values(
        JavaCall{"NoArguments", "noArgs", "()V", {}, HostValue{}, "noArgs()"},
        JavaCall{"True", "yes", "()Z", {}, true, "yes()"},
        JavaCall{"False", "no", "()Z", {}, false, "no()"},
        JavaCall{"Int", "withInt", "(I)V", {8002}, HostValue{}, "withInt(8002)"},
        JavaCall{"FloatInt", "withFloatInt", "(FI)V", {2.5f, 0}, HostValue{}, "withFloatInt(2.5, 0)"},
        JavaCall{"IntInt", "withIntAndInt", "(II)V", {12, -1}, HostValue{}, "withIntAndInt(12, -1)"},
        JavaCall{"ReturnsInt", "answerInt", "()I", {}, -123456789, "answerInt()"},
        JavaCall{"ReturnsString", "answerString", "()Ljava/lang/String;", {}, std::string("candy \xF0\x9F\x8D\xAC caf\xC3\xA9"), "answerString()"},
        JavaCall{"ReturnsNull", "nullString", "()Ljava/lang/String;", {}, std::string(), "nullString()"},
        // The candy is outside the basic plane: two UTF-16 units in Java.
        JavaCall{"StringOutsideTheBasicPlane", "withString", "(Ljava/lang/String;)V", {"caf\xC3\xA9 \xF0\x9F\x8D\xAC"}, HostValue{},
                 "withString(caf\xC3\xA9 \xF0\x9F\x8D\xAC, 7 units)"},
        JavaCall{"StringWithNul", "withString", "(Ljava/lang/String;)V", {std::string("a\0b", 3)}, HostValue{},
                 std::string("withString(a\0b, 3 units)", 24)},
        JavaCall{"EmptyString", "withString", "(Ljava/lang/String;)V", {""}, HostValue{}, "withString(, 0 units)"},
        JavaCall{"StringInt", "withStringAndInt", "(Ljava/lang/String;I)V", {"level_start", 7}, HostValue{},
                 "withStringAndInt(level_start, 7)"},
        JavaCall{"Float", "withFloat", "(F)V", {-0.25f}, HostValue{}, "withFloat(-0.25)"}));

struct MissingMethod {
    const char* classPath;
    const char* method;
    const char* signature;
    friend void PrintTo(const MissingMethod& c, std::ostream* os) { *os << c.classPath << '.' << c.method; }
};

class JvmMissingMethodTest : public JvmHostRuntimeTest, public testing::WithParamInterface<MissingMethod> {};

TEST_P(JvmMissingMethodTest, IsReportedMissingWithoutAPendingException) {
    const MissingMethod& missing = GetParam();
    EXPECT_FALSE(runtime.hasStaticMethod(missing.classPath, missing.method, missing.signature));
    EXPECT_FALSE(exceptionPending());
    const std::string signature = missing.signature;
    // The character after the closing bracket is the return type. callBool is tried only on rows
    // that end in Z, where the default answer must be false.
    const bool returnsBool = signature.back() == 'Z';
    EXPECT_EQ(runtime.callStatic(missing.classPath, missing.method, missing.signature), std::nullopt);
    if (returnsBool) {
        EXPECT_FALSE(runtime.callBool(missing.classPath, missing.method, missing.signature));
    }
    // Checked again because the calls above made look-ups of their own, which could have left an
    // exception pending.
    EXPECT_FALSE(exceptionPending());
    JniHelper::StaticMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, missing.classPath, missing.method, missing.signature));
    // A failed look-up must leave the class reference empty, so a caller cannot mistake a class
    // without its method for a usable result.
    EXPECT_FALSE(info.classId);
    // Java is still usable afterwards.
    runtime.callVoid(kProbe, "noArgs", "()V");
    EXPECT_EQ(lastCall(), "noArgs()");
}

// The rows differ in what is wrong: the class, the method name, the return type, a parameter type,
// an instance method asked for as static, and a class path with dots where JNI expects slashes.
// For example, yes exists as ()Z but is asked for as ()I.
INSTANTIATE_TEST_SUITE_P(Cases, JvmMissingMethodTest,
                         testing::Values(MissingMethod{"pebbleton/test/NoSuchClass", "noArgs", "()V"},
                                         MissingMethod{"org/plinth/cpp/AdsController", "hasRewardVideoAds", "()Z"},
                                         MissingMethod{kProbe, "noSuchMethod", "()V"},
                                         MissingMethod{kProbe, "yes", "()I"},
                                         MissingMethod{kProbe, "withInt", "(F)V"},
                                         MissingMethod{kProbe, "instanceMethod", "()V"},
                                         MissingMethod{"pebbleton.test.HostProbe", "yes", "()Z"}));

TEST_F(JvmHostRuntimeTest, AJavaExceptionIsLoggedClearedAndAnswersTheDefault) {
    LogCapture capture;
    // A method that throws was still found, so the answer is a default HostValue and not the empty
    // optional of a missing method.
    EXPECT_EQ(runtime.callStatic(kProbe, "throwing", "()V"), HostValue{});
    EXPECT_FALSE(exceptionPending());
    EXPECT_FALSE(runtime.callBool(kProbe, "throwingBool", "()Z"));
    EXPECT_FALSE(exceptionPending());
    // Two throwing calls give exactly two lines, one for each exception.
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.contains("IllegalStateException: probe failure"));
    EXPECT_TRUE(capture.contains("throwingBool"));
}

// A local reference left behind would keep the Java strings alive: after many calls, the
// last string passed and the last one returned must be collectable.
TEST_F(JvmHostRuntimeTest, CallsLeaveNoLocalReferencesBehind) {
    // This thread does not return to Java between calls, so the VM would not release forgotten
    // local references by itself and they would pile up over the loop.
    for (int i = 0; i < 2000; ++i) {
        runtime.callVoid(kProbe, "withStringAndInt", "(Ljava/lang/String;I)V", {"event " + std::to_string(i), i});
        ASSERT_EQ(runtime.callString(kProbe, "answerString", "()Ljava/lang/String;"), kAnswer);
        runtime.callBool(kProbe, "yes", "()Z");
    }
    runtime.callVoid(kProbe, "withString", "(Ljava/lang/String;)V", {"last"});
    runtime.callString(kProbe, "answerString", "()Ljava/lang/String;");
    EXPECT_TRUE(runtime.callBool(kProbe, "stringsCollected", "()Z"));
}

TEST_F(JvmHostRuntimeTest, AThreadStartedInCppIsAttachedForItsCallsAndDetachedWhenItEnds) {
    const int before = runtime.callInt(kProbe, "liveThreads", "()I");
    int during = 0;
    std::string seen;
    // The worker is unknown to the VM until its first call attaches it. The live thread count is
    // read inside the worker, while it is still attached, and should be one above the count taken
    // before.
    std::thread worker([&] {
        runtime.callVoid(kProbe, "withInt", "(I)V", {41});
        seen = lastCall();
        during = runtime.callInt(kProbe, "liveThreads", "()I");
    });
    // Joining first makes the two captured results ready to read, and it lets the thread end,
    // which is when it detaches, before the last count.
    worker.join();
    EXPECT_EQ(seen, "withInt(41)");
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(runtime.callInt(kProbe, "liveThreads", "()I"), before);
}

TEST_F(JvmHostRuntimeTest, LookUpsCanGoThroughTheHostsClassLoader) {
    JNIEnv* env = JniHelper::getEnv();
    JniHelper::StaticMethodInfo hiddenClass;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(hiddenClass, kProbe, "hiddenClass", "()Ljava/lang/Class;"));
    // The class object is fetched with raw JNI because it is needed as a reference, to take its
    // loader from. The exception check must follow before the result is used.
    const LocalRef<jclass> hidden(env, static_cast<jclass>(env->CallStaticObjectMethod(hiddenClass.classId.get(),
                                                                                      hiddenClass.methodId)));
    ASSERT_FALSE(JniHelper::clearException(env, "hiddenClass"));
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(runtime.hasStaticMethod(kHidden, "where", "()Ljava/lang/String;")) << "not on the class path";

    JniHelper::setClassLoaderFrom(env, hidden.get());
    EXPECT_EQ(runtime.callString(kHidden, "where", "()Ljava/lang/String;"), "hidden");
    std::string fromThread;
    // A new native thread has no Java caller on its stack, so a plain FindClass would use the
    // system loader. Finding the class here shows that the stored loader serves other threads too.
    std::thread([&] { fromThread = runtime.callString(kHidden, "where", "()Ljava/lang/String;"); }).join();
    EXPECT_EQ(fromThread, "hidden");
    EXPECT_TRUE(runtime.callBool(kProbe, "yes", "()Z")) << "the loader's parent still finds the host";
    // A loader reports an unknown class by throwing, so this path has an exception of its own to
    // clear.
    EXPECT_FALSE(runtime.hasStaticMethod("pebbleton/test/NoSuchClass", "x", "()V"));
    EXPECT_FALSE(exceptionPending());

    // The loader is shared by the whole process, so it is put back for the other tests. The next
    // line also shows that the earlier successful look-up of the hidden class is not remembered.
    JniHelper::setClassLoaderFrom(env, nullptr);
    EXPECT_FALSE(runtime.hasStaticMethod(kHidden, "where", "()Ljava/lang/String;"));
}

TEST_F(JvmHostRuntimeTest, ARewardFromAJavaThreadRunsOnTheMainThreadAtTheNextFrame) {
    Director& director = Director::getInstance();
    director.reset();
    {
        // The log is a global, so entries from an earlier run of this test have to be cleared
        // first.
        std::lock_guard lock(rewards.mutex);
        rewards.nativeThread = {};
        rewards.delivered.clear();
        rewards.deliveredOn = {};
    }
    // The Java side starts its own thread, which calls the native entry point, and joins it.
    runtime.callVoid(kProbe, "rewardFromThread", "(I)V", {8001});
    {
        std::lock_guard lock(rewards.mutex);
        EXPECT_NE(rewards.nativeThread, std::thread::id());
        EXPECT_NE(rewards.nativeThread, std::this_thread::get_id());
        EXPECT_TRUE(rewards.delivered.empty()) << "nothing runs before the next frame";
    }
    // Called with the mutex free: the delivered lambda locks it on this same thread and would
    // deadlock otherwise.
    director.mainLoop(1.f / 60.f);
    {
        std::lock_guard lock(rewards.mutex);
        EXPECT_EQ(rewards.delivered, std::vector<int>{8001});
        EXPECT_EQ(rewards.deliveredOn, std::this_thread::get_id());
    }
    director.mainLoop(1.f / 60.f);
    // This lock may last until the end of the test, as no further frame runs after it.
    std::lock_guard lock(rewards.mutex);
    EXPECT_EQ(rewards.delivered, std::vector<int>{8001}) << "a report runs once";
}

#else

// Can reuse the fixture's name as its suite name because only one of the two branches is ever
// compiled.
TEST(JvmHostRuntimeTest, NeedsAJdk) { GTEST_SKIP() << "no JDK was found when the build was configured"; }

#endif

}  // namespace
}  // namespace pe
