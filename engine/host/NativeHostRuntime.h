#pragma once
// A host made of C++ functions registered by class path, method name and signature: the
// desktop host and the simulator register theirs. A method not registered is missing.
// Registration and calls may come from any thread; a function runs without any lock held,
// so it may call back into the runtime.
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/host/HostRuntime.h"

namespace pe {

class NativeHostRuntime : public HostRuntime {
public:
    /// Receives the arguments (already checked against the signature) and returns the result:
    /// a value of the signature's result type, or HostValue{} for "V".
    using Function = std::function<HostValue(const std::vector<HostValue>& args)>;

    /// Registers `function` (replacing an earlier one of the same name and signature).
    /// False, with a log line, when the signature is not one the runtime carries.
    bool registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        Function function);
    void unregisterMethod(const std::string& classPath, const std::string& method, const std::string& signature);

    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;

protected:
    std::optional<HostValue> invokeStatic(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const MethodSignature& parsed,
                                          const std::vector<HostValue>& args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::mutex mutex_;
    std::map<Key, Function> table_;
};

}  // namespace pe
