#pragma once
// How the game reaches its host: static methods named by class path
// ("org/plinth/cpp/AdsController"), method name and JNI signature ("(FI)V"). Two kinds of
// runtime answer: the JVM runtime (real JNI, the phone and the JNI tests) and the native
// runtime (a table of C++ functions: the desktop host, the simulator). A method the runtime
// does not know is "missing": nothing is called and the call answers false, 0 or "".
//
// The game's call helpers sit on the current runtime, e.g.
//   void callStaticVoidMethodWithFloatInt(const char* cls, const char* name, float f, int i) {
//       pe::HostRuntime::getInstance().callVoid(cls, name, "(FI)V", {f, i});
//   }
//   bool callStaticBoolMethodBoolean(const char* cls, const char* name) {
//       return pe::HostRuntime::getInstance().callBool(cls, name, "()Z");
//   }
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostValue.h"

namespace pe {

class HostRuntime {
public:
    virtual ~HostRuntime() = default;

    /// The current runtime: a NativeHostRuntime with nothing registered (every method
    /// missing) until the host program installs another.
    static HostRuntime& getInstance();
    /// Installs `runtime` (null installs an empty NativeHostRuntime) and returns the previous
    /// one. Install before the game starts calling; not safe against concurrent calls.
    static std::unique_ptr<HostRuntime> setInstance(std::unique_ptr<HostRuntime> runtime);

    /// Calls a static method. Nothing when the class or the method is missing, or when
    /// `signature` is not one we carry or `args` do not fit it (both logged: a caller's
    /// mistake). Otherwise the method's result: monostate for "V"; the result type's default
    /// when the method failed (a Java exception, logged) or answered another type (logged).
    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<HostValue>& args = {});

    // The shapes the game uses; a missing method answers false, 0 or "".
    void callVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});
    /// True only when the method exists and returned true.
    bool callBool(const std::string& classPath, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});
    int callInt(const std::string& classPath, const std::string& method, const std::string& signature,
                const std::vector<HostValue>& args = {});
    /// The returned string as UTF-8; empty when missing (or when Java returned null).
    std::string callString(const std::string& classPath, const std::string& method, const std::string& signature,
                           const std::vector<HostValue>& args = {});

    /// Whether the class has a static method of that name and signature.
    virtual bool hasStaticMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature) = 0;

protected:
    /// The runtime's own call, with `signature` parsed and `args` checked against it.
    /// Nothing when the class or method is missing.
    virtual std::optional<HostValue> invokeStatic(const std::string& classPath, const std::string& method,
                                                  const std::string& signature, const MethodSignature& parsed,
                                                  const std::vector<HostValue>& args) = 0;
};

}  // namespace pe
