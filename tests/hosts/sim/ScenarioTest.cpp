// Scenarios: every member and step parsed or refused with a message naming it, and scenarios
// played in this process on a board whose moves are known, checked through their snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelBuilder.h"
#include "SimTestSupport.h"

namespace {

using pebbleton::sim::Scenario;
using pebbleton::sim::ScenarioStep;
using simtest::LevelBuilder;
using simtest::TempFolder;

// A 5 x 5 board of five colours without a run, whose only moves are the swaps of cells
// (1, 2), (8, 13), (10, 15), (16, 17) and (18, 23). Swapping 1 and 2 lines up three 1105 in
// column 1; swapping 0 and 1 makes nothing. Its goal: ten pieces of 1105.
const std::vector<int> kBoard = {1104, 1101, 1105, 1104, 1103, 1104, 1105, 1101, 1104, 1101, 1102, 1105, 1102,
                                 1101, 1102, 1104, 1103, 1105, 1103, 1105, 1103, 1104, 1101, 1105, 1103};

// Four goal slots are filled by position, kind first and then count, so slot one asks for ten of
// 1105. The zero slots stay unused: the snapshot of this level lists a single goal. Tests below
// rely on this exact board, so changing a code in it changes which of their swaps match.
LevelBuilder knownLevel() {
    LevelBuilder level(5, 5);
    level.board(kBoard).goals({1105, 0, 0, 0}, {10, 0, 0, 0});
    level.layers(20, 1608);  // glass over a cell that no move uses
    return level;
}

/// A scenario on the known level (the file written into `folder`) with the given steps.
std::string scenarioText(const TempFolder& folder, const std::string& steps, const std::string& more = {}) {
    // Written on every call, replacing any levels.json already in the folder. The folder object
    // has to outlive the run, because its destructor deletes the file.
    folder.write("levels.json", knownLevel().file());
    // The relative path works only when the same folder is passed to the parser, which resolves it
    // there. `more` is spliced in between two members, so it must end with a comma of its own, as
    // in `"profile": {"gold": 10}, `; left empty, the JSON is still valid.
    return R"({"level": 1, "levels": "levels.json", "seed": 3, )" + more + R"("steps": [)" + steps + "]}";
}

// Keeps the order of the snapshot's cell list, so the result can be compared directly with kBoard,
// where the cell number is the index (row times 5 plus column).
std::vector<int> codesOf(const pe::JsonValue& snapshot) {
    std::vector<int> codes;
    for (const pe::JsonValue& cell : snapshot["cells"].GetArray()) codes.push_back(cell["code"].GetInt());
    return codes;
}

// Copies each string, so the result does not depend on the JSON document staying alive. The value
// must be an array of strings, since the rapidjson getters assert the type and do not convert.
std::vector<std::string> stringsOf(const pe::JsonValue& list) {
    std::vector<std::string> out;
    for (const pe::JsonValue& item : list.GetArray()) out.emplace_back(item.GetString());
    return out;
}

// Matches whole strings, so a sound has to be given with its folder and extension.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Parsing alone is tested here. The level file holds an empty list although level 12 is asked for,
// and that is accepted: the parser needs the file to exist, while the level itself is read when
// the scenario runs.
TEST(ScenarioParseTest, ReadsEveryMember) {
    TempFolder folder;
    folder.write("more-levels.json", "[]");
    std::string error;
    const std::optional<Scenario> scenario = Scenario::parse(R"({
        "level": 12, "levels": "more-levels.json", "seed": 4000000000, "moves": 40, "devResolution": 2160,
        "profile": {"gold": 10, "rateok": true, "time_rate": "AQIDBAUGBwg="},
        "host": {"hasRewardVideoAds": false},
        "steps": [{"settle": 30}, {"wait": 0.5}, {"swap": [10, 11]}, {"touch": [360, 640]},
                  {"drag": [[100, 200], [150, 200]]}, {"key": "back"}, {"key": "backspace"},
                  {"press": "settingbut"}, {"dump": "after"}]})",
                                                             folder.path(), error);
    // Stops the test on a refusal, because the lines below dereference the optional.
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(scenario->options.level, 12);
    EXPECT_EQ(scenario->options.levelsFile, folder.path() + "/more-levels.json");
    // The value is above 2147483647, the largest signed 32-bit number, so a seed passing through
    // an int on its way would not survive this check.
    EXPECT_EQ(scenario->options.seed, 4000000000u);
    EXPECT_EQ(scenario->options.moves, 40);
    EXPECT_EQ(scenario->options.devResolution, 2160);
    EXPECT_EQ(scenario->options.profile.at("gold"), pe::SettingsValue(10));
    EXPECT_EQ(scenario->options.profile.at("rateok"), pe::SettingsValue(true));
    // A string in the profile is taken as base64 and stored as bytes, unlike the number and the
    // boolean above, which keep their own types.
    EXPECT_EQ(scenario->options.profile.at("time_rate"), pe::SettingsValue(pe::SettingsData{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(scenario->options.host.rewardVideoAvailable);
    // Has to be fatal: the checks after it index the steps up to 8, which would read past the end
    // of a shorter list.
    ASSERT_EQ(scenario->steps.size(), 9u);
    using Kind = ScenarioStep::Kind;
    const std::vector<Kind> kinds = {Kind::Settle, Kind::Wait, Kind::Swap, Kind::Touch, Kind::Drag,
                                     Kind::Key,    Kind::Key,  Kind::Press, Kind::Dump};
    for (std::size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(scenario->steps[k].kind, kinds[k]) << k;
    EXPECT_DOUBLE_EQ(scenario->steps[1].seconds, 0.5);
    EXPECT_EQ(scenario->steps[2].from, 10);
    EXPECT_EQ(scenario->steps[2].to, 11);
    EXPECT_EQ(scenario->steps[4].points, (std::vector<pe::Vec2>{{100, 200}, {150, 200}}));
    EXPECT_EQ(scenario->steps[5].key, pe::KeyCode::Back);
    EXPECT_EQ(scenario->steps[6].key, pe::KeyCode::Backspace);
    EXPECT_EQ(scenario->steps[7].text, "settingbut");
    EXPECT_EQ(scenario->steps[8].text, "after");
}

// No level file is named, so the path stays empty and the "." passed as folder plays no part. An
// empty list of steps is valid, whereas leaving the member out is refused, as the next test shows.
TEST(ScenarioParseTest, DefaultsAreTheShippedLevelsSeedOneAndTheNormalScreen) {
    std::string error;
    const std::optional<Scenario> scenario = Scenario::parse(R"({"level": 3, "steps": []})", ".", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_TRUE(scenario->options.levelsFile.empty());
    EXPECT_EQ(scenario->options.seed, 1u);
    EXPECT_EQ(scenario->options.devResolution, 1280);
    EXPECT_TRUE(scenario->options.profile.empty());
}

// Each case pairs a scenario with a part of the message it must give. Several values sit just
// outside their range, such as level 0, moves 0 and seed -1, so widening a range in the parser
// shows up here.
TEST(ScenarioParseTest, RefusesWhatCannotBeUsedAndSaysWhere) {
    struct Case {
        std::string text, error;
    };
    // Wraps steps in an otherwise valid scenario, so the refusal can come only from the steps.
    // They are counted from 1 in messages: a good settle followed by "swipe" is reported as step
    // 2. Points of a drag are counted the same way.
    const auto withSteps = [](const std::string& steps) { return R"({"level": 1, "steps": [)" + steps + "]}"; };
    const std::vector<Case> cases = {
        {"{\"level\": 1,", "not valid JSON: line 1"},
        {"[1]", "the scenario is an object"},
        {R"({"level": 1, "steps": [], "seeds": 3})", "unknown member 'seeds' (level, levels, seed"},
        {R"({"steps": []})", "level: missing"},
        {R"({"level": 0, "steps": []})", "level: a whole number from 1 to 2000 expected"},
        {R"({"level": "one", "steps": []})", "level: a whole number from 1 to 2000 expected"},
        {R"({"level": 1, "levels": "no-such-file.json", "steps": []})", "levels: 'no-such-file.json' ("},
        {R"({"level": 1, "levels": 7, "steps": []})", "levels: the path of a level file expected"},
        {R"({"level": 1, "seed": -1, "steps": []})", "seed: a whole number from 0 to 4294967295 expected"},
        {R"({"level": 1, "moves": 0, "steps": []})", "moves: a whole number from 1 to 999 expected"},
        {R"({"level": 1, "devResolution": 1000, "steps": []})", "devResolution: 1280 or 2160"},
        {R"({"level": 1, "profile": [], "steps": []})", "profile: an object of settings keys and values expected"},
        {R"({"level": 1, "profile": {"gold": 1.5}, "steps": []})", "profile.gold: a whole number, true or false"},
        {R"({"level": 1, "profile": {"blob": "not base64!"}, "steps": []})", "profile.blob: 'not base64!' is not base64"},
        {R"({"level": 1, "host": {"rewardVideo": true}, "steps": []})", "host.rewardVideo: unknown member"},
        {R"({"level": 1})", "steps: a list of steps expected"},
        {withSteps("3"), "step 1: a step is an object with one member"},
        {withSteps(R"({"settle": 1, "dump": "x"})"), "step 1: a step is an object with one member"},
        {withSteps(R"({"settle": 1}, {"swipe": [1, 2]})"), "step 2: unknown step 'swipe' (settle, wait, swap"},
        {withSteps(R"({"settle": -1})"), "step 1: settle: a number of virtual seconds from 0 to 86400 expected"},
        {withSteps(R"({"wait": "long"})"), "step 1: wait: a number of virtual seconds"},
        {withSteps(R"({"swap": [1]})"), "step 1: swap: two cell numbers [a, b] expected"},
        {withSteps(R"({"swap": [1, 2.5]})"), "step 1: swap: two cell numbers [a, b] expected"},
        {withSteps(R"({"touch": [1, "y"]})"), "step 1: touch: a design point [x, y] expected"},
        {withSteps(R"({"drag": []})"), "step 1: drag: a list of design points"},
        {withSteps(R"({"drag": [[1, 2], [3]]})"), "step 1: drag: a design point [x, y] at point 2 expected"},
        {withSteps(R"({"key": "home"})"), "step 1: key: unknown key 'home' (back, backspace)"},
        {withSteps(R"({"key": 6})"), "step 1: key: \"back\" or \"backspace\" expected"},
        {withSteps(R"({"press": ""})"), "step 1: press: the name of a button expected"},
        {withSteps(R"({"dump": 1})"), "step 1: dump: a label (a string) expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(Scenario::parse(c.text, ".", error));
        // Looks for a part of the message, which lets the table leave out long endings such as the
        // full list of known members.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The message is compared whole and holds only the reason, not the path, so a caller that wants
// the path shown has to add it.
TEST(ScenarioParseTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(Scenario::load("/no/such/scenario.json", error));
    EXPECT_EQ(error, "cannot be read (missing or not a file)");
}

// The first dump comes before any settle and so catches the start goals dialog still open; the
// second is taken once everything has come to rest. Snapshots are numbered from 0 in the order of
// the dump steps.
TEST(ScenarioRunTest, TheLevelOpensOverTheMapAndComesToRest) {
    TempFolder folder;
    const simtest::ScenarioOutput out =
        simtest::runScenarioText(scenarioText(folder, R"({"dump": "opening"}, {"settle": 30}, {"dump": "rest"})",
                                              R"("profile": {"gold": 10}, )"),
                                 folder.path());
    ASSERT_TRUE(out.ok()) << out.error;

    // A reference into the document owned by `out`, which therefore has to stay alive while the
    // snapshot is read.
    const pe::JsonValue& opening = out.snapshot(0);
    EXPECT_STREQ(opening["scene"].GetString(), "GameScene");
    EXPECT_EQ(stringsOf(opening["dialogs"]), (std::vector<std::string>{"StartGoalsDialog"}));
    EXPECT_TRUE(contains(stringsOf(opening["sounds"]), "sound/GamePlay.mp3"));

    const pe::JsonValue& rest = out.snapshot(1);
    EXPECT_STREQ(rest["label"].GetString(), "rest");
    EXPECT_GT(rest["time"].GetDouble(), 1.0);  // the fade and the start goals take their time
    EXPECT_TRUE(rest["dialogs"].Empty());
    EXPECT_EQ(rest["level"].GetInt(), 1);
    EXPECT_EQ(rest["moves"].GetInt(), 20);
    EXPECT_EQ(rest["score"].GetInt(), 0);
    EXPECT_EQ(rest["width"].GetInt(), 5);
    EXPECT_EQ(rest["height"].GetInt(), 5);
    // The board starts without a run of three, so coming to rest must leave it exactly as the
    // level file gave it.
    EXPECT_EQ(codesOf(rest), kBoard);
    for (const pe::JsonValue& cell : rest["cells"].GetArray()) {
        EXPECT_EQ(cell["state"].GetInt(), 0);
        EXPECT_TRUE(cell["visible"].GetBool());
        EXPECT_FALSE(cell["mouse"].GetBool());
    }
    // Glass is listed as pairs of cell and code, for covered cells only. The belt layer below has
    // 25 entries instead, as many as the 5 x 5 board has cells.
    EXPECT_EQ(pebbleton::sim::toJsonText(rest["layers"]["glass"]), "[[20,1608]]");
    EXPECT_EQ(rest["layers"]["belt"].Size(), 25u);
    EXPECT_TRUE(rest["layers"]["snow"].Empty());
    EXPECT_EQ(pebbleton::sim::toJsonText(rest["goals"]), R"([{"kind":1105,"count":10}])");
    EXPECT_EQ(pebbleton::sim::toJsonText(rest["stars"]), "[0,0,0]");
    EXPECT_FALSE(rest["flags"]["inputLocked"].GetBool());
    EXPECT_TRUE(rest["flags"]["noMoveYet"].GetBool());
    EXPECT_EQ(rest["profile"]["gold"].GetInt(), 10);
    // The scenario does not set this member, so 1280 is the parser's default carried through to
    // the running game's profile.
    EXPECT_EQ(rest["profile"]["devResolution"].GetInt(), 1280);
    // Sounds and host calls are those since the snapshot before.
    EXPECT_FALSE(contains(stringsOf(rest["sounds"]), "sound/GamePlay.mp3"));
    EXPECT_EQ(pebbleton::sim::toJsonText(out.final()["host"]), "[]");
}

// Rapidjson keeps members in the order they were added, and comparing whole vectors checks names,
// order and count together. A field added to the snapshot, or moved within it, must be changed
// here too.
TEST(ScenarioRunTest, ASnapshotHasEveryFieldInOrder) {
    TempFolder folder;
    const simtest::ScenarioOutput out = simtest::runScenarioText(scenarioText(folder, R"({"settle": 30})"), folder.path());
    ASSERT_TRUE(out.ok()) << out.error;
    std::vector<std::string> keys;
    for (const auto& member : out.final().GetObject()) keys.emplace_back(member.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"label", "time", "scene", "dialogs", "level", "moves", "score", "width",
                                              "height", "cells", "layers", "goals", "stars", "flags", "profile",
                                              "sounds", "host"}));
    std::vector<std::string> layers, flags;
    for (const auto& member : out.final()["layers"].GetObject()) layers.emplace_back(member.name.GetString());
    for (const auto& member : out.final()["flags"].GetObject()) flags.emplace_back(member.name.GetString());
    EXPECT_EQ(layers, (std::vector<std::string>{"glass", "grease", "snow", "cake", "whiteStone", "iceCake", "belt"}));
    EXPECT_EQ(flags, (std::vector<std::string>{"inputLocked", "goalsComplete", "levelEnding", "outOfMovesShown",
                                               "completionShown", "bonusMode", "shuffling", "effectRunning",
                                               "movesExhausted", "noMoveYet"}));
    // The scenario has no dump step, yet the list of snapshots must still be present as an array.
    EXPECT_EQ(std::string(out.document["snapshots"].IsArray() ? "array" : "?"), "array");
}

// Swapping 1 and 2 puts 1105 into cell 1, above or below the 1105 already in cells 6 and 11, which
// completes a run of three in column 1. The settle before the swap gets the start goals out of the
// way, and the one after it lets the refill finish before the dump.
TEST(ScenarioRunTest, AMatchingSwapTakesAMoveAndClearsTheRun) {
    TempFolder folder;
    const simtest::ScenarioOutput out = simtest::runScenarioText(
        scenarioText(folder, R"({"settle": 30}, {"swap": [1, 2]}, {"settle": 30}, {"dump": "after"})"), folder.path());
    ASSERT_TRUE(out.ok()) << out.error;
    const pe::JsonValue& after = out.snapshot(0);
    EXPECT_EQ(after["moves"].GetInt(), 19);
    // A lower bound, since pieces falling in may make further runs and add to the score.
    EXPECT_GE(after["score"].GetInt(), 30);  // the three, and whatever the refill cascades into
    EXPECT_TRUE(contains(stringsOf(after["sounds"]), "sound/al_go.mp3"));
    EXPECT_FALSE(after["flags"]["noMoveYet"].GetBool());
    // Ten wanted less the three cleared leaves 7; a cascade that clears more 1105 can only lower
    // it. The check after this one also needs the goal to be still open, which depends on the
    // refill that the fixed seed 3 produces.
    EXPECT_LE(after["goals"][0]["count"].GetInt(), 7);
    EXPECT_FALSE(after["flags"]["goalsComplete"].GetBool());
}

// After the swap cell 0 would hold 1101 and cell 1 would hold 1104, and neither lines up three.
// The move is not charged, the board returns to its first state, and the flag for no move yet
// stays set, so a failed swap does not count as a first move.
TEST(ScenarioRunTest, ASwapWithoutAMatchGoesBack) {
    TempFolder folder;
    const simtest::ScenarioOutput out = simtest::runScenarioText(
        scenarioText(folder, R"({"settle": 30}, {"swap": [0, 1]}, {"settle": 30}, {"dump": "after"})"), folder.path());
    ASSERT_TRUE(out.ok()) << out.error;
    const pe::JsonValue& after = out.snapshot(0);
    EXPECT_EQ(after["moves"].GetInt(), 20);
    EXPECT_EQ(codesOf(after), kBoard);
    EXPECT_TRUE(contains(stringsOf(after["sounds"]), "sound/mismatch.mp3"));
    EXPECT_TRUE(after["flags"]["noMoveYet"].GetBool());
}

// The press opens the settings dialog, and the back key must close that dialog without leaving the
// game scene. Each has its own settle so that the dump sees the finished state and not a
// transition.
TEST(ScenarioRunTest, ButtonsAndTheBackKey) {
    TempFolder folder;
    const simtest::ScenarioOutput out = simtest::runScenarioText(
        scenarioText(folder, R"({"settle": 30}, {"press": "settingbut"}, {"settle": 5}, {"dump": "paused"},
                                {"key": "back"}, {"settle": 5}, {"dump": "back"})"),
        folder.path());
    ASSERT_TRUE(out.ok()) << out.error;
    EXPECT_EQ(stringsOf(out.snapshot(0)["dialogs"]), (std::vector<std::string>{"GameSceneSettingsDialog"}));
    EXPECT_TRUE(out.snapshot(1)["dialogs"].Empty());
    EXPECT_STREQ(out.snapshot(1)["scene"].GetString(), "GameScene");
}

// The parser accepts all of these, because whether they can be played depends on the board, the
// buttons on show and the screen. Cell 25, for instance, is one past the last cell of a board of
// 25. Messages from the run put the step's name in brackets, "step 2 (swap):", where the parser
// writes "step 2: swap:".
TEST(ScenarioRunTest, StepsThatCannotBePlayedNameTheStep) {
    struct Case {
        std::string steps, error;
    };
    const std::vector<Case> cases = {
        {R"({"settle": 30}, {"swap": [3, 25]})", "step 2 (swap): cell 25 is outside the 5 x 5 board (cells 0 to 24)"},
        {R"({"swap": [-1, 0]})", "step 1 (swap): cell -1 is outside the 5 x 5 board (cells 0 to 24)"},
        {R"({"settle": 30}, {"press": "noSuchButton"})",
         "step 2 (press): no visible button 'noSuchButton' in the scene (GameScene)"},
        {R"({"settle": 30}, {"press": "settingbut"}, {"settle": 5}, {"press": "noSuchButton"})",
         "step 4 (press): no visible button 'noSuchButton' in the top-most dialog (GameSceneSettingsDialog) or the "
         "scene (GameScene)"},
        {R"({"touch": [360, 2000]})", "step 1 (touch): the point (360, 2000) is off the screen"},
        {R"({"drag": [[10, 10], [-40, 10]]})", "step 1 (drag): the point (-40, 10) is off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // A new folder for each case, so no case sees files written by another.
        TempFolder folder;
        const simtest::ScenarioOutput out = simtest::runScenarioText(scenarioText(folder, c.steps), folder.path());
        // Compared whole, unlike the parser's table, so any change of wording in the runner has to
        // be repeated here.
        EXPECT_EQ(out.error, c.error);
    }
}

// The file exists and is valid JSON, so parsing succeeds and the failure comes from the run. The
// scenario is spelled out here because scenarioText would overwrite levels.json with the known
// level.
TEST(ScenarioRunTest, ALevelThatCannotBeReadStopsTheRun) {
    TempFolder folder;
    folder.write("levels.json", R"([{"target": {}}])");
    const simtest::ScenarioOutput out =
        simtest::runScenarioText(R"({"level": 1, "levels": "levels.json", "steps": []})", folder.path());
    EXPECT_NE(out.error.find("level 1 cannot be read"), std::string::npos) << out.error;
    EXPECT_NE(out.error.find("\"target\".\"targetBoxID\" is missing"), std::string::npos) << out.error;
}

// Both runs happen in one process, so state left behind by the first would show as a difference in
// the second. The swap of 16 and 17 brings 1105 into cell 16, under the same column as cells 6 and
// 11, so the comparison covers a cleared run and its refill, not just a resting board.
TEST(ScenarioRunTest, TheSameScenarioGivesTheSameDocument) {
    TempFolder folder;
    const std::string text = scenarioText(folder, R"({"settle": 30}, {"swap": [16, 17]}, {"settle": 30}, {"dump": "a"})");
    const simtest::ScenarioOutput first = simtest::runScenarioText(text, folder.path());
    const simtest::ScenarioOutput second = simtest::runScenarioText(text, folder.path());
    ASSERT_TRUE(first.ok()) << first.error;
    // Comparing the text of the whole document takes in times, sounds and the final snapshot as
    // well as the board.
    EXPECT_EQ(pebbleton::sim::toJsonText(first.document), pebbleton::sim::toJsonText(second.document));
}

}  // namespace
