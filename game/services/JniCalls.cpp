/*
 * Turns typed C++ calls into one generic host call. Each helper supplies the signature and wraps
 * its arguments; call runs the method and resultOr unpacks the answer. An empty optional means
 * that no method was called, and the void helpers report just that.
 */
#include "game/services/JniCalls.h"

#include <optional>
#include <vector>

#include "engine/host/HostRuntime.h"

namespace {

/// The call's result; nothing when the method is missing (null names count as missing).
std::optional<pe::HostValue> call(const char* classPath, const char* method, const char* signature,
                                  const std::vector<pe::HostValue>& args = {}) {
    // Checked before the runtime is asked for, so a null name never reaches it.
    if (!classPath || !method) return std::nullopt;
    return pe::HostRuntime::getInstance().callStatic(classPath, method, signature, args);
}

// Falls back in two cases: no method was called, or the result holds another type than T. get_if
// gives null on a type mismatch where std::get would throw.
template <class T>
T resultOr(const std::optional<pe::HostValue>& result, T fallback) {
    if (!result) return fallback;
    const T* value = std::get_if<T>(&*result);
    return value ? *value : fallback;
}

}  // namespace

bool callStaticVoidMethod(const char* classPath, const char* method) {
    return call(classPath, method, "()V").has_value();
}

bool callStaticBoolMethodBoolean(const char* classPath, const char* method) {
    // A false answer can mean that the method is missing or that it returned false; the caller
    // cannot tell which.
    return resultOr(call(classPath, method, "()Z"), false);
}

bool callStaticVoidMethodWithInt(const char* classPath, const char* method, int value) {
    return call(classPath, method, "(I)V", {value}).has_value();
}

bool callStaticVoidMethodWithFloatInt(const char* classPath, const char* method, float f, int i) {
    return call(classPath, method, "(FI)V", {f, i}).has_value();
}

bool callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method, int a, int b) {
    return call(classPath, method, "(II)V", {a, b}).has_value();
}

int callStaticIntMethod(const char* classPath, const char* method) {
    return resultOr(call(classPath, method, "()I"), 0);
}

std::string callStaticStringMethod(const char* classPath, const char* method) {
    return resultOr(call(classPath, method, "()Ljava/lang/String;"), std::string());
}

bool callStaticVoidMethodWithString(const char* classPath, const char* method, const std::string& s) {
    return call(classPath, method, "(Ljava/lang/String;)V", {s}).has_value();
}

bool callStaticVoidMethodWithStringAndInt(const char* classPath, const char* method, const std::string& s, int i) {
    return call(classPath, method, "(Ljava/lang/String;I)V", {s, i}).has_value();
}

bool callStaticVoidMethodWithFloat(const char* classPath, const char* method, float value) {
    return call(classPath, method, "(F)V", {value}).has_value();
}
