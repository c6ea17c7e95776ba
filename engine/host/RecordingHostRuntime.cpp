/*
 * Plays a host from a script and keeps a record of the calls that reach it. The setters fill three
 * containers keyed by class path and method, and invokeStatic consults them in a fixed order:
 * missing, then handler, then fixed answer, then the result type's default. Calls that callStatic
 * refuses for a bad signature or arguments never get here, so they are not recorded. One mutex
 * guards both the script and the record.
 */
#include "engine/host/RecordingHostRuntime.h"

namespace pe {

// Drops the method's handler and missing mark, so the latest setting wins. A mark on the whole
// class sits under another key and stays in force.
void RecordingHostRuntime::setAnswer(const std::string& classPath, const std::string& method, HostValue value) {
    std::lock_guard lock(mutex_);
    const Key key{classPath, method};
    handlers_.erase(key);
    missing_.erase(key);
    answers_[key] = std::move(value);
}

void RecordingHostRuntime::setHandler(const std::string& classPath, const std::string& method, Handler handler) {
    std::lock_guard lock(mutex_);
    const Key key{classPath, method};
    answers_.erase(key);
    missing_.erase(key);
    handlers_[key] = std::move(handler);
}

// Any answer or handler is left in place but hidden, because isMissing is checked first.
void RecordingHostRuntime::setMissing(const std::string& classPath, const std::string& method) {
    std::lock_guard lock(mutex_);
    missing_.insert(Key{classPath, method});
}

void RecordingHostRuntime::clearScript() {
    std::lock_guard lock(mutex_);
    answers_.clear();
    handlers_.clear();
    missing_.clear();
}

std::vector<HostCall> RecordingHostRuntime::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<HostCall> RecordingHostRuntime::takeCalls() {
    std::lock_guard lock(mutex_);
    std::vector<HostCall> taken;
    // Swapping under one lock means no call can slip in between reading the record and emptying
    // it.
    taken.swap(calls_);
    return taken;
}

void RecordingHostRuntime::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Takes no lock: callers already hold the mutex, and locking it again would deadlock.
bool RecordingHostRuntime::isMissing(const std::string& classPath, const std::string& method) const {
    return missing_.count(Key{classPath, method}) != 0 || missing_.count(Key{classPath, std::string()}) != 0;
}

bool RecordingHostRuntime::hasStaticMethod(const std::string& classPath, const std::string& method,
                                           const std::string& signature) {
    std::lock_guard lock(mutex_);
    return MethodSignature::parse(signature).has_value() && !isMissing(classPath, method);
}

std::optional<HostValue> RecordingHostRuntime::invokeStatic(const std::string& classPath, const std::string& method,
                                                            const std::string& signature,
                                                            const MethodSignature& parsed,
                                                            const std::vector<HostValue>& args) {
    Handler handler;
    HostValue answer = defaultValueOf(parsed.result);
    {
        std::lock_guard lock(mutex_);
        const bool found = !isMissing(classPath, method);
        // Recorded before the missing check returns, so calls to missing methods appear too, with
        // found false. A call made from inside a handler is listed after the one that ran it.
        calls_.push_back({classPath, method, signature, args, found});
        if (!found) return std::nullopt;
        const Key key{classPath, method};
        if (const auto h = handlers_.find(key); h != handlers_.end()) handler = h->second;
        else if (const auto a = answers_.find(key); a != answers_.end()) answer = a->second;
    }
    // Runs after the lock is released, so a handler can change the script or read the record. An
    // empty handler yields the default.
    return handler ? handler(args) : answer;
}

}  // namespace pe
