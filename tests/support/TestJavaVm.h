#pragma once
// The JVM the JNI tests run in: started once per test program with the system properties the
// program needs, JNI checks on, the VM's own signal handlers off and a small serial heap.
#include <jni.h>

#include <string>
#include <vector>

namespace testjvm {

/// A JVM does not run under ThreadSanitizer (its own threads, signals and uninstrumented locks):
/// such a build skips the JVM tests, which the other builds run.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kAvailable = false;
#else
inline constexpr bool kAvailable = true;
#endif

/// Starts the VM with `properties` ("-Dname=value" options); false when it did not start.
/// `vm` and `env` receive the VM and the calling thread's environment.
inline bool start(std::vector<std::string> properties, JavaVM** vm, JNIEnv** env) {
    for (const char* flag : {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC"}) properties.emplace_back(flag);
    std::vector<JavaVMOption> options;
    for (std::string& option : properties) options.push_back({option.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    void* started = nullptr;
    if (JNI_CreateJavaVM(vm, &started, &args) != JNI_OK) return false;
    *env = static_cast<JNIEnv*>(started);
    return true;
}

}  // namespace testjvm
