#pragma once
// The host runtime over real JNI: calls the static Java methods of the VM set in JniHelper,
// on the calling thread's environment. Every local reference a call makes (the class, the
// strings passed and returned) is deleted before the call returns.
#include "engine/host/HostRuntime.h"

namespace pe {

class JvmHostRuntime final : public HostRuntime {
public:
    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;

protected:
    std::optional<HostValue> invokeStatic(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const MethodSignature& parsed,
                                          const std::vector<HostValue>& args) override;
};

}  // namespace pe
