// The pebbleton-sim executable as a user runs it: what each subcommand prints and its exit
// status, messages for bad input, and the same command giving the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelBuilder.h"
#include "SimTestSupport.h"
#include "engine/base/FileUtils.h"

namespace {

using simtest::runSim;
using simtest::TempFolder;

// Each test starts the simulator through runSim with a list of arguments and checks the exit
// status, standard output and standard error that come back. Input files and recordings live in a
// TempFolder local to the test, so the tests share no state. Some tests chain two commands: play
// writes a recording, and scenario must be able to read that same file. Checks whose failure would
// make later lines meaningless use ASSERT, the others EXPECT, and has is the plain substring check
// they lean on.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SimCommandLineTest, PlayGivesTheSameBytesForTheSameSeedWhateverTheJobs) {
    const std::vector<std::string> command = {"play", "--level", "2", "--runs", "3", "--seed", "40", "--json"};
    std::vector<std::string> withOneJob = command, withThreeJobs = command;
    withOneJob.insert(withOneJob.end(), {"--jobs", "1"});
    withThreeJobs.insert(withThreeJobs.end(), {"--jobs", "3"});
    // The one-job run is the reference. The three-job command runs twice, so output that depends
    // on which job finishes first gets two chances to differ from it.
    const simtest::ProgramRun first = runSim(withOneJob);
    const simtest::ProgramRun second = runSim(withThreeJobs);
    const simtest::ProgramRun third = runSim(withThreeJobs);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(third.out, first.out);
    // Seeds count up from --seed, one per run: 40, 41 and 42 here. Finding 41 shows that the
    // second run has its own line, while the summary keeps the first seed, 40.
    EXPECT_TRUE(has(first.out, R"({"level":2,"seed":41,)")) << first.out;
    EXPECT_TRUE(has(first.out, R"({"summary":{"level":2,"runs":3,"firstSeed":40,)")) << first.out;
    // The run count message goes to standard error, so whatever follows "3 runs in" cannot disturb
    // the byte comparison of standard output.
    EXPECT_TRUE(has(first.err, "3 runs in")) << first.err;
}

TEST(SimCommandLineTest, PlayingSeveralLevelsPrintsWhatOneCommandPerLevelPrints) {
    const std::vector<std::string> common = {"--runs", "2", "--seed", "9", "--json", "--jobs", "2"};
    const auto play = [&](const std::string& levels) {
        std::vector<std::string> args = {"play", "--level", levels};
        args.insert(args.end(), common.begin(), common.end());
        const simtest::ProgramRun run = runSim(args);
        // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and
        // cannot be used in a lambda that returns a string.
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    // The list "3,12-13" stands for levels 3, 12 and 13. The combined output must be the three
    // separate outputs joined in that order, with no heading or total of its own.
    EXPECT_EQ(play("3,12-13"), play("3") + play("12") + play("13"));
}

TEST(SimCommandLineTest, PlaySummaryNamesTheWinRateAndItsInterval) {
    // No --seed is given, so this also pins the default first seed: two runs use seeds 1 and 2.
    const simtest::ProgramRun run = runSim({"play", "--level", "1", "--runs", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "level 1: 2 runs, seeds 1 to 2")) << run.out;
    EXPECT_TRUE(has(run.out, "win rate ")) << run.out;
    EXPECT_TRUE(has(run.out, "(95% interval ")) << run.out;
    EXPECT_TRUE(has(run.out, "moves used: ")) << run.out;
    EXPECT_TRUE(has(run.out, "stars of won runs: ")) << run.out;
}

TEST(SimCommandLineTest, StuckRunsAreNamedRecordedAndFailTheCommand) {
    TempFolder folder;
    // One virtual second is too short for the opening board to come to rest, so both runs, seeds 5
    // and 6, are stuck before their first move.
    const simtest::ProgramRun run = runSim({"play", "--level", "3", "--runs", "2", "--seed", "5", "--stuck-seconds", "1",
                                            "--record", folder.path(), "--record-failures"});
    EXPECT_EQ(run.status, 1);
    // Stuck runs are named on both streams; seed 5 is looked for in the output and seed 6 in the
    // error text, which covers both runs and both streams.
    EXPECT_TRUE(has(run.out, "stuck: level 3, seed 5, after move 0: no rest within 1 virtual seconds")) << run.out;
    EXPECT_TRUE(has(run.err, "stuck: level 3, seed 6, after move 0")) << run.err;
    // The recording's name is built from level and seed. Taking seed 6 shows that the second
    // failing run is recorded too.
    const std::optional<std::string> record = pe::readWholeFile(folder.path() + "/level-3-seed-6.json");
    ASSERT_TRUE(record);
    const simtest::ProgramRun replay = runSim({"scenario", folder.path() + "/level-3-seed-6.json"});
    // Replaying a stuck run is itself a success: play exits with 1, while scenario exits with 0
    // once it has reached the snapshot labelled "end".
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_TRUE(has(replay.out, R"("label":"end")")) << replay.out;
}

TEST(SimCommandLineTest, ARecordedRunReplaysToTheSameEnd) {
    TempFolder folder;
    const simtest::ProgramRun play =
        runSim({"play", "--level", "4", "--runs", "2", "--seed", "8", "--json", "--record", folder.path()});
    ASSERT_EQ(play.status, 0) << play.err;
    // With --json each run is a line of its own, so the whole output is not one JSON document. The
    // first line belongs to the first seed, 8, which is the recording replayed below.
    const std::string line = play.out.substr(0, play.out.find('\n'));
    const pe::JsonParseResult run = pe::parseJson(line);
    ASSERT_TRUE(run.ok()) << line;
    // The run came from a process forked off a parent with warm caches; the replay starts cold.
    const simtest::ProgramRun replay = runSim({"scenario", folder.path() + "/level-4-seed-8.json"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const pe::JsonParseResult end = pe::parseJson(replay.out);
    ASSERT_TRUE(end.ok()) << replay.out.substr(0, 200);
    const pe::JsonValue& snapshot = end.document["snapshots"][0];
    EXPECT_EQ(snapshot["score"].GetInt(), run.document["score"].GetInt());
    EXPECT_DOUBLE_EQ(snapshot["time"].GetDouble(), run.document["time"].GetDouble());
    const bool won = std::string(run.document["outcome"].GetString()) == "won";
    // Both sides are booleans that must agree: a won run ends with the success dialog as the only
    // one, and a run that was not won must not. The size is tested first so that element 0 is not
    // read from an empty array.
    EXPECT_EQ(snapshot["dialogs"].Size() == 1 && std::string(snapshot["dialogs"][0].GetString()) == "LevelSuccessDialog", won);
}

TEST(SimCommandLineTest, ScenarioGivesTheSameBytesTwice) {
    TempFolder folder;
    const std::string file = folder.write(
        "s.json", R"({"level": 2, "seed": 9, "steps": [{"settle": 30}, {"swap": [10, 11]}, {"settle": 30}, {"dump": "x"}]})");
    const simtest::ProgramRun first = runSim({"scenario", file});
    const simtest::ProgramRun second = runSim({"scenario", file});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // rfind with position 0 matches only at the very start, so this is a "starts with" check: the
    // dump named "x" must be the first snapshot.
    EXPECT_EQ(first.out.rfind(R"({"snapshots":[{"label":"x",)", 0), 0u) << first.out.substr(0, 80);
    // The script dumps only "x"; the "final" snapshot is added by the command without being asked
    // for.
    EXPECT_TRUE(has(first.out, R"(,"final":{"label":"final",)"));
}

TEST(SimCommandLineTest, ATallScreenScenario) {
    TempFolder folder;
    const std::string file =
        folder.write("s.json", R"({"level": 1, "devResolution": 2160, "steps": [{"settle": 30}]})");
    const simtest::ProgramRun run = runSim({"scenario", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, R"("devResolution":2160)")) << run.out;
}

// The table keeps two failure statuses apart: 2 when the command line itself is refused, 1 when
// the command was accepted but its work failed. A missing file follows the same split: as the
// scenario argument it gives 1, as the value of --levels it gives 2.
TEST(SimCommandLineTest, BadInputGetsAMessageAndAnExitStatus) {
    TempFolder folder;
    // Steps are counted from one in messages, so the unknown "hop", at array index 1, is reported
    // as step 2.
    const std::string broken = folder.write("broken.json", R"({"level": 1, "steps": [{"settle": 1}, {"hop": 1}]})");
    const std::string offBoard = folder.write("off.json", R"({"level": 1, "steps": [{"settle": 30}, {"swap": [0, 99]}]})");
    // This is a valid JSON array whose only level object is empty. The option is therefore
    // accepted, and the failure comes from the run, with status 1 instead of 2.
    const std::string badLevels = folder.write("levels.json", "[{}]");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // The two seed cases differ: 4294967295 is allowed by itself, but two runs would need
    // 4294967295 + 1 = 4294967296 for the last one, while 4294967296 given directly is refused as
    // a value.
    const std::vector<Case> cases = {
        {{"scenario"}, 2, "the scenario FILE.json is required"},
        {{"scenario", folder.path() + "/none.json"}, 1, "none.json: cannot be read (missing or not a file)"},
        {{"scenario", broken}, 1, "broken.json: step 2: unknown step 'hop'"},
        {{"scenario", offBoard}, 1, "off.json: step 2 (swap): cell 99 is outside the 7 x 7 board (cells 0 to 48)"},
        {{"scenario", broken, "--fast"}, 2, "unknown option '--fast'"},
        {{"play"}, 2, "--level N is required"},
        {{"play", "--level", "0"}, 2, "--level"},
        {{"play", "--level", "5-3"}, 2, "--level: '5-3' is not a level from 1 to 2000, a range A-B"},
        {{"play", "--level", "4,"}, 2, "--level: '4,' is not a level"},
        {{"play", "--level", "1", "--record-failures"}, 2, "--record-failures needs --record DIR"},
        {{"play", "--level", "1", "--seed", "4294967295", "--runs", "2"}, 2,
         "the last run's seed would be 4294967296, past the largest seed 4294967295"},
        {{"play", "--level", "1", "--seed", "4294967296"}, 2, "--seed: '4294967296' is not a whole number"},
        {{"play", "--level", "1", "--moves", "0"}, 2, "--moves: '0' is not a whole number from 1 to 999"},
        {{"play", "--level", "1", "--levels", folder.path() + "/none.json"}, 2, "--levels: '"},
        {{"play", "--level", "1", "--runs", "1", "--levels", badLevels}, 1, "failed: level 1, seed 1: level 1 cannot be read"},
        {{"preview", "--level", "1"}, 2, "--out FILE.png is required"},
        {{"preview", "--level", "1", "--out", folder.path() + "/no/such/folder/p.png"}, 1, "cannot write"},
        {{"scenario", folder.path()}, 1, ": cannot be read (missing or not a file)"},
        {{"lint", folder.path() + "/none.json"}, 1, "none.json: cannot be read"},
        {{"lint", folder.path()}, 1, "0 problems in 0 of 1 file, 1 not read"},
        {{"lint", "--strict"}, 2, "unknown option '--strict'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        // The trace prints the arguments with a failure, since the cases have no names. With
        // EXPECT below, one failing case does not hide the rest.
        SCOPED_TRACE(shown);
        const simtest::ProgramRun run = runSim(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(has(run.err, c.message)) << run.err;
    }
}

TEST(SimCommandLineTest, LintPassesTheShippedLevelsAndNamesEveryProblem) {
    // Without a file argument, lint checks the shipped levels.
    const simtest::ProgramRun shipped = runSim({"lint"});
    EXPECT_EQ(shipped.status, 0) << shipped.out << shipped.err;
    EXPECT_TRUE(has(shipped.err, "no problems")) << shipped.err;

    TempFolder folder;
    simtest::LevelBuilder belts(5, 5);
    // A lone belt breaks two rules: it pushes its piece onto cell 1, which has no belt, and no
    // belt feeds it. With the level that has no moves this makes the 3 problems counted below.
    belts.layers(0, 1146);
    simtest::LevelBuilder noMoves(5, 5);
    noMoves.moves = 0;
    const std::string file = folder.write("levels.json", "[" + belts.json() + ", " + noMoves.json() + "]");
    const simtest::ProgramRun run = runSim({"lint", file});
    EXPECT_EQ(run.status, 1);
    // Problems go to standard output, each led by the file's path as it was given; the closing
    // count goes to standard error.
    EXPECT_TRUE(has(run.out, file + ": level 1: the belt on cell 0 (row 0, column 0) carries its piece onto cell 1"))
        << run.out;
    EXPECT_TRUE(has(run.out, file + ": level 2: \"target\".\"moveCount\" 0 leaves no move to play")) << run.out;
    EXPECT_TRUE(has(run.err, "3 problems in 1 of 1 file")) << run.err;
}

TEST(SimCommandLineTest, PreviewWritesAPicture) {
    TempFolder folder;
    const std::string out = folder.path() + "/board.png";
    const simtest::ProgramRun run = runSim({"preview", "--level", "3", "--out", out, "--after-moves", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "wrote " + out + " (level 3, after 1 move)")) << run.out;
    const std::optional<std::string> png = pe::readWholeFile(out);
    ASSERT_TRUE(png);
    // A PNG file starts with a fixed signature of eight bytes, so this tells a real picture file
    // from an empty or wrongly typed one without decoding it.
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(SimCommandLineTest, EverySubcommandHasHelp) {
    for (const char* subcommand : {"scenario", "play", "lint", "preview", "screenshot"}) {
        SCOPED_TRACE(subcommand);
        const simtest::ProgramRun run = runSim({subcommand, "--help"});
        EXPECT_EQ(run.status, 0);
        // The usage line must open the output and name the subcommand, so the general help or
        // another subcommand's help would fail here.
        EXPECT_EQ(run.out.rfind(std::string("usage: pebbleton-sim ") + subcommand, 0), 0u) << run.out;
    }
}

}  // namespace
