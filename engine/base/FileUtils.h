#pragma once
// Resolves the game's literal asset paths ("candy/1101.png", "ui/LogoScene.csb") against the
// asset root and reads files. Absolute paths are used as they stand. Main-thread singleton.
#include <optional>
#include <string>
#include <vector>

namespace pe {

class FileUtils {
public:
    static FileUtils& getInstance();

    /// The folder relative asset paths resolve against. Default: the "assets" folder beside
    /// the executable, else the one the build tree was configured with.
    void setAssetRoot(std::string root);
    const std::string& getAssetRoot() const { return assetRoot_; }

    /// The full path of `path`, whether or not it exists.
    std::string fullPathFor(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    /// The file's bytes as text, or nothing (with one log line naming the path) when it cannot
    /// be read.
    std::optional<std::string> getStringFromFile(const std::string& path) const;
    std::optional<std::vector<unsigned char>> getDataFromFile(const std::string& path) const;

private:
    FileUtils();
    std::string assetRoot_;
};

/// Reads a whole file by its real path (no asset resolution); nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& fullPath);

}  // namespace pe
