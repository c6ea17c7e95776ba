// Blockers that act once per move: green devils and grease spreading into a neighbour, opened
// roasters closing again, played through the frame loop's blocker pass or called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::codesOn;
using smallboard::goalLeft;
using smallboard::redress;
using smallboard::SmallBoardTest;

// First move: the piece on (0, 2) moves down and makes the row run (1, 2) (1, 3) (1, 4) in
// colour 1101. Second move: (3, 4) moves down and makes the row run (4, 3) (4, 4) (4, 5) in
// colour 1103. Neither touches the bottom corners, where the cases put their blockers.
constexpr int kFirstMover = cellAt(0, 2);
constexpr int kFirstTarget = cellAt(1, 2);
constexpr int kSecondMover = cellAt(3, 4);
constexpr int kSecondTarget = cellAt(4, 4);
constexpr int kBesideFirstRun = cellAt(2, 4);  // below (1, 4)

// The second run needs one change to the pattern: (3, 4) and (4, 3) are 1101 + 7 mod 5 = 1103
// already, so (4, 5) completes it. It lies below the first run, whose clearing makes pieces fall
// in rows 0 and 1 and leaves rows 3 and 4 alone.
BoardLayout twoMoves() {
    BoardLayout layout;
    for (const int cell : {kFirstMover, cellAt(1, 3), cellAt(1, 4)}) layout.pieces[cell] = 1101;
    layout.pieces[cellAt(4, 5)] = 1103;
    return layout;
}

// Pieces in state 1 are skipped because a cleared piece can keep its old code and would be counted
// as still standing.
int countCode(const GameScene* game, int code) {
    int n = 0;
    for (const GameCoin* coin : game->coinList)
        if (coin->getType() == code && coin->getState() != 1) ++n;
    return n;
}

class SpreadingTest : public SmallBoardTest {
protected:
    /// Plays the swap of a and b and waits until the game waits for the player again.
    void play(GameScene* game, int a, int b) {
        ASSERT_TRUE(game->checkTwoCoin(a, b)) << "swap " << a << "-" << b;
        // A wait of -1 means that 900 frames went by without the board coming to rest. A failed
        // ASSERT here leaves play, not the test that called it.
        const int waited = framesUntil([game] { return game->isWaitingForPlayer(); }, 900);
        ASSERT_NE(waited, -1) << "the board never came to rest";
    }
    // The wait is needed before the first swap, as input is locked until the move check is done. A
    // null scene is handed on for the test's own ASSERT to report.
    GameScene* start(const BoardLayout& layout) {
        GameScene* game = open(layout, true);
        if (game) seconds(0.5);  // the move check has unlocked input
        return game;
    }
};

// The two devils stand in the bottom corners, away from both runs. One spread per move gives 2, 3,
// then 4 devils, and each spread takes one off the goal: 10, 9, 8.
TEST_F(SpreadingTest, AMoveThatHitsNoDevilLetsExactlyOneSpreadAndLowersTheDevilGoal) {
    BoardLayout layout = twoMoves();
    layout.pieces[cellAt(6, 0)] = 1122;
    layout.pieces[cellAt(6, 6)] = 1122;
    layout.goals = {{1122, 10}};
    GameScene* game = start(layout);
    ASSERT_NE(game, nullptr);

    play(game, kFirstMover, kFirstTarget);
    EXPECT_EQ(countCode(game, 1122), 3);
    EXPECT_EQ(game->devilCells.size(), 3u);
    EXPECT_EQ(goalLeft(game, 1122), 9);

    ASSERT_TRUE(game->workforHint(false));
    play(game, kSecondMover, kSecondTarget);
    EXPECT_EQ(countCode(game, 1122), 4) << "one more devil per move, not one per pass";
    EXPECT_EQ(goalLeft(game, 1122), 8);
}

// Three devils less the one that was hit leaves 2, and its credit brings the goal to 9. A spread
// by either of the others would show as 3 devils and a goal of 8.
TEST_F(SpreadingTest, AMoveThatHitsOneDevilStopsEveryDevilFromSpreading) {
    BoardLayout layout = twoMoves();
    layout.pieces[kBesideFirstRun] = 1122;  // hit by the first run
    layout.pieces[cellAt(6, 0)] = 1122;
    layout.pieces[cellAt(6, 6)] = 1122;
    layout.goals = {{1122, 10}};
    GameScene* game = start(layout);
    ASSERT_NE(game, nullptr);

    play(game, kFirstMover, kFirstTarget);
    EXPECT_EQ(countCode(game, 1122), 2) << "the hit devil went and no other spread";
    EXPECT_EQ(goalLeft(game, 1122), 9) << "only the hit devil's credit";
}

TEST_F(SpreadingTest, ABoxedInDevilDoesNotSpreadWhileAnotherCandidateDoes) {
    BoardLayout layout;
    constexpr int boxed = cellAt(3, 3);
    layout.pieces[boxed] = 1122;
    layout.pieces[cellAt(2, 3)] = 0;     // hole above
    layout.pieces[cellAt(3, 4)] = 1161;  // a blocker on the right
    layout.layers[cellAt(4, 3)] = {1609, 0};
    layout.layers[cellAt(3, 2)] = {1616, 0};
    constexpr int corner = cellAt(0, 0);
    layout.pieces[corner] = 1122;
    layout.pieces[cellAt(0, 1)] = 1161;  // the corner devil can only go down
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // The seeds vary the random draws. Whichever candidate comes up, the boxed-in one must not use
    // up the spread, so each round has to end with the corner devil moving into (1, 0).
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        // Undoes the previous round: the spread turned this piece into a devil and appended its
        // cell to devilCells. Without both resets a later round would start with three devils and
        // no free cell beside the corner.
        redress(game, cellAt(1, 0), 1102);
        game->devilCells = {boxed, corner};
        game->procforGreenDevil();
        EXPECT_EQ(game->getCoinById(cellAt(1, 0))->getType(), 1122) << "seed " << seed;
        EXPECT_EQ(game->devilCells, (std::vector<int>{boxed, corner, cellAt(1, 0)})) << "seed " << seed;
        // Under the glass and the grease lie plain pieces, which the spread could take if it
        // looked at the piece codes alone.
        for (const int neighbour : {cellAt(4, 3), cellAt(3, 2)})
            EXPECT_NE(game->getCoinById(neighbour)->getType(), 1122) << "seed " << seed;
    }
}

TEST_F(SpreadingTest, ASpreadDrawsOneCandidateAndOneDirectionRowAndNothingMore) {
    BoardLayout layout;
    layout.pieces[cellAt(3, 3)] = 1122;
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // The number drawn after the spread must be the third of the sequence for seed 7, so the same
    // seed is set again and two draws are thrown away. A draw more or less in procforGreenDevil
    // would shift what later random choices get from a given seed.
    std::srand(7);
    game->procforGreenDevil();
    const int next = std::rand();
    std::srand(7);
    std::rand();
    std::rand();
    EXPECT_EQ(next, std::rand());
    // Shows that the spread took place, so the two draws were those of a successful one.
    EXPECT_EQ(game->devilCells.size(), 2u);
}

// The two cases pair a weak source with goal code 1617 and a strong one with 1616, so the goal is
// lowered under either code.
struct GreaseCase {
    const char* name;
    int source;    // 1615 or 1616
    int goalKind;  // 1616 or 1617
};
// Has to stay in the namespace of GreaseCase, since GoogleTest finds it through the argument's
// type.
void PrintTo(const GreaseCase& c, std::ostream* os) { *os << c.name; }

class GreaseSpreadTest : public SmallBoardTest, public ::testing::WithParamInterface<GreaseCase> {};

TEST_P(GreaseSpreadTest, NewGreaseCopiesItsSourcesStrengthAndLowersTheGreaseGoal) {
    const GreaseCase& c = GetParam();
    BoardLayout layout;
    // A corner has two neighbours on the board, so one block and one glass are enough to shut the
    // grease in.
    constexpr int source = cellAt(0, 0);
    layout.layers[source] = {c.source, 0};
    layout.pieces[cellAt(0, 1)] = 1161;
    layout.layers[cellAt(1, 0)] = {1608, 0};  // glass below: the only way out is closed too ...
    layout.goals = {{c.goalKind, 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    std::srand(3);
    game->procforGrease();
    EXPECT_EQ(game->greaseCells.size(), 1u) << "... so nothing spreads";
    EXPECT_EQ(goalLeft(game, c.goalKind), 5);

    // One step removes a 1608 glass altogether, which opens the cell below the source.
    game->lowerGlass(game->glassList[0], false);  // ... until the glass is gone
    game->procforGrease();
    ASSERT_EQ(game->greaseCells.size(), 2u);
    EXPECT_EQ(game->greaseCells.back(), cellAt(1, 0));
    EXPECT_EQ(codesOn(game->greaseList, cellAt(1, 0)), std::vector<int>{c.source});
    EXPECT_EQ(game->greaseList.back()->getLocalZOrder(), 35);
    EXPECT_EQ(game->greaseList.back()->getPosition(), game->getCoinPos(cellAt(1, 0)));
    // The spread itself lowers the goal, 5 - 1 = 4, with no flight to wait for.
    EXPECT_EQ(goalLeft(game, c.goalKind), 4);
    EXPECT_TRUE(game->isFixedCell(cellAt(1, 0))) << "the greased piece no longer falls or swaps";
}

/// The cell queries against a search of the lists themselves, for every cell and two off it.
void expectOverlayQueriesFollowTheLists(const GameScene* game, const char* step) {
    const int cells = game->boardWidth * game->boardHeight;
    // Runs from -1 to one past the last cell, 49 on a 7 x 7 board; both ends must answer -1 like a
    // bare cell.
    for (int cell = -1; cell <= cells; ++cell) {
        int glass = -1;
        for (std::size_t i = 0; i < game->glassList.size() && glass == -1; ++i)
            if (game->glassList[i]->getIndex() == cell) glass = static_cast<int>(i);
        // The expected answer is the index of the first entry for the cell, which matters when two
        // greases share it.
        const auto grease = std::find(game->greaseCells.begin(), game->greaseCells.end(), cell);
        EXPECT_EQ(game->isCheckinGlass(cell), glass) << step << ", cell " << cell;
        EXPECT_EQ(game->isThereGrease(cell), grease == game->greaseCells.end() ? -1 : grease - game->greaseCells.begin())
            << step << ", cell " << cell;
    }
}

TEST_F(SmallBoardTest, GlassAndGreaseQueriesFollowTheListsThroughHitsAndSpreading) {
    BoardLayout layout;
    constexpr int twoGreases = cellAt(0, 0);
    layout.layers[twoGreases] = {1615, 1616};
    layout.layers[cellAt(0, 3)] = {1616, 0};
    layout.layers[cellAt(2, 2)] = {1609, 0};
    layout.layers[cellAt(3, 3)] = {1608, 0};
    layout.layers[cellAt(5, 5)] = {1610, 0};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->glassList.size(), 3u);
    // Both layers of one cell become entries of their own, r1 before r2, so cell 0 appears twice.
    ASSERT_EQ(game->greaseCells, (std::vector<int>{twoGreases, twoGreases, cellAt(0, 3)}));
    expectOverlayQueriesFollowTheLists(game, "built");

    game->lowerGlass(game->glassList[0], false);  // 1609 becomes 1608 and stays
    expectOverlayQueriesFollowTheLists(game, "glass lowered");
    // The 1610 glass moves from index 2 to index 1 here, so an index remembered from before the
    // removal would now be wrong.
    game->lowerGlass(game->glassList[1], false);  // 1608 goes: the glass after it moves up
    ASSERT_EQ(game->glassList.size(), 2u);
    expectOverlayQueriesFollowTheLists(game, "glass removed");

    // The first argument is the index in the grease list. Entries 0, 0, 3 become 0, 3: cell 0
    // still answers 0, now for the 1616 grease, and cell 3 goes from 2 to 1.
    game->hitGrease(0, game->getCoinById(twoGreases));  // the weak grease goes, the strong one is first
    ASSERT_EQ(game->greaseCells.size(), 2u);
    EXPECT_EQ(game->isThereGrease(twoGreases), 0);
    expectOverlayQueriesFollowTheLists(game, "grease removed");

    std::srand(3);
    game->procforGrease();
    ASSERT_EQ(game->greaseCells.size(), 3u);
    expectOverlayQueriesFollowTheLists(game, "grease spread");

    while (!game->glassList.empty()) game->lowerGlass(game->glassList[0], false);
    // The glass query must now give -1 everywhere, while the grease entries are still there to be
    // found.
    expectOverlayQueriesFollowTheLists(game, "no glass left");
}

INSTANTIATE_TEST_SUITE_P(Blockers, GreaseSpreadTest,
                         ::testing::Values(GreaseCase{"WeakGreaseGoal1617", 1615, 1617},
                                           GreaseCase{"StrongGreaseGoal1616", 1616, 1616}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpreadingTest, ASpreadThatLowersTheLastGoalToZeroCompletesTheLevel) {
    BoardLayout layout = twoMoves();
    layout.pieces[cellAt(6, 0)] = 1122;
    layout.goals = {{1122, 1}};
    GameScene* game = start(layout);
    ASSERT_NE(game, nullptr);

    // Swaps directly instead of through play, because the wait here is for the goals to be
    // complete and not for the player's next turn.
    ASSERT_TRUE(game->checkTwoCoin(kFirstMover, kFirstTarget));
    EXPECT_NE(framesUntil([game] { return game->goalsComplete; }, 600), -1)
        << "no flight lands to count a spread, so nothing else ends the level";
    EXPECT_EQ(goalLeft(game, 1122), 0);
    EXPECT_NE(framesUntil([game] { return game->bonusMode; }, 600), -1) << "the level goes on to its bonus";
}

// Opening gives no credit and neither does closing, so the goal stays at 3. The roaster is looked
// up on the same cell after both moves: it must hold its place even though the second run clears
// (4, 4) further down its column.
TEST_F(SpreadingTest, ARoasterOpenedInOneMoveClosesAtTheEndOfTheNextUnlessHit) {
    BoardLayout layout = twoMoves();
    layout.pieces[kBesideFirstRun] = 1952;
    layout.goals = {{1125, 3}};
    GameScene* game = start(layout);
    ASSERT_NE(game, nullptr);

    play(game, kFirstMover, kFirstTarget);
    EXPECT_EQ(game->getCoinById(kBesideFirstRun)->getType(), 1951) << "opened by the run beside it";

    ASSERT_TRUE(game->workforHint(false));
    play(game, kSecondMover, kSecondTarget);
    EXPECT_EQ(game->getCoinById(kBesideFirstRun)->getType(), 1952) << "not hit in the second move: closed again";
    EXPECT_EQ(goalLeft(game, 1125), 3);
}

TEST_F(SpreadingTest, AnOpenRoasterHitAgainInTheNextMoveIsCleared) {
    BoardLayout layout;
    constexpr int roaster = cellAt(3, 3);
    layout.pieces[roaster] = 1952;
    layout.goals = {{1125, 3}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // With the frame loop off, the test marks the start and end of a move itself through
    // initState_OnOff and resetState_OnOff.
    game->initState_OnOff();  // first move
    game->DelSingleCoin(roaster);
    // The end of the move that opened the roaster must leave it open at 1951; closing it already
    // here would make the next hit open it again instead of clearing it.
    game->resetState_OnOff();
    EXPECT_EQ(game->getCoinById(roaster)->getType(), 1951);
    game->initState_OnOff();  // second move, hit again
    game->DelSingleCoin(roaster);
    EXPECT_TRUE(smallboard::cleared(game, roaster));
}

}  // namespace
