/*
 * Turns one parsed level object into a Level record in two passes. A checker first walks the
 * object and collects problems named by path; only when it finds none does init read the values,
 * with no type tests of its own. The two passes must stay in step, since a key that init reads
 * without a matching check would be read blind. The same walk serves findProblem, which stops at
 * the first problem, and findProblems, which lists them all.
 */
#include "game/level/Level.h"

#include <cstddef>
#include <utility>

namespace {

using pe::JsonValue;

/// What a JSON value is, for messages: "a string", "an array" ...
const char* describe(const JsonValue& value) {
    // The integer tests run from narrow to wide, as RapidJSON also reports a small integer as a
    // 64-bit one. 3000000000 fails IsInt but passes IsInt64 and reads as out of range, while 1.5
    // fails them all and falls through to the last line.
    if (value.IsNull()) return "null";
    if (value.IsBool()) return "a boolean";
    if (value.IsObject()) return "an object";
    if (value.IsArray()) return "an array";
    if (value.IsString()) return "a string";
    if (value.IsInt()) return "an integer";
    if (value.IsInt64() || value.IsUint64()) return "an integer out of range";
    return "a fractional number";
}

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

/// Walks a level object and collects what keeps it from being read. Every check names the value
/// by its path in the object ("target"."targetBoxID"[2]), so a message can be acted upon.
class LevelObjectCheck {
public:
    explicit LevelObjectCheck(bool stopAtFirst) : stopAtFirst_(stopAtFirst) {}

    // Good for one call per object, because the problem list is moved out on return. Each section
    // is entered only if the value holding it was found with the right type.
    std::vector<std::string> run(const JsonValue& level) {
        if (!level.IsObject()) {
            add(std::string("the level is ") + describe(level) + ", an object needed");
            return std::move(problems_);
        }
        if (const JsonValue* target = object(level, "target", quoted("target"))) {
            const std::string at = quoted("target") + ".";
            const JsonValue* kinds = array(*target, "targetBoxID", at + quoted("targetBoxID"), Level::kGoalSlots);
            const JsonValue* counts =
                array(*target, "targetBoxCount", at + quoted("targetBoxCount"), Level::kGoalSlots);
            // Kinds must all be integers, zeros included, because init reads each of them. Counts
            // are looser: kinds [1101, 0, 0, 0] with counts [20, null, null, null] pass, as init
            // skips the count of a 0 slot.
            if (kinds) integers(*kinds, at + quoted("targetBoxID"), Level::kGoalSlots);
            if (kinds && counts) {
                // A count is read only for a slot that holds a goal.
                for (int slot = 0; slot < Level::kGoalSlots && !done(); ++slot) {
                    const JsonValue& kind = (*kinds)[slot];
                    // When all problems are listed, a kind already reported as no integer still
                    // gets here, so IsInt guards the GetInt.
                    if (kind.IsInt() && kind.GetInt() != 0)
                        integer((*counts)[slot], at + quoted("targetBoxCount") + index(slot));
                }
            }
            optionalInteger(*target, "moveCount", at + quoted("moveCount"));
        }
        if (const JsonValue* size = array(level, "boardSize", quoted("boardSize"), 4)) {
            // boardFits calls GetInt on the four entries, so it runs only once they are all known
            // to be integers.
            if (integers(*size, quoted("boardSize"), 4)) boardFits(*size);
        }
        if (const JsonValue* box = object(level, "topHoleBox", quoted("topHoleBox"))) {
            const std::string at = quoted("topHoleBox") + "." + quoted("topHole");
            if (const JsonValue* top = array(*box, "topHole", at, Level::kTopHoleEntries))
                integers(*top, at, Level::kTopHoleEntries);
        }
        if (const JsonValue* cells = array(level, "candyBox", quoted("candyBox"), Level::kCellCount)) {
            for (int k = 0; k < Level::kCellCount && !done(); ++k) cell((*cells)[k], quoted("candyBox") + index(k));
        }
        return std::move(problems_);
    }

private:
    static std::string index(int i) { return "[" + std::to_string(i) + "]"; }

    // In stop-at-first mode this turns true with the first problem. The loops then end, member()
    // returns null and add() drops whatever follows, so that problem remains the only one.
    bool done() const { return stopAtFirst_ && !problems_.empty(); }
    void add(std::string problem) {
        if (!done()) problems_.push_back(std::move(problem));
    }

    // The parent must already be known to be an object, as FindMember requires one. Null means
    // either that the key is absent, which is reported, or that the walk is done.
    const JsonValue* member(const JsonValue& parent, const char* key, const std::string& path) {
        if (done()) return nullptr;
        const auto it = parent.FindMember(key);
        if (it == parent.MemberEnd()) {
            add(path + " is missing");
            return nullptr;
        }
        return &it->value;
    }

    const JsonValue* object(const JsonValue& parent, const char* key, const std::string& path) {
        const JsonValue* value = member(parent, key, path);
        if (value && !value->IsObject()) {
            add(path + " is " + describe(*value) + ", an object needed");
            return nullptr;
        }
        return value;
    }

    const JsonValue* array(const JsonValue& parent, const char* key, const std::string& path, int needed) {
        const JsonValue* value = member(parent, key, path);
        if (!value) return nullptr;
        if (!value->IsArray()) {
            add(path + " is " + describe(*value) + ", an array needed");
            return nullptr;
        }
        if (value->Size() < static_cast<rapidjson::SizeType>(needed)) {
            add(path + " has " + std::to_string(value->Size()) + " entries, " + std::to_string(needed) + " needed");
            return nullptr;
        }
        return value;
    }

    bool integer(const JsonValue& value, const std::string& path) {
        if (value.IsInt()) return true;
        add(path + " is " + describe(value) + ", an integer needed");
        return false;
    }

    /// The first `count` entries of an array that is known to hold at least that many.
    bool integers(const JsonValue& values, const std::string& path, int count) {
        bool all = true;
        // integer() stands left of && so that it runs for every entry; the other way round, the
        // first bad entry would silence the reports on those after it.
        for (int i = 0; i < count && !done(); ++i) all = integer(values[i], path + index(i)) && all;
        return all;
    }

    void optionalInteger(const JsonValue& parent, const char* key, const std::string& path) {
        const auto it = parent.FindMember(key);
        // An absent key is fine because intOr supplies a 0 for it, but a present null is not an
        // integer and is reported.
        if (it != parent.MemberEnd()) integer(it->value, path);
    }

    void cell(const JsonValue& value, const std::string& path) {
        if (!value.IsObject()) {
            add(path + " is " + describe(value) + ", an object needed");
            return;
        }
        for (const char* key : {"boxID", "r1", "r2"}) optionalInteger(value, key, path + "." + quoted(key));
    }

    /// The board must lie inside the grid, or building it would read cells that do not exist.
    void boardFits(const JsonValue& size) {
        // 64-bit sums: the entries may be anything an int holds.
        const long long column = size[0].GetInt(), row = size[1].GetInt();
        const long long width = size[2].GetInt(), height = size[3].GetInt();
        const std::string shown = quoted("boardSize") + " [" + std::to_string(column) + ", " + std::to_string(row) +
                                  ", " + std::to_string(width) + ", " + std::to_string(height) + "]";
        // Tested before the edges, which an empty board could pass: [1, 1, 0, 9] gives a last
        // column of 0, which is not beyond the grid.
        if (width < 1 || height < 1) {
            add(shown + " is an empty board (width " + std::to_string(width) + ", height " + std::to_string(height) +
                ")");
            return;
        }
        // Both edges are inclusive and 1-based: column 3 with width 7 ends at column 9 and fits,
        // width 8 ends at 10 and is refused.
        const long long lastColumn = column + width - 1, lastRow = row + height - 1;
        if (column < 1 || row < 1 || lastColumn > Level::kGridSize || lastRow > Level::kGridSize) {
            add(shown + " does not fit the 9 x 9 grid (columns " + std::to_string(column) + " to " +
                std::to_string(lastColumn) + ", rows " + std::to_string(row) + " to " + std::to_string(lastRow) + ")");
        }
    }

    const bool stopAtFirst_;
    std::vector<std::string> problems_;
};

// GetInt needs an integer, so call this only for keys that went through optionalInteger.
int intOr(const JsonValue& object, const char* key, int fallback) {
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? fallback : it->value.GetInt();
}

}  // namespace

pe::RefPtr<Level> Level::create() {
    pe::RefPtr<Level> level(new Level());
    level->release();  // the pointer's reference is the only one
    return level;
}

std::string Level::findProblem(const pe::JsonValue& levelObject) {
    std::vector<std::string> problems = LevelObjectCheck(true).run(levelObject);
    return problems.empty() ? std::string() : std::move(problems.front());
}

std::vector<std::string> Level::findProblems(const pe::JsonValue& levelObject) {
    return LevelObjectCheck(false).run(levelObject);
}

bool Level::init(int n, const pe::JsonValue& levelObject, std::string* problem) {
    // The whole check runs before the first field is written, which is what keeps the record
    // unchanged on failure.
    std::string found = findProblem(levelObject);
    if (!found.empty()) {
        if (problem) *problem = std::move(found);
        return false;
    }
    // Checked above: every read below finds the key, the entry and the type it expects.
    const JsonValue& target = levelObject["target"];
    const JsonValue& kinds = target["targetBoxID"];
    const JsonValue& counts = target["targetBoxCount"];
    number = n;
    goalCount = 0;
    // Cleared so that a record filled a second time keeps no goal from the first. Kinds [0, 1101,
    // 0, 1601] then fill goals[0] and goals[1] and give a goalCount of 2.
    goals = {};
    for (int slot = 0; slot < kGoalSlots; ++slot) {
        const int kind = kinds[slot].GetInt();
        if (kind == 0) continue;
        goals[goalCount++] = LevelGoal{kind, counts[slot].GetInt()};
    }

    const JsonValue& size = levelObject["boardSize"];
    // The array is ordered column, row, width, height.
    width = size[2].GetInt();
    height = size[3].GetInt();
    firstColumn = size[0].GetInt();
    firstRow = size[1].GetInt();
    moveCount = intOr(target, "moveCount", 0);

    const JsonValue& top = levelObject["topHoleBox"]["topHole"];
    topHole.clear();
    for (int k = 0; k < kTopHoleEntries; ++k) topHole.push_back(top[k].GetInt());

    const JsonValue& grid = levelObject["candyBox"];
    cells.clear();
    cells.reserve(kCellCount);
    // Record k is row k / 9, column k % 9, both 0-based. A board with firstColumn 3 and firstRow 2
    // has its top left cell at (2 - 1) * 9 + 3 - 1 = 11.
    for (int k = 0; k < kCellCount; ++k) {
        const JsonValue& cell = grid[k];
        cells.push_back(LevelCell{intOr(cell, "boxID", 0), intOr(cell, "r1", 0), intOr(cell, "r2", 0)});
    }
    return true;
}
