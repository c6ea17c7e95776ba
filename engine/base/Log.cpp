/*
 * Formats each message into one line and passes it to the installed sink, or to stderr when none
 * is set. log and logAt both end in emit, which shares the current sink with setLogSink under one
 * mutex. LogCapture installs its own sink and puts the earlier one back when destroyed, so nested
 * captures must end in reverse order.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pe {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void defaultSink(LogLevel level, const std::string& line) {
    // The environment is read once, at the first line that arrives here; later changes have no
    // effect.
    static const bool debugOn = std::getenv("PEBBLETON_DEBUG") != nullptr;
    if (level == LogLevel::Debug && !debugOn) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void emit(LogLevel level, const char* format, va_list args) {
    char buffer[2048];
    // Longer messages are cut to 2047 bytes plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    const std::string line(buffer);
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        // Copied so that the sink runs after the lock is released; a sink that logs or calls
        // setLogSink would otherwise deadlock.
        sink = currentSink();
    }
    if (sink) sink(level, line);
    else defaultSink(level, line);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace pe
