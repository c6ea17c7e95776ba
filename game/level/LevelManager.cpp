/*
 * Maps a level number to a file and an array position, reads and parses the file and hands back a
 * Level only when it passes a chain of checks. getLevel finds and reads the text, levelFromText
 * does the rest, and a failure past the range test ends in one log line and a null pointer.
 * findFileProblems takes another path: it checks a whole file's text and returns its findings
 * instead of logging them.
 */
#include "game/level/LevelManager.h"

#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/level/BeltCircuit.h"
#include "game/level/EndlessRefill.h"
#include "game/level/TileCatalogue.h"

std::unique_ptr<LevelManager> LevelManager::_instance;

namespace {

void reportUnavailable(int n, const std::string& fileName, const std::string& problem) {
    pe::logAt(pe::LogLevel::Error, "level %d in %s unavailable: %s", n, fileName.c_str(), problem.c_str());
}

// Called only for a root that is no array, so arrays have no case and null is what remains.
const char* describeRoot(const pe::JsonValue& root) {
    if (root.IsObject()) return "an object";
    if (root.IsString()) return "a string";
    if (root.IsNumber()) return "a number";
    if (root.IsBool()) return "a boolean";
    return "null";
}

std::string rootProblem(const pe::JsonValue& root) {
    return std::string("the root is ") + describeRoot(root) + ", an array of level objects needed";
}

}  // namespace

LevelManager* LevelManager::getInstance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!_instance) _instance.reset(new LevelManager());
    return _instance.get();
}

std::string LevelManager::levelFileName(int n) {
    // Integer division rounds down to the start of the hundred: 250 gives 249 / 100 * 100 + 1 =
    // 201, hence "data/level-201-300.json", while 100 still belongs to the file that starts at 1.
    const int first = (n - 1) / kLevelsPerFile * kLevelsPerFile + 1;
    return "data/level-" + std::to_string(first) + "-" + std::to_string(first + kLevelsPerFile - 1) + ".json";
}

pe::RefPtr<Level> LevelManager::getLevel(int n) const {
    // One unsigned comparison covers both ends: 0 and below wrap to huge values.
    if (static_cast<unsigned>(n) - 1u > static_cast<unsigned>(kLastLevel - 1)) return nullptr;

    // An override replaces the file but not the position: level 205 is then element 4 of the
    // override file.
    const std::string fileName = levelFileOverride_.empty() ? levelFileName(n) : levelFileOverride_;
    const pe::FileUtils& files = pe::FileUtils::getInstance();
    if (!files.isFileExist(fileName)) {
        reportUnavailable(n, fileName, "file missing");
        return nullptr;
    }
    const std::optional<std::string> text = files.getStringFromFile(fileName);
    if (!text) {
        reportUnavailable(n, fileName, "file unreadable");
        return nullptr;
    }
    return levelFromText(n, fileName, *text);
}

bool LevelManager::setCurrentLevel(int n) {
    // Assigned before the test, so a failed load also drops the previous level.
    currentLevel = getLevel(n);
    return currentLevel != nullptr;
}

pe::RefPtr<Level> LevelManager::levelFromText(int n, const std::string& fileName, std::string_view text) {
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok()) {
        reportUnavailable(n, fileName, "not valid JSON: " + parsed.error);
        return nullptr;
    }
    const pe::JsonValue& root = parsed.document;
    if (!root.IsArray()) {
        reportUnavailable(n, fileName, rootProblem(root));
        return nullptr;
    }
    const int position = levelPosition(n);
    // The position is 0-based, so level 250 at position 49 needs 50 objects. A file short of 100
    // can still serve the levels it holds.
    if (root.Size() <= static_cast<rapidjson::SizeType>(position)) {
        reportUnavailable(n, fileName, "the file holds " + std::to_string(root.Size()) + " level objects, " +
                                           std::to_string(position + 1) + " needed");
        return nullptr;
    }
    pe::RefPtr<Level> level = Level::create();
    std::string problem;
    // init comes first because the three checks after it read the filled record, not the JSON.
    if (!level->init(n, root[position], &problem)) {
        reportUnavailable(n, fileName, problem);
        return nullptr;
    }
    // A piece whose code is in no catalogue has no picture: it would sit invisible on the board.
    if (const std::vector<std::string> unknown = TileCatalogue::findUnknownCodes(*level); !unknown.empty()) {
        reportUnavailable(n, fileName, unknown.front());
        return nullptr;
    }
    // A belt step on broken belts would leave one piece registered on two cells.
    if (const std::vector<std::string> belts = BeltCircuit::findProblems(*level); !belts.empty()) {
        reportUnavailable(n, fileName, "its belts do not form closed circuits: " + belts.front());
        return nullptr;
    }
    if (const std::vector<std::string> refill = EndlessRefill::findProblems(*level); !refill.empty()) {
        reportUnavailable(n, fileName, refill.front());
        return nullptr;
    }
    return level;
}

// Runs the checks of Level::findProblems on each object. The catalogue, belt and refill checks of
// levelFromText are not part of it, so an empty list does not promise that each level loads.
std::vector<std::string> LevelManager::findFileProblems(std::string_view text, int firstNumber) {
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok()) return {"not valid JSON: " + parsed.error};
    const pe::JsonValue& root = parsed.document;
    if (!root.IsArray()) return {rootProblem(root)};

    std::vector<std::string> problems;
    if (root.Size() != static_cast<rapidjson::SizeType>(kLevelsPerFile)) {
        problems.push_back("the file holds " + std::to_string(root.Size()) + " level objects, " +
                           std::to_string(kLevelsPerFile) + " expected");
    }
    for (rapidjson::SizeType i = 0; i < root.Size(); ++i) {
        // With firstNumber 101, element 4 is reported as level 105.
        const std::string prefix = "level " + std::to_string(firstNumber + static_cast<int>(i)) + ": ";
        for (const std::string& problem : Level::findProblems(root[i])) problems.push_back(prefix + problem);
    }
    return problems;
}
