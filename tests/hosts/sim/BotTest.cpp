// The bot: its move list against a brute-force search of the start boards, what it makes of
// special pieces, its order of preference, the board invariant, and whole runs — the same seed
// plays the same game, a run's record replays it exactly, a run that cannot come to rest is
// stuck, and batches in separate processes hand their results over in run order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "LevelBuilder.h"
#include "SimTestSupport.h"
#include "engine/base/FileUtils.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "hosts/sim/BatchPlay.h"
#include "hosts/sim/Bot.h"
#include "hosts/sim/BotRun.h"
#include "hosts/sim/Scenario.h"

namespace {

using pebbleton::sim::Bot;
using pebbleton::sim::BotMove;
using pebbleton::sim::BotRunOptions;
using pebbleton::sim::BotRunResult;
using pebbleton::sim::SessionOptions;
using pebbleton::sim::SimSession;

std::unique_ptr<SimSession> openAtRest(SessionOptions options) {
    std::string error;
    std::unique_ptr<SimSession> session = SimSession::open(options, error);
    EXPECT_TRUE(session) << error;
    if (session) {
        EXPECT_TRUE(session->settle(30));
    }
    return session;
}

/// The swaps of two neighbouring plain pieces that line up three or close a 2 x 2 square, on a
/// board of plain pieces and holes: the move test's rules, written out independently.
std::set<std::pair<int, int>> bruteForceMoves(const std::vector<int>& codes, int w, int h) {
    const auto makesMatch = [&](const std::vector<int>& b, int cell) {
        const int colour = b[std::size_t(cell)], row = cell / w, column = cell % w;
        const auto same = [&](int r, int c) { return r >= 0 && c >= 0 && r < h && c < w && b[std::size_t(r * w + c)] == colour; };
        const auto run = [&](int dr, int dc) {
            int n = 0;
            for (int r = row + dr, c = column + dc; same(r, c); r += dr, c += dc) ++n;
            return n;
        };
        if (run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2) return true;
        for (const int dr : {-1, 1})
            for (const int dc : {-1, 1})
                if (same(row + dr, column) && same(row, column + dc) && same(row + dr, column + dc)) return true;
        return false;
    };
    std::set<std::pair<int, int>> moves;
    for (int x = 0; x < w * h; ++x) {
        for (const int n : {x % w < w - 1 ? x + 1 : -1, x / w < h - 1 ? x + w : -1}) {
            if (n < 0 || codes[std::size_t(x)] == 0 || codes[std::size_t(n)] == 0) continue;
            std::vector<int> b = codes;
            std::swap(b[std::size_t(x)], b[std::size_t(n)]);
            if (makesMatch(b, x) || makesMatch(b, n)) moves.emplace(x, n);
        }
    }
    return moves;
}

TEST(BotTest, FindsExactlyTheMovesOfTheStarterBoards) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SessionOptions options;
        options.level = level;
        std::unique_ptr<SimSession> session = openAtRest(options);
        ASSERT_TRUE(session);
        GameScene& game = *session->game();
        std::vector<int> codes;
        for (const GameCoin* coin : game.coinList) {
            ASSERT_TRUE(coin->getType() == 0 || (coin->getType() >= 1101 && coin->getType() <= 1106));
            codes.push_back(coin->getType());
        }
        const std::vector<GameCoin*> before(game.coinList.begin(), game.coinList.end());
        game.runUp = {1, 2, 3};  // whatever the game left there stays
        const std::vector<BotMove> moves = Bot::findMoves(game);

        std::set<std::pair<int, int>> found;
        for (const BotMove& move : moves) found.emplace(move.from, move.to);
        EXPECT_EQ(found, bruteForceMoves(codes, game.boardWidth, game.boardHeight));
        EXPECT_FALSE(found.empty());
        EXPECT_EQ(std::vector<GameCoin*>(game.coinList.begin(), game.coinList.end()), before);
        EXPECT_EQ(game.runUp, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(game.runDown.empty());
    }
}

TEST(BotTest, KnowsWhatSpecialPiecesMake) {
    // Colours (column + 2 x row) mod 4 leave no run; specials go in where the test needs them.
    simtest::LevelBuilder level(5, 5);
    level.piece(0, 1301).piece(1, 1321);  // a stripe next to a bomb
    level.piece(24, 1341);                // a colour bomb in the corner
    level.goals({1102, 0, 0, 0}, {10, 0, 0, 0});
    simtest::TempFolder folder;
    SessionOptions options;
    options.levelsFile = folder.write("levels.json", level.file());
    std::unique_ptr<SimSession> session = openAtRest(options);
    ASSERT_TRUE(session);
    const std::vector<BotMove> moves = Bot::findMoves(*session->game());
    const auto find = [&](int from, int to) -> const BotMove* {
        for (const BotMove& move : moves)
            if (move.from == from && move.to == to) return &move;
        return nullptr;
    };
    ASSERT_NE(find(0, 1), nullptr);
    EXPECT_EQ(find(0, 1)->special, 5);  // two specials swapped together
    ASSERT_NE(find(23, 24), nullptr);
    EXPECT_EQ(find(23, 24)->special, 4);  // a colour bomb with a plain piece
    ASSERT_NE(find(19, 24), nullptr);
    EXPECT_EQ(find(19, 24)->special, 4);
    // The colour bomb's partner at 19 has colour (4 + 6) mod 4 = 2, piece 1103: not a goal colour.
    EXPECT_FALSE(find(19, 24)->goalColour);
    Bot bot(1);
    EXPECT_EQ(bot.choose(moves, {}), *find(0, 1));
}

TEST(BotTest, PrefersSpecialsThenGoalColoursThenLowerRows) {
    struct Case {
        const char* name;
        std::vector<BotMove> moves;
        std::vector<BotMove> refused;
        int expectedFrom;
    };
    const std::vector<Case> cases = {
        {"a special beats a goal colour low down", {{1, 2, 0, true, 8}, {3, 4, 2, false, 0}}, {}, 3},
        {"a goal colour beats a lower row", {{1, 2, 0, false, 8}, {3, 4, 0, true, 1}}, {}, 3},
        {"then the lower row", {{1, 2, 0, false, 2}, {3, 4, 0, false, 5}}, {}, 3},
        {"a colour bomb pair beats everything", {{1, 2, 5, true, 8}, {3, 4, 6, false, 0}}, {}, 3},
        {"a refused move is passed over", {{1, 2, 3, false, 0}, {3, 4, 0, false, 0}}, {{1, 2, 3, false, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bot bot(7);
        const std::optional<BotMove> chosen = bot.choose(c.moves, c.refused);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->from, c.expectedFrom);
    }
    Bot bot(7);
    EXPECT_FALSE(bot.choose({{1, 2, 0, false, 0}}, {{1, 2, 0, false, 0}}));
    EXPECT_FALSE(bot.choose({}, {}));
}

TEST(BotTest, BreaksTiesWithItsOwnSeed) {
    std::vector<BotMove> ties;
    for (int k = 0; k < 20; ++k) ties.push_back({k, k + 1, 0, false, 3});
    const auto picks = [&](unsigned seed) {
        Bot bot(seed);
        std::vector<int> chosen;
        for (int k = 0; k < 10; ++k) chosen.push_back(bot.choose(ties, {})->from);
        return chosen;
    };
    EXPECT_EQ(picks(5), picks(5));
    EXPECT_NE(picks(5), picks(6));
}

TEST(BotTest, ChecksTheBoardInvariant) {
    SessionOptions options;
    std::unique_ptr<SimSession> session = openAtRest(options);
    ASSERT_TRUE(session);
    GameScene& game = *session->game();
    EXPECT_EQ(Bot::checkBoard(game), "");
    game.coinList.swapElements(3, 4);
    EXPECT_EQ(Bot::checkBoard(game), "the piece of cell 3 has index 4");
    game.coinList.swapElements(3, 4);
    const pe::RefPtr<GameCoin> fifth(game.coinList[5]);
    game.coinList.replace(5, game.coinList[4]);
    EXPECT_EQ(Bot::checkBoard(game), "the piece of cell 5 is on another cell too");
    game.coinList.replace(5, fifth.get());
    EXPECT_EQ(Bot::checkBoard(game), "");
    // A waiting butterfly may stand on a cleared cell (it has fired), never on a resting one.
    GameCoin& sixth = *game.coinList[6];
    const int code = sixth.type, state = sixth.state;
    sixth.type = tile::kWaitingButterfly;
    sixth.state = tile::state::kEmpty;
    EXPECT_EQ(Bot::checkBoard(game), "");
    sixth.state = tile::state::kResting;
    EXPECT_EQ(Bot::checkBoard(game), "the piece of cell 6 has code 3002, which is in no catalogue");
    sixth.type = code;
    sixth.state = state;
    EXPECT_EQ(Bot::checkBoard(game), "");
}

TEST(BotRunTest, TheSameSeedPlaysTheSameGame) {
    BotRunOptions options;
    options.level = 2;
    options.seed = 11;
    const BotRunResult first = pebbleton::sim::playLevelOnce(options);
    const BotRunResult second = pebbleton::sim::playLevelOnce(options);
    EXPECT_NE(first.outcome, BotRunResult::Outcome::Failed) << first.detail;
    EXPECT_EQ(first.toJsonLine(), second.toJsonLine());
    EXPECT_EQ(first.swaps, second.swaps);
    EXPECT_GT(first.movesUsed, 0);
    options.seed = 12;
    EXPECT_NE(pebbleton::sim::playLevelOnce(options).swaps, first.swaps);
}

TEST(BotRunTest, ARunsRecordReplaysItExactly) {
    BotRunOptions options;
    options.level = 4;
    options.seed = 3;
    options.snapshotAtEnd = true;
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    ASSERT_FALSE(run.endSnapshot.empty()) << run.detail;

    std::string error;
    std::optional<pebbleton::sim::Scenario> scenario =
        pebbleton::sim::Scenario::parse(pebbleton::sim::scenarioOfRun(options, run), ".", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(scenario->steps.size(), 2 * run.swaps.size() + 2);
    pe::JsonDocument replay;
    ASSERT_TRUE(pebbleton::sim::ScenarioRunner::run(*scenario, replay, error)) << error;
    ASSERT_EQ(replay["snapshots"].Size(), 1u);
    EXPECT_EQ(pebbleton::sim::toJsonText(replay["snapshots"][0]), run.endSnapshot);
}

TEST(BotRunTest, AMoveBudgetReplacesTheLevelsMovesAndTheRecordKeepsIt) {
    BotRunOptions options;
    options.level = 1;
    options.seed = 5;
    options.moves = 2;  // far too few for level 1's goals
    options.snapshotAtEnd = true;
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    EXPECT_EQ(run.outcome, BotRunResult::Outcome::Lost) << run.detail;
    EXPECT_EQ(run.movesUsed, 2);
    EXPECT_EQ(run.goalsMetOnMove, -1);
    EXPECT_NE(run.toJsonLine().find(R"("goalsMetOnMove":null)"), std::string::npos) << run.toJsonLine();

    std::string error;
    std::optional<pebbleton::sim::Scenario> scenario =
        pebbleton::sim::Scenario::parse(pebbleton::sim::scenarioOfRun(options, run), ".", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(scenario->options.moves, 2);
    pe::JsonDocument replay;
    ASSERT_TRUE(pebbleton::sim::ScenarioRunner::run(*scenario, replay, error)) << error;
    EXPECT_EQ(pebbleton::sim::toJsonText(replay["snapshots"][0]), run.endSnapshot);
}

TEST(BotRunTest, AWonRunNamesTheMoveThatMetTheGoals) {
    BotRunOptions options;
    options.level = 2;
    options.seed = 11;
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    ASSERT_EQ(run.outcome, BotRunResult::Outcome::Won) << run.detail;
    EXPECT_GE(run.goalsMetOnMove, 1);
    EXPECT_LE(run.goalsMetOnMove, run.movesUsed);
    // With the budget cut to that move the same run still wins on it.
    options.moves = run.goalsMetOnMove;
    const BotRunResult tight = pebbleton::sim::playLevelOnce(options);
    EXPECT_EQ(tight.outcome, BotRunResult::Outcome::Won) << tight.detail;
    EXPECT_EQ(tight.goalsMetOnMove, run.goalsMetOnMove);
    // One move fewer and it is lost.
    options.moves = run.goalsMetOnMove - 1;
    if (options.moves > 0) {
        EXPECT_EQ(pebbleton::sim::playLevelOnce(options).outcome, BotRunResult::Outcome::Lost);
    }
}

TEST(BotRunTest, ABoardLeftWithoutAMoveIsReshuffledBeforeTheBotLooks) {
    // Cream and grease: after move 12 of this seed every run the swaps could make is under
    // grease. The board is quiet a few frames before the game's move check reshuffles it; the
    // bot must not take that moment for a dead board.
    BotRunOptions options;
    options.levelsFile = std::string(PEBBLETON_TEST_FIXTURES) + "/level/levels-greased-dead-board.json";
    options.seed = 27;
    options.moves = 45;
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    EXPECT_NE(run.outcome, BotRunResult::Outcome::Stuck) << run.detail;
    EXPECT_NE(run.outcome, BotRunResult::Outcome::Failed) << run.detail;
    EXPECT_GT(run.movesUsed, 12);
}

TEST(BotRunTest, ARunThatDoesNotComeToRestIsStuck) {
    BotRunOptions options;
    options.level = 1;
    options.stuckSeconds = 1;  // less than the fade and the start goals take
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    EXPECT_EQ(run.outcome, BotRunResult::Outcome::Stuck);
    EXPECT_EQ(run.stuckAfterMove, 0);
    EXPECT_EQ(run.detail, "no rest within 1 virtual seconds after move 0");
    EXPECT_NE(run.toJsonLine().find(R"("outcome":"stuck")"), std::string::npos);
    EXPECT_NE(pebbleton::sim::scenarioOfRun(options, run).find(R"({"settle":1.0})"), std::string::npos);
}

TEST(BotRunTest, ALevelThatCannotOpenFails) {
    simtest::TempFolder folder;
    BotRunOptions options;
    options.levelsFile = folder.write("levels.json", "[]");
    const BotRunResult run = pebbleton::sim::playLevelOnce(options);
    EXPECT_EQ(run.outcome, BotRunResult::Outcome::Failed);
    EXPECT_NE(run.detail.find("level 1 cannot be read"), std::string::npos) << run.detail;
}

TEST(BotRunTest, ResultsTravelAsJsonLines) {
    BotRunResult result;
    result.level = 7;
    result.seed = 4000000000u;
    result.outcome = BotRunResult::Outcome::Stuck;
    result.movesUsed = 12;
    result.score = 3456;
    result.frames = 7200;
    result.stuckAfterMove = 12;
    result.goalsMetOnMove = 9;
    result.detail = "no rest";
    BotRunResult back;
    ASSERT_TRUE(BotRunResult::fromJsonLine(result.toJsonLine(), back));
    EXPECT_EQ(back.toJsonLine(), result.toJsonLine());
    EXPECT_DOUBLE_EQ(back.virtualSeconds, 120.0);
    EXPECT_FALSE(BotRunResult::fromJsonLine("{\"outcome\":\"bored\"}", back));
    EXPECT_FALSE(BotRunResult::fromJsonLine("not json", back));
}

TEST(BatchPlayTest, ResultsComeInRunOrderWhateverTheJobs) {
    const auto batch = [](int jobs) {
        pebbleton::sim::BatchOptions options;
        options.run.level = 3;
        options.run.seed = 20;
        options.runs = 4;
        options.jobs = jobs;
        std::vector<std::string> lines;
        std::vector<int> indexes;
        std::string error;
        EXPECT_TRUE(pebbleton::sim::runBatch(
            options,
            [&](int index, const BotRunResult& result) {
                indexes.push_back(index);
                lines.push_back(result.toJsonLine());
                EXPECT_EQ(result.seed, 20u + unsigned(index));
            },
            error))
            << error;
        EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
        return lines;
    };
    const std::vector<std::string> alone = batch(1);
    EXPECT_EQ(batch(3), alone);
    // A run in a process of its own plays as the same run in this one.
    BotRunOptions second;
    second.level = 3;
    second.seed = 21;
    EXPECT_EQ(pebbleton::sim::playLevelOnce(second).toJsonLine(), alone[1]);
}

TEST(BatchPlayTest, RunsInAWorkerGiveWhatFreshProcessesGive) {
    // Plain, blocker and special-piece levels: whatever a run leaves behind must not reach the
    // next run in the same worker.
    for (const int level : {4, 15, 19, 22}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto lines = [&](bool fresh) {
            pebbleton::sim::BatchOptions options;
            options.run.level = level;
            options.run.seed = 100;
            options.runs = 5;
            options.jobs = 1;
            options.freshProcessPerRun = fresh;
            std::vector<std::string> out;
            std::string error;
            EXPECT_TRUE(pebbleton::sim::runBatch(
                options, [&](int, const BotRunResult& r) { out.push_back(r.toJsonLine()); }, error))
                << error;
            return out;
        };
        const std::vector<std::string> fresh = lines(true);
        ASSERT_EQ(fresh.size(), 5u);
        EXPECT_EQ(lines(false), fresh);
    }
}

TEST(BatchPlayTest, ACrashingOrHangingRunCostsOnlyItself) {
    pebbleton::sim::BatchOptions options;
    options.run.level = 2;
    options.run.seed = 30;
    options.runs = 5;
    options.jobs = 1;  // one worker: the order in which processes start and end is fixed
    // The hanging run's cost. Under a sanitizer a worker's first run (decoding every picture) alone
    // can take several seconds on a loaded machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    options.wallSeconds = 30.0;
#else
    options.wallSeconds = 3.0;
#endif
    auto playedHere = std::make_shared<int>(0);  // each process counts in its own copy
    options.beforeRun = [playedHere](unsigned seed) {
        const bool usedProcess = (*playedHere)++ > 0;
        if (seed == 31 && usedProcess) std::abort();  // a crash only a used worker shows
        if (seed == 32) std::abort();
        if (seed == 33) {
            for (;;) ::pause();  // a run that never comes back
        }
    };
    std::vector<BotRunResult> results;
    std::string error;
    ASSERT_TRUE(pebbleton::sim::runBatch(options, [&](int, const BotRunResult& r) { results.push_back(r); }, error))
        << error;
    ASSERT_EQ(results.size(), 5u);
    // Played again in a fresh process, the run gives what a process of its own gives.
    BotRunOptions alone;
    alone.level = 2;
    alone.seed = 31;
    EXPECT_EQ(results[1].toJsonLine(), pebbleton::sim::playLevelOnce(alone).toJsonLine());
    EXPECT_EQ(results[2].outcome, BotRunResult::Outcome::Failed);
    EXPECT_EQ(results[2].seed, 32u);
    EXPECT_NE(results[2].detail.find("signal 6"), std::string::npos) << results[2].detail;
    EXPECT_EQ(results[3].outcome, BotRunResult::Outcome::TimedOut);
    EXPECT_EQ(results[3].seed, 33u);
    EXPECT_NE(results[3].toJsonLine().find(R"("outcome":"timedOut")"), std::string::npos);
    for (const std::size_t k : {0u, 4u}) {
        EXPECT_TRUE(results[k].outcome == BotRunResult::Outcome::Won || results[k].outcome == BotRunResult::Outcome::Lost)
            << results[k].toJsonLine();
    }
}

TEST(BatchPlayTest, RecordsGoIntoTheFolder) {
    simtest::TempFolder folder;
    pebbleton::sim::BatchOptions options;
    options.run.level = 1;
    options.run.stuckSeconds = 1;  // every run stuck at the start: a failure to record
    options.runs = 2;
    options.jobs = 2;
    options.recordFolder = folder.path();
    options.recordFailuresOnly = true;
    std::string error;
    ASSERT_TRUE(pebbleton::sim::runBatch(options, [](int, const BotRunResult&) {}, error)) << error;
    for (const unsigned seed : {1u, 2u}) {
        const std::optional<std::string> text =
            pe::readWholeFile(pebbleton::sim::recordPathOf(folder.path(), 1, seed));
        ASSERT_TRUE(text) << seed;
        EXPECT_NE(text->find("\"seed\":" + std::to_string(seed)), std::string::npos);
    }
}

TEST(BatchPlayTest, WinRateIntervals) {
    struct Case {
        int hits, trials;
        double rate, low, high;
    };
    const std::vector<Case> cases = {
        {0, 10, 0.0, 0.0, 0.2775}, {10, 10, 1.0, 0.7225, 1.0}, {5, 10, 0.5, 0.2366, 0.7634},
        {73, 100, 0.73, 0.6357, 0.8073}, {0, 0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.trials));
        const pebbleton::sim::Proportion p = pebbleton::sim::Proportion::of(c.hits, c.trials);
        EXPECT_NEAR(p.rate, c.rate, 1e-4);
        EXPECT_NEAR(p.low, c.low, 1e-4);
        EXPECT_NEAR(p.high, c.high, 1e-4);
    }
}

}  // namespace
