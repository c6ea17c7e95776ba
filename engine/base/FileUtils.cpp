/*
 * Turns asset paths into full paths and reads files into memory. The root is picked once, when the
 * singleton is first asked for, and setAssetRoot changes it for later lookups. getDataFromFile
 * goes through getStringFromFile, which resolves the path and hands it to readWholeFile, so a
 * failed read is logged once, by the middle step.
 */
#include "engine/base/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

#ifndef PEBBLETON_DEFAULT_ASSET_DIR
#define PEBBLETON_DEFAULT_ASSET_DIR "assets"
#endif

namespace pe {
namespace fs = std::filesystem;

namespace {

std::string defaultAssetRoot() {
    std::error_code error;
    // Where this link cannot be read, the error code is set instead of an exception and the
    // configured folder is used.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /usr/bin/game the second candidate normalises to /usr/share/pebbleton/assets.
        for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path() / ".." / "share" / "pebbleton" / "assets"}) {
            if (fs::is_directory(candidate, error)) return candidate.lexically_normal().string();
        }
    }
    return PEBBLETON_DEFAULT_ASSET_DIR;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : assetRoot_(defaultAssetRoot()) {}

void FileUtils::setAssetRoot(std::string root) { assetRoot_ = std::move(root); }

std::string FileUtils::fullPathFor(const std::string& path) const {
    if (path.empty()) return {};
    if (path.front() == '/') return path;
    return (fs::path(assetRoot_) / path).string();
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fullPathFor(path), error);
}

std::optional<std::string> readWholeFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes this check and gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path) const {
    auto text = readWholeFile(fullPathFor(path));
    if (!text) logAt(LogLevel::Warning, "file not found or unreadable: %s", path.c_str());
    return text;
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string& path) const {
    auto text = getStringFromFile(path);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

}  // namespace pe
