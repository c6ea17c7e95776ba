#pragma once
// A scriptable host for the simulator and tests: every call is recorded, every method exists
// and answers its result type's default (false, 0, "") unless the script says otherwise —
// a fixed answer, a handler, or "missing" to play a host that lacks the method.
// Thread-safe; handlers run without any lock held.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/host/HostRuntime.h"

namespace pe {

/// One call as the game made it; `found` is false when the script made the method missing.
struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<HostValue> args;
    bool found = true;

    bool operator==(const HostCall&) const = default;
};

class RecordingHostRuntime : public HostRuntime {
public:
    using Handler = std::function<HostValue(const std::vector<HostValue>& args)>;

    /// classPath.method (whatever its signature) answers `value` from now on. An answer of
    /// another type than the signature's result is logged and replaced by the default.
    void setAnswer(const std::string& classPath, const std::string& method, HostValue value);
    /// classPath.method runs `handler` (after being recorded) and answers what it returns.
    void setHandler(const std::string& classPath, const std::string& method, Handler handler);
    /// classPath.method is missing; an empty `method` makes the whole class missing.
    void setMissing(const std::string& classPath, const std::string& method = {});
    /// Forgets answers, handlers and missing methods (the record stays).
    void clearScript();

    std::vector<HostCall> calls() const;
    /// Returns the record and clears it.
    std::vector<HostCall> takeCalls();
    void clearCalls();

    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;

protected:
    std::optional<HostValue> invokeStatic(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const MethodSignature& parsed,
                                          const std::vector<HostValue>& args) override;

private:
    using Key = std::pair<std::string, std::string>;
    bool isMissing(const std::string& classPath, const std::string& method) const;  // mutex held

    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::map<Key, HostValue> answers_;
    std::map<Key, Handler> handlers_;
    std::set<Key> missing_;
};

}  // namespace pe
