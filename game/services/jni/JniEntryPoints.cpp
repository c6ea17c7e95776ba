// The entry points of libpebbleton.so that the Java host calls: JNI_OnLoad when
// System.loadLibrary("pebbleton") loads the library, and the native method
// AdsController.rewardedVideoOnRedward(int, int). Built into the shared library only.
#ifdef PEBBLETON_HAVE_JNI
#include <memory>

#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/host/jni/JniHelper.h"
#include "engine/host/jni/JvmHostRuntime.h"
#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    pe::JniHelper::setJavaVM(vm);
    pe::HostRuntime::setInstance(std::make_unique<pe::JvmHostRuntime>());
    // Threads the game starts itself only see the system classes on the phone: look the host
    // classes up through the loader of the code that loaded us.
    if (JNIEnv* env = pe::JniHelper::getEnv()) {
        const pe::LocalRef<jclass> host = pe::JniHelper::findClass(env, HostBridge::kAdsController);
        if (host) pe::JniHelper::setClassLoaderFrom(env, host.get());
        else pe::logAt(pe::LogLevel::Warning, "jni: %s not found when loading; class look-ups use FindClass",
                       HostBridge::kAdsController);
    }
    return JNI_VERSION_1_6;
}

/// The host's report that the player earned a rewarded video's reward; any thread. The first
/// argument after the class carries nothing.
extern "C" JNIEXPORT void JNICALL Java_org_plinth_cpp_AdsController_rewardedVideoOnRedward(JNIEnv* /*env*/,
                                                                                          jclass /*host*/,
                                                                                          jint /*ignored*/,
                                                                                          jint code) {
    RewardDispatch::reportFromHost(static_cast<int>(code));
}
#endif  // PEBBLETON_HAVE_JNI
