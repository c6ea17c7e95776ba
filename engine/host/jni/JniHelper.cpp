/*
 * Connects C++ threads to the Java VM and wraps the JNI calls for look-ups, strings and
 * exceptions. The VM pointer is process-wide and must be set before getEnv can give an
 * environment; the class loader is shared too, behind a mutex, while the attachment record belongs
 * to one thread. A static method look-up takes its environment from getEnv and its class from
 * findClass, which asks the stored loader if there is one and FindClass otherwise. Java exceptions
 * are cleared through clearException, because most JNI calls are not allowed while one is pending.
 */
#ifdef PEBBLETON_HAVE_JNI
#include "engine/host/jni/JniHelper.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/host/Utf16.h"

namespace pe {
namespace {

std::atomic<JavaVM*> javaVM{nullptr};

// The mutex guards both fields. A non-null loader implies a non-null loadClass, so readers test
// the loader alone.
struct ClassLoader {
    std::mutex mutex;
    jobject loader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
};

ClassLoader& classLoader() {
    static ClassLoader instance;
    return instance;
}

/// Detaches, at thread exit, a thread that getEnv attached.
struct ThreadAttachment {
    // Stays null on threads that something else attached, so those are not detached here. It holds
    // the VM the thread was attached to, even if setJavaVM has since stored another.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { javaVM.store(vm); }

JavaVM* JniHelper::getJavaVM() { return javaVM.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) {
        logAt(LogLevel::Error, "jni: no Java VM has been set");
        return nullptr;
    }
    void* env = nullptr;
    // Asked on each call, since a JNIEnv is valid only on its own thread and must not be shared
    // between threads.
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        logAt(LogLevel::Error, "jni: GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        logAt(LogLevel::Error, "jni: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Recorded only after a successful attach; from here on the thread's exit detaches it.
    attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

void JniHelper::setClassLoaderFrom(JNIEnv* env, jclass hostClass) {
    ClassLoader& state = classLoader();
    std::lock_guard lock(state.mutex);
    // The old reference is dropped and both fields are emptied first, so each early return below
    // leaves look-ups on FindClass.
    if (state.loader) env->DeleteGlobalRef(state.loader);
    state.loader = nullptr;
    state.loadClass = nullptr;
    if (!hostClass) return;
    const LocalRef<jclass> classClass(env, env->GetObjectClass(hostClass));
    const jmethodID getClassLoader = env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!getClassLoader || clearException(env, "jni: Class.getClassLoader")) return;
    const LocalRef<jobject> loader(env, env->CallObjectMethod(hostClass, getClassLoader));
    if (clearException(env, "jni: getClassLoader") || !loader) return;
    const LocalRef<jclass> loaderClass(env, env->GetObjectClass(loader.get()));
    state.loadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!state.loadClass || clearException(env, "jni: ClassLoader.loadClass")) {
        state.loadClass = nullptr;
        return;
    }
    // Stored last, once loadClass is known. The local reference ends with this function, and only
    // a global one can be used later and from other threads.
    state.loader = env->NewGlobalRef(loader.get());
}

LocalRef<jclass> JniHelper::findClass(JNIEnv* env, const char* classPath) {
    ClassLoader& state = classLoader();
    {
        // Held during the Java call as well, so that setClassLoaderFrom cannot delete the loader's
        // global reference while it is in use.
        std::lock_guard lock(state.mutex);
        if (state.loader) {
            std::string dotted(classPath);
            // ClassLoader.loadClass wants the dotted name, FindClass the one with slashes:
            // "org/plinth/cpp/AdsController" becomes "org.plinth.cpp.AdsController".
            std::replace(dotted.begin(), dotted.end(), '/', '.');
            const LocalRef<jstring> name = newString(env, dotted);
            LocalRef<jclass> found(env, static_cast<jclass>(env->CallObjectMethod(state.loader, state.loadClass, name.get())));
            // A class the loader cannot find is reported as missing; FindClass is not tried after
            // it.
            if (clearException(env)) return {};
            return found;
        }
    }
    LocalRef<jclass> found(env, env->FindClass(classPath));
    if (clearException(env)) return {};
    return found;
}

bool JniHelper::getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature) {
    // Releases the class of an earlier look-up and leaves the info empty if this one fails.
    info = StaticMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env) return false;
    LocalRef<jclass> classId = findClass(env, classPath);
    if (!classId) {
        logAt(LogLevel::Debug, "jni: class %s not found", classPath);
        return false;
    }
    const jmethodID methodId = env->GetStaticMethodID(classId.get(), method, signature);
    if (clearException(env) || !methodId) {
        logAt(LogLevel::Debug, "jni: static method %s.%s%s not found", classPath, method, signature);
        return false;
    }
    // The environment and the local class reference tie the filled info to this thread: use and
    // destroy it here.
    info.env = env;
    info.classId = std::move(classId);
    info.methodId = methodId;
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    // The length counts UTF-16 units, not characters, and the region copy adds no terminator, so a
    // U+0000 inside the text is kept.
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env, "jni: reading a Java string")) return {};
    return utf16ToUtf8(units);
}

LocalRef<jstring> JniHelper::newString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    LocalRef<jstring> string(env, env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                                 static_cast<jsize>(units.size())));
    if (clearException(env, "jni: making a Java string")) return {};
    return string;
}

bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    // Fetched before the clear, which would leave nothing to fetch; the clear in turn must come
    // before the calls below, which JNI forbids with an exception pending.
    const LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!context) return true;
    // Stays as the logged text when toString cannot be found, throws or returns null.
    std::string description = "an exception";
    const LocalRef<jclass> thrownClass(env, env->GetObjectClass(thrown.get()));
    const jmethodID toString = env->GetMethodID(thrownClass.get(), "toString", "()Ljava/lang/String;");
    if (toString) {
        const LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
        // An exception thrown by toString itself is dropped, so that the caller does not get a new
        // one in place of the old.
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (text) description = jstringToString(env, text.get());
    } else if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
    logAt(LogLevel::Warning, "%s: Java threw %s", context, description.c_str());
    return true;
}

}  // namespace pe
#endif  // PEBBLETON_HAVE_JNI
