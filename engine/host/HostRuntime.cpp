/*
 * Turns a call named by class path, method and signature text into a checked call on whichever
 * runtime is installed. The typed helpers all go through callStatic, which parses the signature,
 * checks the arguments, hands over to the runtime's invokeStatic and then checks the type of what
 * came back. The helpers that return a value reduce the optional result to a plain one. The
 * installed runtime is owned by a single static pointer, which setInstance swaps.
 */
#include "engine/host/HostRuntime.h"

#include "engine/base/Log.h"
#include "engine/host/NativeHostRuntime.h"

namespace pe {
namespace {

// Created on first use, so a caller that runs during static initialisation still finds a runtime.
// The reference is to the owning pointer itself, which lets setInstance replace what it holds.
std::unique_ptr<HostRuntime>& current() {
    static std::unique_ptr<HostRuntime> runtime = std::make_unique<NativeHostRuntime>();
    return runtime;
}

// The match is on the exact type, with no conversion: callInt on a "()Z" method that returns true
// still answers 0.
template <class T>
T resultAs(const std::optional<HostValue>& result, T fallback) {
    if (!result) return fallback;
    if (const T* value = std::get_if<T>(&*result)) return *value;
    return fallback;
}

}  // namespace

HostRuntime& HostRuntime::getInstance() { return *current(); }

// Ownership of the old runtime passes to the caller. References obtained earlier from getInstance
// stay valid only while the returned pointer is kept; dropping it destroys that runtime.
std::unique_ptr<HostRuntime> HostRuntime::setInstance(std::unique_ptr<HostRuntime> runtime) {
    if (!runtime) runtime = std::make_unique<NativeHostRuntime>();
    std::unique_ptr<HostRuntime> previous = std::move(current());
    current() = std::move(runtime);
    return previous;
}

std::optional<HostValue> HostRuntime::callStatic(const std::string& classPath, const std::string& method,
                                                 const std::string& signature, const std::vector<HostValue>& args) {
    const auto parsed = MethodSignature::parse(signature);
    if (!parsed) {
        logAt(LogLevel::Error, "host: %s.%s: signature %s is not one the host runtime carries", classPath.c_str(),
              method.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Types must match one for one: "(FI)V" takes {1.5f, 2} but refuses {2, 1.5f}, as an int is
    // not widened to a float.
    if (!parsed->accepts(args)) {
        logAt(LogLevel::Error, "host: %s.%s%s: called with %zu arguments that do not fit the signature",
              classPath.c_str(), method.c_str(), signature.c_str(), args.size());
        return std::nullopt;
    }
    auto result = invokeStatic(classPath, method, signature, *parsed, args);
    // An empty result means a missing method and passes through untouched, so callers can tell it
    // from a wrong answer. A "()I" method that answers true is logged and becomes 0.
    if (result && typeOf(*result) != parsed->result) {
        logAt(LogLevel::Error, "host: %s.%s%s answered %s; its default is used", classPath.c_str(), method.c_str(),
              signature.c_str(), describe(*result).c_str());
        result = defaultValueOf(parsed->result);
    }
    return result;
}

void HostRuntime::callVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                           const std::vector<HostValue>& args) {
    callStatic(classPath, method, signature, args);
}

bool HostRuntime::callBool(const std::string& classPath, const std::string& method, const std::string& signature,
                           const std::vector<HostValue>& args) {
    return resultAs(callStatic(classPath, method, signature, args), false);
}

int HostRuntime::callInt(const std::string& classPath, const std::string& method, const std::string& signature,
                         const std::vector<HostValue>& args) {
    return resultAs(callStatic(classPath, method, signature, args), 0);
}

std::string HostRuntime::callString(const std::string& classPath, const std::string& method,
                                    const std::string& signature, const std::vector<HostValue>& args) {
    return resultAs(callStatic(classPath, method, signature, args), std::string());
}

}  // namespace pe
