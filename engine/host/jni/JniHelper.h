#pragma once
// Our JNI layer: the process's JavaVM, the calling thread's environment, static method
// look-up by class path, and Java string conversion. Only built when a JDK was found.
#ifndef PEBBLETON_HAVE_JNI
#error "engine/host/jni needs the JDK's jni.h (PEBBLETON_HAVE_JNI)"
#endif
#include <jni.h>

#include <string>
#include <string_view>
#include <utility>

namespace pe {

/// A JNI local reference, deleted when this goes out of scope.
template <class T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T object) : env_(env), object_(object) {}
    ~LocalRef() { reset(); }
    LocalRef(LocalRef&& other) noexcept
        : env_(std::exchange(other.env_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = std::exchange(other.env_, nullptr);
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() {
        if (object_ && env_) env_->DeleteLocalRef(object_);
        object_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T object_ = nullptr;
};

class JniHelper {
public:
    /// The VM the process runs in: from JNI_OnLoad (the library's JNI_OnLoad calls this and
    /// returns JNI_VERSION_1_6), or the VM a test created. Null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    /// The calling thread's environment. A thread that is not attached to the VM is attached
    /// (and detached again when it ends). Null, with a log line, when there is no VM or the
    /// thread cannot be attached.
    static JNIEnv* getEnv();

    /// Makes class look-ups go through `hostClass`'s class loader (a global reference is
    /// kept). Needed where threads started in C++ only see the system classes (the phone);
    /// without it, look-ups use FindClass. Null `hostClass` goes back to FindClass.
    static void setClassLoaderFrom(JNIEnv* env, jclass hostClass);

    struct StaticMethodInfo {
        JNIEnv* env = nullptr;
        LocalRef<jclass> classId;  // deleted with the info
        jmethodID methodId = nullptr;
    };
    /// Finds the static method `method` with JNI `signature` of the class at `classPath`
    /// ("org/plinth/cpp/AdsController"). False when there is no VM or the class or the method
    /// is missing; the Java exception the look-up raised is cleared.
    static bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature);

    /// The class at `classPath` as a local reference; null (exception cleared) when missing.
    static LocalRef<jclass> findClass(JNIEnv* env, const char* classPath);

    /// The Java string as UTF-8; empty for null.
    static std::string jstringToString(JNIEnv* env, jstring text);
    /// A new Java string holding the UTF-8 `text`; null only when Java is out of memory.
    static LocalRef<jstring> newString(JNIEnv* env, std::string_view text);

    /// Clears a pending Java exception and returns whether there was one. With `context`,
    /// logs one line: the context and the exception's description.
    static bool clearException(JNIEnv* env, const char* context = nullptr);
};

}  // namespace pe
