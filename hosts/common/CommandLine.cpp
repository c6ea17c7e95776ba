/*
 * Walks through command line arguments one at a time and turns unusable ones into UsageError. take
 * feeds valueOf, which feeds integerOf, so both spellings of an option look the same to callers.
 * The cursor keeps a split-off value aside until the next take.
 */
#include "hosts/common/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/FileUtils.h"

namespace pebbleton {

ArgCursor::ArgCursor(std::vector<std::string> args) : args_(std::move(args)) {}

ArgCursor::ArgCursor(int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i) args_.emplace_back(argv[i]);
}

std::string ArgCursor::take() {
    if (pendingValue_) {
        std::string value = std::move(*pendingValue_);
        pendingValue_.reset();
        return value;
    }
    if (empty()) return {};
    std::string arg = args_[next_++];
    const std::size_t equals = arg.find('=');
    // Splits at the first equals sign, and only after two dashes: "--a=b=c" gives "--a" then
    // "b=c", while "a=b" stays whole. "--a=" leaves an empty value, which still counts as one.
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
        pendingValue_ = arg.substr(equals + 1);
        arg.resize(equals);
    }
    return arg;
}

std::string ArgCursor::valueOf(const std::string& option) {
    // empty() looks at the list alone, so a value waiting from the last argument has to be checked
    // separately.
    if (!pendingValue_ && empty()) throw UsageError(option + " needs a value");
    return take();
}

long ArgCursor::integerOf(const std::string& option, long min, long max) {
    const std::string text = valueOf(option);
    if (auto number = parseInteger(text, min, max)) return *number;
    throw UsageError(option + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max));
}

std::vector<std::string> ArgCursor::remaining() const {
    std::vector<std::string> rest;
    // The waiting value comes before the unread arguments, as it would from take.
    if (pendingValue_) rest.push_back(*pendingValue_);
    rest.insert(rest.end(), args_.begin() + long(next_), args_.end());
    return rest;
}

std::optional<long> parseInteger(const std::string& text, long min, long max) {
    if (text.empty()) return std::nullopt;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number. The end check below refuses trailing text such as "12x".
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

void useAssetFolder(const std::string& folder) {
    std::error_code error;
    // With the error code, a failing file system query returns false instead of throwing its own
    // exception, so the user gets the usage message.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        throw UsageError("--assets: '" + folder + "' is not a folder");
    }
    // An absolute path keeps pointing at the same folder if the working directory changes later.
    pe::FileUtils::getInstance().setAssetRoot(std::filesystem::absolute(folder, error).lexically_normal().string());
}

}  // namespace pebbleton
