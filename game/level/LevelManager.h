#pragma once
// Finds a level in the level files and keeps the current one. Levels 1 to 2000 live a hundred to a
// file, "data/level-1-100.json" to "data/level-1901-2000.json"; a file is a JSON array and level n
// is its element (n - 1) mod 100. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/level/Level.h"

class LevelManager {
public:
    static constexpr int kLastLevel = 2000;
    static constexpr int kLevelsPerFile = 100;

    /// The manager, created on first use; never null.
    static LevelManager* getInstance();

    /// A new record of level n, read from its file (every call reads the file again). Null
    /// without reading anything when n is outside 1..2000; null with one log line naming the
    /// file, the level and the problem when the file or the level in it cannot be read.
    pe::RefPtr<Level> getLevel(int n) const;
    /// Makes getLevel(n) the current level, null included; true when it is not null. A record
    /// replaced here lives on while a scene still holds it.
    bool setCurrentLevel(int n);

    /// Reads levels from the level file at `path` (level n being its element (n - 1) mod 100)
    /// instead of the shipped files, for scenarios and level design; empty restores the shipped
    /// files.
    void setLevelFileOverride(std::string path) { levelFileOverride_ = std::move(path); }
    const std::string& getLevelFileOverride() const { return levelFileOverride_; }

    /// The asset path of the shipped file holding level n (1..2000).
    static std::string levelFileName(int n);
    /// The position of level n's object in its file (n in 1..2000).
    static int levelPosition(int n) { return (n - 1) % kLevelsPerFile; }

    /// Level n out of `text`, the contents of the level file `fileName` (named in the log line).
    static pe::RefPtr<Level> levelFromText(int n, const std::string& fileName, std::string_view text);

    /// Every problem of a level file's text, one line each. Lines about one level start with
    /// "level N: ", N counted from `firstNumber` for element 0. Empty when every level reads.
    static std::vector<std::string> findFileProblems(std::string_view text, int firstNumber);

    /// The current level or null (null until a level is set).
    pe::RefPtr<Level> currentLevel;

private:
    LevelManager() = default;

    static std::unique_ptr<LevelManager> _instance;
    std::string levelFileOverride_;
};
