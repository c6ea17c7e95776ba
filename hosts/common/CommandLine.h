#pragma once
// Small helpers for the executables' command lines: "--name value" and "--name=value" options,
// whole numbers checked against a range, and the asset folder option. Mistakes throw UsageError
// with a message that names the option and the offending value; main() prints it with the
// program's name and exits with status 2.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pebbleton {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Exit status for a command line that cannot be understood.
inline constexpr int kUsageExit = 2;

class ArgCursor {
public:
    explicit ArgCursor(std::vector<std::string> args);
    /// argv[first..argc).
    ArgCursor(int argc, char** argv, int first = 1);

    bool empty() const { return next_ >= args_.size(); }
    /// The next argument. "--name=value" comes out as "--name", then "value".
    std::string take();
    /// The value that must follow `option` (UsageError when there is none).
    std::string valueOf(const std::string& option);
    /// A whole number in [min, max] following `option`.
    long integerOf(const std::string& option, long min, long max);
    /// What is left, untouched.
    std::vector<std::string> remaining() const;

private:
    std::vector<std::string> args_;
    std::size_t next_ = 0;
    std::optional<std::string> pendingValue_;  // the "value" of a "--name=value" just taken
};

/// `text` as a whole number in [min, max]; nothing when it is not one.
std::optional<long> parseInteger(const std::string& text, long min, long max);

/// Points FileUtils at `folder`, which must be an existing folder (UsageError otherwise).
void useAssetFolder(const std::string& folder);

}  // namespace pebbleton
