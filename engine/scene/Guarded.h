#pragma once
// Runs one piece of per-frame code (a callback, an action step) so that an exception it throws
// is logged with where it happened and the frame goes on, instead of unwinding through the
// engine's loops.
#include <exception>

#include "engine/base/Log.h"

namespace pe {

/// Calls `function`; returns false (after one log line) when it threw.
template <class F>
bool runGuarded(const char* where, F&& function) {
    try {
        function();
        return true;
    } catch (const std::exception& error) {
        logAt(LogLevel::Error, "%s: exception: %s", where, error.what());
    } catch (...) {
        logAt(LogLevel::Error, "%s: unknown exception", where);
    }
    return false;
}

}  // namespace pe
