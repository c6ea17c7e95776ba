/*
 * Checks LevelManager from level number to Level record: which file and array element a number
 * selects, how the JSON becomes fields, and which single log line a bad file produces. LevelText
 * and its helpers build the JSON text, useLevelFile() puts it under a scratch asset root, and the
 * manager then reads it by level number. Asset root, override and currentLevel are shared by the
 * whole process, so the fixture sets them before a test and puts them back afterwards. The closing
 * test reads the shipped level file instead and holds levels 1 to 40 to limits on size, moves,
 * goals and pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/level/LevelManager.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtureRoot = PEBBLETON_TEST_FIXTURES "/level";

/// Builds the text of one level object; a part left empty is left out of the object.
struct LevelText {
    // The four defaults together form a level that loads, so a test that changes one part gets a
    // problem from that part alone.
    std::string target = R"({"targetBoxID": [1101, 0, 0, 0], "targetBoxCount": [20, 0, 0, 0], "moveCount": 20})";
    std::string boardSize = "[1, 1, 9, 9]";
    std::string topHoleBox = R"({"topHole": [0, 0, 0, 0, 0, 0, 0, 0, 0]})";
    // 81 entries fill the 9 x 9 grid, the smallest count the loader accepts.
    std::string candyBox = cells(81);

    static std::string cells(int count) {
        std::string text = "[";
        // The separator goes before each object except the first, so cells(2) has one comma and
        // cells(0) gives "[]". Wrapping it in std::string lets + join it to the raw literal.
        for (int k = 0; k < count; ++k) text += std::string(k ? ", " : "") + R"({"boxID": 1101, "r1": 0, "r2": 0})";
        return text + "]";
    }

    std::string json() const {
        std::string text;
        // Only the first entry spells out std::pair; the list takes its element type from it, and
        // the bare braces after it convert to that type.
        for (const auto& [key, value] :
             {std::pair{"target", target}, {"boardSize", boardSize}, {"topHoleBox", topHoleBox}, {"candyBox", candyBox}}) {
            // The comma depends on whether text was written so far, not on the position in the
            // list. With "target" left out, "boardSize" comes first and gets no comma before it.
            if (!value.empty()) text += std::string(text.empty() ? "" : ", ") + "\"" + key + "\": " + value;
        }
        return "{" + text + "}";
    }
};

// Uses EXPECT_TRUE because GoogleTest's ASSERT macros return without a value and so cannot stand
// in a function that returns one. After a parse error the test is marked failed but goes on with
// whatever document came back.
pe::JsonDocument parse(const std::string& text) {
    pe::JsonParseResult parsed = pe::parseJson(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return std::move(parsed.document);
}

/// Points the asset root and the manager at a known state for one test and restores both after.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root must be saved before the test body changes it, since TearDown() hands exactly
        // this value back.
        savedRoot_ = pe::FileUtils::getInstance().getAssetRoot();
        manager()->setLevelFileOverride("");
        manager()->currentLevel = nullptr;
    }
    // GoogleTest also runs this after a failed ASSERT has left the test body early, so the cleanup
    // belongs here and not at the end of each test.
    void TearDown() override {
        pe::FileUtils::getInstance().setAssetRoot(savedRoot_);
        manager()->setLevelFileOverride("");
        manager()->currentLevel = nullptr;
        // scratch_ is set only by scratchRoot(); tests that read the fixtures or the shipped
        // assets have no directory to delete.
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }

    static LevelManager* manager() { return LevelManager::getInstance(); }
    static void useAssetRoot(const std::string& root) { pe::FileUtils::getInstance().setAssetRoot(root); }

    /// A fresh empty asset root for this test.
    std::string scratchRoot() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together give each test a directory of its own, so two tests of this
        // binary do not share files. For a parameterised test the name includes the case, as in
        // Malformed/BrokenLevelFileTest.
        std::string name = std::string("pebbleton-level-") + test->test_suite_name() + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
        scratch_ = fs::path(::testing::TempDir()) / name;
        // Clears what a run that ended before TearDown() may have left; an old level file here
        // would turn a "file missing" case into a successful read.
        fs::remove_all(scratch_);
        // Creates the root and its data directory in one call. useLevelFile() depends on it,
        // because std::ofstream does not create directories.
        fs::create_directories(scratch_ / "data");
        return scratch_.string();
    }

    /// Writes data/level-1-100.json into a fresh asset root and uses that root.
    void useLevelFile(const std::string& text) {
        const std::string root = scratchRoot();
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the manager can open it.
        std::ofstream(fs::path(root) / "data" / "level-1-100.json") << text;
        useAssetRoot(root);
    }

private:
    std::string savedRoot_;
    fs::path scratch_;
};

// File naming and element choice: each fixture element's move count is its level number.
struct Placement {
    // Level numbers start at 1 and positions at 0, and each file holds a block of 100. Level 200
    // is thus element (200 - 1) % 100 = 99 of the file that starts at 101.
    int level;
    const char* file;
    int position;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const Placement& c, std::ostream* os) { *os << "level " << c.level; }

class LevelPlacementTest : public LevelManagerTest, public ::testing::WithParamInterface<Placement> {};

// Checks the static name and position functions first, then a real read through them. The
// fixture's move counts equal the level numbers, so a neighbouring element or the wrong file shows
// up as a wrong move count.
TEST_P(LevelPlacementTest, ReadsTheElementOfTheBlockFile) {
    const Placement& p = GetParam();
    EXPECT_EQ(LevelManager::levelFileName(p.level), p.file);
    EXPECT_EQ(LevelManager::levelPosition(p.level), p.position);

    useAssetRoot(kFixtureRoot);
    pe::LogCapture log;
    const pe::RefPtr<Level> level = manager()->getLevel(p.level);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->number, p.level);
    EXPECT_EQ(level->moveCount, p.level) << "wrong file or element";
    EXPECT_TRUE(log.lines().empty());
}

// Takes the first and last level of three blocks, where an error of one would show: 100 must still
// be element 99 of the first file, while 101 is already element 0 of the next.
INSTANTIATE_TEST_SUITE_P(Blocks, LevelPlacementTest,
                         ::testing::Values(Placement{1, "data/level-1-100.json", 0},
                                           Placement{100, "data/level-1-100.json", 99},
                                           Placement{101, "data/level-101-200.json", 0},
                                           Placement{200, "data/level-101-200.json", 99},
                                           Placement{1901, "data/level-1901-2000.json", 0},
                                           Placement{2000, "data/level-1901-2000.json", 99}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelManagerTest, NumbersOutsideTheRangeReadNothing) {
    // An empty root: any attempt to read would log that the file is missing.
    useAssetRoot(scratchRoot());
    // 0 and 2001 lie directly outside the range 1 to 2000. The int limits cover arithmetic on the
    // number: INT_MIN - 1, for one, has no int result.
    for (const int n : {0, 2001, -1, INT_MIN, INT_MAX}) {
        pe::LogCapture log;
        EXPECT_EQ(manager()->getLevel(n), nullptr) << n;
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(log.lines().empty()) << n << ": " << log.lines().front();
    }
}

TEST_F(LevelManagerTest, GoalsArePackedToTheFrontInSlotOrder) {
    struct Case {
        const char* kinds;
        const char* counts;
        int goalCount;
        std::array<LevelGoal, 4> goals;
    };
    // In the first case slots 0 and 2 have kind 0, so their counts 5 and 7 are dropped; 1101 with
    // 20 moves to goal 0 and 1614 with 9 to goal 1. A count without a kind makes no goal, as the
    // last case shows with goalCount 0.
    const Case cases[] = {
        {"[0, 1101, 0, 1614]", "[5, 20, 7, 9]", 2, {{{1101, 20}, {1614, 9}, {0, 0}, {0, 0}}}},
        {"[1101, 1102, 1103, 1104]", "[1, 2, 3, 4]", 4, {{{1101, 1}, {1102, 2}, {1103, 3}, {1104, 4}}}},
        {"[0, 0, 0, 1105]", "[8, 8, 8, 30]", 1, {{{1105, 30}, {0, 0}, {0, 0}, {0, 0}}}},
        {"[0, 0, 0, 0]", "[1, 2, 3, 4]", 0, {}},
    };
    for (const Case& c : cases) {
        LevelText text;
        text.target = std::string(R"({"targetBoxID": )") + c.kinds + R"(, "targetBoxCount": )" + c.counts + "}";
        const pe::JsonDocument object = parse(text.json());
        const pe::RefPtr<Level> level = Level::create();
        ASSERT_TRUE(level->init(3, object)) << c.kinds;
        EXPECT_EQ(level->goalCount, c.goalCount) << c.kinds;
        // Runs over all slots, not just goalCount of them, so that the unused ones behind the
        // packed goals are also proved to hold kind 0 and count 0.
        for (int slot = 0; slot < Level::kGoalSlots; ++slot) {
            EXPECT_EQ(level->goals[slot].kind, c.goals[slot].kind) << c.kinds << " goal " << slot;
            EXPECT_EQ(level->goals[slot].count, c.goals[slot].count) << c.kinds << " goal " << slot;
        }
    }
}

TEST_F(LevelManagerTest, ReadsEveryFieldAndDefaultsMissingKeysToZero) {
    LevelText text;
    text.target = R"({"targetBoxID": [1102, 0, 0, 0], "targetBoxCount": [25, 0, 0, 0]})";  // no moveCount
    // The order is first column, first row, width, height. Column 2 with width 7 ends at 2 + 7 - 1
    // = 8, inside the grid, and the four values are distinct enough to expose a swap.
    text.boardSize = "[2, 1, 7, 9]";
    text.topHoleBox = R"({"topHole": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]})";  // only nine are read
    std::string cells = "[";
    // Cell 0 has no keys and cell 1 only "r2", which exercises the defaults. The others carry
    // their index, so cell 80 must read as boxID 1080 and r1 80; a shifted read would give other
    // numbers.
    for (int k = 0; k < 82; ++k) {  // the 82nd is never read
        cells += k ? ", " : "";
        if (k == 0) cells += "{}";
        else if (k == 1) cells += R"({"r2": 1608})";
        else cells += R"({"boxID": )" + std::to_string(1000 + k) + R"(, "r1": )" + std::to_string(k) + R"(, "r2": 0})";
    }
    text.candyBox = cells + "]";

    const pe::JsonDocument object = parse(text.json());
    const pe::RefPtr<Level> level = Level::create();
    ASSERT_TRUE(level->init(42, object));
    EXPECT_EQ(level->number, 42);
    // A missing "moveCount" is accepted as 0, whereas one of the wrong type makes the level
    // unavailable, as the StringMoveCount case expects.
    EXPECT_EQ(level->moveCount, 0);
    EXPECT_EQ(level->firstColumn, 2);
    EXPECT_EQ(level->firstRow, 1);
    EXPECT_EQ(level->width, 7);
    EXPECT_EQ(level->height, 9);
    EXPECT_EQ(level->topHole, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(level->cells.size(), 81u);
    EXPECT_EQ(level->cells[0].boxID, 0);
    EXPECT_EQ(level->cells[0].r1, 0);
    EXPECT_EQ(level->cells[1].boxID, 0);
    EXPECT_EQ(level->cells[1].r2, 1608);
    EXPECT_EQ(level->cells[80].boxID, 1080);
    EXPECT_EQ(level->cells[80].r1, 80);
}

// Broken level files: each leaves the level unavailable with one line naming file, level and
// problem. The broken object is element 6 (level 7) among valid ones unless the case says else.
struct BrokenFile {
    // Becomes part of the test name, so it must be unique in the table and keep to letters, digits
    // and underscores.
    const char* name;
    std::string text;  // empty: no file at all
    // The part of the log line after "unavailable: ", compared character by character.
    std::string problem;
};

// Prints the name alone and not the text, which is 200000 characters long in one case.
void PrintTo(const BrokenFile& broken, std::ostream* out) { *out << broken.name; }

// Builds a full block of 100 levels so that the count is right and the broken element is the only
// problem. Index 6 is level 7, the number BrokenLevelFileTest asks for.
std::string fileAround(const std::string& brokenLevel) {
    std::string text = "[";
    for (int k = 0; k < 100; ++k) text += (k ? ", " : "") + (k == 6 ? brokenLevel : LevelText().json());
    return text + "]";
}

// Takes a pointer to the member to replace, so one helper serves all four parts. An empty value
// makes json() omit that part, which is how the "is missing" cases are made.
LevelText with(std::string LevelText::*part, std::string value) {
    LevelText text;
    text.*part = std::move(value);
    return text;
}

std::vector<BrokenFile> brokenFiles() {
    const std::string valid = LevelText().json();
    return {
        {"MissingFile", "", "file missing"},
        {"NotJson", "[\n" + valid + ",\n" + valid + "\n" + valid + "]",
         "not valid JSON: line 4, column 1: Missing a comma or ']' after an array element."},
        {"RootNotArray", valid, "the root is an object, an array of level objects needed"},
        {"TooFewLevels", "[" + valid + ", " + valid + "]", "the file holds 2 level objects, 7 needed"},
        {"LevelNotObject", fileAround("17"), "the level is an integer, an object needed"},
        {"NoTarget", fileAround(with(&LevelText::target, "").json()), "\"target\" is missing"},
        {"NoGoalCounts", fileAround(with(&LevelText::target, R"({"targetBoxID": [1101, 0, 0, 0]})").json()),
         "\"target\".\"targetBoxCount\" is missing"},
        {"ThreeGoalSlots",
         fileAround(with(&LevelText::target, R"({"targetBoxID": [1101, 0, 0], "targetBoxCount": [9, 0, 0, 0]})").json()),
         "\"target\".\"targetBoxID\" has 3 entries, 4 needed"},
        {"CandyBoxOf80", fileAround(with(&LevelText::candyBox, LevelText::cells(80)).json()),
         "\"candyBox\" has 80 entries, 81 needed"},
        {"TopHoleOf8", fileAround(with(&LevelText::topHoleBox, R"({"topHole": [0, 0, 0, 0, 0, 0, 0, 0]})").json()),
         "\"topHoleBox\".\"topHole\" has 8 entries, 9 needed"},
        {"BoardSizeOf3", fileAround(with(&LevelText::boardSize, "[1, 1, 9]").json()),
         "\"boardSize\" has 3 entries, 4 needed"},
        {"StringForInt", fileAround(with(&LevelText::boardSize, R"([1, "1", 9, 9])").json()),
         "\"boardSize\"[1] is a string, an integer needed"},
        {"FractionForInt",
         fileAround(with(&LevelText::target, R"({"targetBoxID": [1101, 0, 0, 0], "targetBoxCount": [2.5, 0, 0, 0]})").json()),
         "\"target\".\"targetBoxCount\"[0] is a fractional number, an integer needed"},
        {"StringMoveCount",
         fileAround(with(&LevelText::target,
                         R"({"targetBoxID": [1101, 0, 0, 0], "targetBoxCount": [9, 0, 0, 0], "moveCount": "20"})")
                        .json()),
         "\"target\".\"moveCount\" is a string, an integer needed"},
        {"CellNotObject", fileAround(with(&LevelText::candyBox, "[5, " + LevelText::cells(80).substr(1)).json()),
         "\"candyBox\"[0] is an integer, an object needed"},
        {"CellKeyNotInt",
         fileAround(with(&LevelText::candyBox, R"([{"boxID": null}, )" + LevelText::cells(80).substr(1)).json()),
         "\"candyBox\"[0].\"boxID\" is null, an integer needed"},
        {"BoardPastTheRightEdge", fileAround(with(&LevelText::boardSize, "[2, 1, 9, 9]").json()),
         "\"boardSize\" [2, 1, 9, 9] does not fit the 9 x 9 grid (columns 2 to 10, rows 1 to 9)"},
        {"BoardAboveTheGrid", fileAround(with(&LevelText::boardSize, "[1, 0, 9, 9]").json()),
         "\"boardSize\" [1, 0, 9, 9] does not fit the 9 x 9 grid (columns 1 to 9, rows 0 to 8)"},
        {"BoardOverflowingInt", fileAround(with(&LevelText::boardSize, "[2147483647, 1, 2147483647, 9]").json()),
         "\"boardSize\" [2147483647, 1, 2147483647, 9] does not fit the 9 x 9 grid (columns 2147483647 to "
         "4294967293, rows 1 to 9)"},
        {"EmptyBoard", fileAround(with(&LevelText::boardSize, "[1, 1, 0, 9]").json()),
         "\"boardSize\" [1, 1, 0, 9] is an empty board (width 0, height 9)"},
        {"NestedTooDeep", std::string(200000, '['),
         "not valid JSON: line 1, column 129: nested 200000 levels deep (at most 128 are read)"},
        // Refills that would keep the board moving for ever.
        {"PlainRefill", fileAround(with(&LevelText::topHoleBox, R"({"topHole": [0, 0, 1102, 0, 0, 0, 0, 0, 0]})").json()),
         "\"topHoleBox\".\"topHole\"[2] 1102 refills column 2 with one colour and the column stacks three pieces: "
         "every run cleared there comes back, so the board never comes to rest"},
        {"ColourBombRefill",
         fileAround(with(&LevelText::topHoleBox, R"({"topHole": [1341, 0, 0, 0, 0, 0, 0, 0, 0]})").json()),
         "\"topHoleBox\".\"topHole\"[0] 1341 refills column 0 with a special piece: the end-of-level bonus fires "
         "each one and the refill brings another, so a won level never ends"},
    };
}

class BrokenLevelFileTest : public LevelManagerTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenLevelFileTest, LevelIsUnavailableWithOneLine) {
    const BrokenFile& broken = GetParam();
    useAssetRoot(kFixtureRoot);
    // Loads level 7 from the good fixture first; otherwise currentLevel would be null from SetUp()
    // and the null check below would prove nothing. It also shows that the second call reads again
    // and does not reuse the record.
    ASSERT_TRUE(manager()->setCurrentLevel(7));  // an unavailable level replaces it with null
    if (broken.text.empty()) useAssetRoot(scratchRoot());
    else useLevelFile(broken.text);

    // Starts after the good load, so the one expected line can only come from the failing call.
    pe::LogCapture log;
    EXPECT_FALSE(manager()->setCurrentLevel(7));
    EXPECT_EQ(manager()->currentLevel, nullptr);
    // Must be an ASSERT, since the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "level 7 in data/level-1-100.json unavailable: " + broken.problem);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BrokenLevelFileTest, ::testing::ValuesIn(brokenFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// findFileProblems() goes on after a problem, unlike a load, which logs one line. Its second
// argument is the level number of element 0, so with 101 the second element is reported as level
// 102; the problem of the file as a whole comes first.
TEST_F(LevelManagerTest, FileProblemsListEveryProblemByLevel) {
    LevelText twoProblems = with(&LevelText::boardSize, "[1, 1, 9]");
    twoProblems.candyBox = LevelText::cells(80);
    const std::string text = "[" + LevelText().json() + ", " + twoProblems.json() + ", " +
                             with(&LevelText::topHoleBox, "").json() + "]";
    EXPECT_EQ(LevelManager::findFileProblems(text, 101),
              (std::vector<std::string>{"the file holds 3 level objects, 100 expected",
                                        "level 102: \"boardSize\" has 3 entries, 4 needed",
                                        "level 102: \"candyBox\" has 80 entries, 81 needed",
                                        "level 103: \"topHoleBox\" is missing"}));
    // Text that does not parse yields the parse error alone, with no further line about the number
    // of levels.
    EXPECT_EQ(LevelManager::findFileProblems("{", 1).size(), 1u);
}

TEST_F(LevelManagerTest, ReplacedRecordStaysValidForItsHolder) {
    useAssetRoot(kFixtureRoot);
    ASSERT_TRUE(manager()->setCurrentLevel(5));
    // Takes a second reference to the record beside the manager's own, which keeps it alive when
    // currentLevel is replaced.
    const pe::RefPtr<Level> scene = manager()->currentLevel;  // as a game scene keeps its level

    ASSERT_TRUE(manager()->setCurrentLevel(5));  // replay reads the file again: a new record
    // Comparing addresses is meaningful because scene still holds the old record; a freed one
    // could have its address used again.
    EXPECT_NE(manager()->currentLevel.get(), scene.get());
    ASSERT_TRUE(manager()->setCurrentLevel(6));
    EXPECT_EQ(manager()->currentLevel->number, 6);
    EXPECT_EQ(scene->number, 5);
    EXPECT_EQ(scene->moveCount, 5);
    EXPECT_EQ(scene->cells.size(), 81u);
    // The remaining reference is the local one; a higher count would mean that a replaced record
    // is still held elsewhere.
    EXPECT_EQ(scene->getReferenceCount(), 1u) << "the manager let go of the replaced record";

    EXPECT_FALSE(manager()->setCurrentLevel(0));
    EXPECT_EQ(manager()->currentLevel, nullptr);
}

TEST_F(LevelManagerTest, OverrideFileServesEveryLevelNumber) {
    useAssetRoot(kFixtureRoot);
    manager()->setLevelFileOverride("data/level-101-200.json");
    const pe::RefPtr<Level> first = manager()->getLevel(1);
    // The override changes the file but not the position: (1950 - 1) % 100 = 49, and element 49 of
    // the block from 101 is level 150, hence 150 moves. The record still carries the number asked
    // for, 1950.
    const pe::RefPtr<Level> late = manager()->getLevel(1950);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(first->moveCount, 101);
    EXPECT_EQ(late->moveCount, 150);
    EXPECT_EQ(late->number, 1950);

    manager()->setLevelFileOverride("data/none.json");
    pe::LogCapture log;
    EXPECT_EQ(manager()->getLevel(3), nullptr);
    EXPECT_TRUE(log.contains("level 3 in data/none.json unavailable: file missing"));
}

// The shipped starter levels: all load, and hold what a starter level should. Levels 11 to 20
// introduce the blockers, one kind (and its goal) a level; levels 21 to 30 start with special
// pieces to combine and count stripes and area bombs; levels 31 to 36 bring the blockers that
// spread or climb, with their goals (mice 1614, monkeys 1702).
bool isBlockerLevelGoal(int kind) {
    for (const int blockerGoal : {1141, 1142, 1505, 1601, 1915, 1125, 1122, 1617, 1501, 1607, 1614, 1702})
        if (kind == blockerGoal) return true;
    return false;
}

// Codes a cell may hold, kept apart from the goal codes above because a blocker's goal often has
// another code; only 1122 and 1501 are in both lists.
bool isBlockerLevelPiece(int code) {
    for (const int blocker : {1121, 1122, 1143, 1144, 1145, 1912, 1913, 1952, 1501})
        if (code == blocker) return true;
    return code >= 1201 && code <= 1205;  // chained pieces
}

bool isSpecialLevelGoal(int kind) { return kind == 1706 || kind == 1403; }

// Both ends of each range count, so 1305 is accepted and 1306 is not.
bool isSpecialLevelPiece(int code) {
    return (code >= 1301 && code <= 1305) || (code >= 1311 && code <= 1315) || (code >= 1321 && code <= 1325) ||
           (code >= 1331 && code <= 1335) || code == 1341;
}

TEST_F(LevelManagerTest, EveryShippedHandMadeLevelLoads) {
    useAssetRoot(PEBBLETON_TEST_ASSETS);
    const auto text = pe::FileUtils::getInstance().getStringFromFile("data/level-1-100.json");
    ASSERT_TRUE(text.has_value());
    // Covers the structure of all elements in the file; the loop below adds the stricter limits
    // for levels 1 to 40 only.
    EXPECT_EQ(LevelManager::findFileProblems(*text, 1), std::vector<std::string>{});

    pe::LogCapture log;
    // Levels 1-40 are the hand-made starter levels; the generated ones are checked by the level
    // set's own tests.
    for (int n = 1; n <= 40; ++n) {
        const pe::RefPtr<Level> level = manager()->getLevel(n);
        ASSERT_NE(level, nullptr) << "level " << n;
        EXPECT_GE(level->width, 6) << "level " << n;
        EXPECT_GE(level->height, 6) << "level " << n;
        EXPECT_TRUE(level->moveCount >= 15 && level->moveCount <= 30) << "level " << n;
        EXPECT_GE(level->goalCount, 1) << "level " << n;
        const bool blockerLevel = (n >= 11 && n <= 20) || (n >= 31 && n <= 36);
        const bool specialLevel = n >= 21 && n <= 30;
        for (int g = 0; g < level->goalCount; ++g) {
            // Colour goals of the colours the refill produces.
            const int kind = level->goals[g].kind;
            EXPECT_TRUE((kind >= 1101 && kind <= 1105) || (blockerLevel && isBlockerLevelGoal(kind)) ||
                        (specialLevel && isSpecialLevelGoal(kind)))
                << "level " << n;
            EXPECT_GT(level->goals[g].count, 0) << "level " << n;
        }
        // Rules out fixed refills with codes from 1101 up, among them 1102 and 1341, which the
        // broken-file cases show can keep a board from coming to rest.
        for (const int code : level->topHole) EXPECT_LT(code, 1101) << "level " << n << ": refills random";
        int pieces = 0;
        for (int k = 0; k < Level::kCellCount; ++k) {
            // Turns the row-by-row index into 1-based column and row, to match firstColumn and
            // firstRow: k = 10 gives column 2, row 2, and k = 80 gives column 9, row 9.
            const int column = k % 9 + 1, row = k / 9 + 1;
            const bool inside = column >= level->firstColumn && column < level->firstColumn + level->width &&
                                row >= level->firstRow && row < level->firstRow + level->height;
            const LevelCell& cell = level->cells[k];
            // Cells outside the board rectangle must be empty. Inside it 0 is allowed too, but
            // such a cell does not count as a piece.
            if (!inside) EXPECT_EQ(cell.boxID, 0) << "level " << n << " grid cell " << k;
            else if (cell.boxID != 0) {
                ++pieces;
                EXPECT_TRUE((cell.boxID >= 1101 && cell.boxID <= 1105) || (blockerLevel && isBlockerLevelPiece(cell.boxID)) ||
                            (specialLevel && isSpecialLevelPiece(cell.boxID)))
                    << "level " << n << " grid cell " << k;
            }
        }
        // Integer arithmetic with a strict comparison: a 9 x 9 board gives 81 * 3 / 4 = 60 and so
        // needs at least 61 pieces, a 6 x 6 board at least 28.
        EXPECT_GT(pieces, level->width * level->height * 3 / 4) << "level " << n;
    }
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
