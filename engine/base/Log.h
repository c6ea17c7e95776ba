#pragma once
// Engine logging: one line per call, printf-style. Tests can capture lines with a sink.
#include <functional>
#include <string>
#include <vector>

namespace pe {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one line (a trailing newline is added) at Info level.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
/// Replaces where lines go (default: stderr, Debug lines dropped unless PEBBLETON_DEBUG is
/// set). Returns the previous sink; an empty sink restores the default.
LogSink setLogSink(LogSink sink);

/// Captures every line logged while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace pe
