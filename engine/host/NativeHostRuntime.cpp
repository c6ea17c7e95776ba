/*
 * Keeps a table of C++ functions and runs the one whose class path, method and signature text all
 * match the call. Registration, removal and look-up share one mutex, while the function itself is
 * run from a copy after the mutex is released.
 */
#include "engine/host/NativeHostRuntime.h"

#include "engine/base/Log.h"

namespace pe {

bool NativeHostRuntime::registerMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, Function function) {
    // The parsed form is discarded; this only keeps out entries that callStatic would refuse to
    // reach.
    if (!MethodSignature::parse(signature)) {
        logAt(LogLevel::Error, "host: cannot register %s.%s: signature %s is not one the host runtime carries",
              classPath.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    std::lock_guard lock(mutex_);
    // The signature is part of the key, so overloads of one method can be registered side by side.
    table_[Key{classPath, method, signature}] = std::move(function);
    return true;
}

void NativeHostRuntime::unregisterMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature) {
    std::lock_guard lock(mutex_);
    table_.erase(Key{classPath, method, signature});
}

bool NativeHostRuntime::hasStaticMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature) {
    std::lock_guard lock(mutex_);
    return table_.count(Key{classPath, method, signature}) != 0;
}

std::optional<HostValue> NativeHostRuntime::invokeStatic(const std::string& classPath, const std::string& method,
                                                         const std::string& signature, const MethodSignature&,
                                                         const std::vector<HostValue>& args) {
    // The copy outlives the lock. The mutex is not recursive, so calling under it would deadlock a
    // function that registers or calls another method, and unregistering meanwhile cannot destroy
    // the copy being run.
    Function function;
    {
        std::lock_guard lock(mutex_);
        const auto found = table_.find(Key{classPath, method, signature});
        // An empty function counts as missing, since invoking it would throw.
        if (found == table_.end() || !found->second) return std::nullopt;
        function = found->second;
    }
    return function(args);
}

}  // namespace pe
