// Mice and monkeys: they climb one row per move, escape from the top of their column into the
// out-of-moves dialog, join the bottom row, and mice are caught by the runs that take their pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SmallBoard.h"
#include "game/screens/OutOfMovesDialog.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::goalLeft;
using smallboard::SmallBoardTest;

// The move of the piece on (0, 2) down makes the row run (1, 2) (1, 3) (1, 4) in colour 1101.
constexpr int kMover = cellAt(0, 2);
// The cell straight below kMover, and the gap at the left end of the run: with (1, 3) and (1, 4)
// already in colour 1101, the swap completes three in a row.
constexpr int kTarget = cellAt(1, 2);

BoardLayout oneMove() {
    BoardLayout layout;
    for (const int cell : {kMover, cellAt(1, 3), cellAt(1, 4)}) layout.pieces[cell] = 1101;
    return layout;
}

// Walks the board in cell order, so the result is ascending. The tests compare whole vectors and
// therefore list the upper cell first.
std::vector<int> mouseCells(const GameScene* game) {
    std::vector<int> cells;
    for (std::size_t i = 0; i < game->coinList.size(); ++i)
        if (GameScene::hasMouse(game->coinList[i])) cells.push_back(static_cast<int>(i));
    return cells;
}

bool dialogOpen(const GameScene* game) { return !gametest::GameHarness::childrenOf<OutOfMovesDialog>(game).empty(); }

// The first mouse can only leave the board, while the second, in another column, has room to
// climb. The second shows that an escape replaces the usual climbing and joining for that move.
TEST_F(SmallBoardTest, AMouseOnItsColumnsTopCellEscapesAndTheDialogOpensAboutASecondAndAHalfLater) {
    BoardLayout layout = oneMove();
    constexpr int top = cellAt(0, 6);
    constexpr int lower = cellAt(4, 0);
    layout.layers[top] = {1614, 0};
    layout.layers[lower] = {1614, 0};
    layout.goals = {{1614, 5}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);

    ASSERT_TRUE(game->checkTwoCoin(kMover, kTarget));
    // framesUntil gives the number of frames run, or -1 when the condition was not met within the
    // limit, here 600 frames or ten seconds.
    const int start = framesUntil([game] { return game->escapeHappened; }, 600);
    ASSERT_NE(start, -1) << "the blocker pass never ran the mouse step";
    EXPECT_TRUE(game->levelEnding) << "no more moves while the mouse leaves";
    EXPECT_NE(game->getCoinById(top)->getChildByTag(3004), nullptr) << "the warning mark";
    // The lower mouse is still on (4, 0), not on (3, 0), and the exact list also rules out a new
    // mouse in the bottom row.
    EXPECT_EQ(mouseCells(game), (std::vector<int>{top, lower})) << "no mouse climbs or joins in the escape step";

    const int later = framesUntil([game] { return dialogOpen(game); }, 300);
    ASSERT_NE(later, -1);
    // The time counts from the frame in which escapeHappened was seen, not from the swap. The
    // tolerance allows 75 to 81 frames.
    EXPECT_NEAR(later / 60.0, 1.3, 0.05);
    EXPECT_TRUE(game->outOfMovesShown);
    EXPECT_FALSE(GameScene::hasMouse(game->getCoinById(top))) << "the escaped mouse's piece is cleared";
    // An escaped mouse is not a caught one, so the goal keeps its full 5.
    EXPECT_EQ(goalLeft(game, 1614), 5);
}

TEST_F(SmallBoardTest, AMouseEscapingFromABoardWithoutAMoveEndsTheLevelWithoutAReshuffle) {
    // The pattern leaves no move: the move check falls due while the mouse is on its way out.
    BoardLayout layout;
    constexpr int top = cellAt(0, 6);
    layout.layers[top] = {1614, 0};
    layout.goals = {{1614, 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    // The precondition of the whole test: with a move on the board, no reshuffle would be due and
    // the check below would prove nothing.
    ASSERT_FALSE(game->workforHint(false));
    // The board at rest after a player's move, its blocker pass due.
    game->noMoveYet = false;
    game->blockerPassDone = false;
    game->inputLocked = true;
    game->scheduleUpdate();

    bool shuffled = false;
    // The shuffling flag is sampled in each frame and remembered, because a reshuffle that began
    // and ended before the dialog opened would not show in a single look at the end.
    const int opened = framesUntil([&] {
        shuffled = shuffled || game->shuffling;
        return dialogOpen(game);
    }, 600);
    ASSERT_NE(opened, -1) << "the escape never reached the out-of-moves dialog";
    // No swap is played here, so the count begins with the flags set by hand and includes the
    // start of the blocker pass.
    EXPECT_NEAR(opened / 60.0, 1.3, 0.05);
    EXPECT_TRUE(game->escapeHappened);
    EXPECT_FALSE(shuffled) << "a reshuffle started while the level was ending";
    EXPECT_FALSE(game->getCoinById(top)->isVisible()) << "the escaped mouse's piece is cleared";
}

struct StayCase {
    const char* name;
    int abovePiece;  // 0: keep the pattern's piece
    int aboveLayer;  // glass, grease or a mouse over the piece above
    // Whether the mouse on (4, 3) is expected to reach (3, 3).
    bool climbs;
};
void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class MouseClimbTest : public SmallBoardTest, public ::testing::WithParamInterface<StayCase> {};

// The climbing step is called directly instead of through a move, so exactly one step is tested
// and no run or falling piece disturbs the column.
TEST_P(MouseClimbTest, AMouseClimbsOnlyPastAFreeRestingPiece) {
    const StayCase& c = GetParam();
    constexpr int mouse = cellAt(4, 3);
    constexpr int above = cellAt(3, 3);
    BoardLayout layout;
    layout.layers[mouse] = {1614, 0};
    if (c.abovePiece) layout.pieces[above] = c.abovePiece;
    if (c.aboveLayer) layout.layers[above] = {c.aboveLayer, 0};
    layout.layers[cellAt(2, 3)] = {1609, 0};  // an upper mouse cannot move on
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    // Kept from before the step, so that the test can tell a piece that moved up with its mouse
    // from a mouse handed over to another piece.
    const GameCoin* climber = game->getCoinById(mouse);

    // The step returns true in the blocked cases as well: a mouse that cannot climb is no escape.
    // The wait lets the exchange finish before positions and states are compared.
    EXPECT_TRUE(game->workforBubbleTarArry());
    seconds(0.6);
    // When the blocker above is itself a mouse, both cells are expected: the upper one is held by
    // the 1609 layer and the lower one by the upper. Otherwise there is one mouse, on the cell
    // above if it climbs and on its old cell if not.
    const std::vector<int> expected = c.aboveLayer == 1614 ? std::vector<int>{above, mouse}
                                      : c.climbs           ? std::vector<int>{above}
                                                           : std::vector<int>{mouse};
    EXPECT_EQ(mouseCells(game), expected);
    // List order, stored index, screen position and resting state must agree after the exchange.
    // If one of them lagged behind, the board would show a piece on one cell and play it on
    // another.
    if (c.climbs) {
        EXPECT_EQ(game->getCoinById(above), climber) << "the climber and the piece above changed places";
        EXPECT_EQ(climber->getIndex(), above);
        EXPECT_EQ(climber->getPosition(), game->getCoinPos(above));
        EXPECT_EQ(climber->getState(), 0);
        EXPECT_EQ(game->getCoinById(mouse)->getPosition(), game->getCoinPos(mouse));
    }
}

// The two numbers are the piece and the layer put on (3, 3). Glass, grease and the second mouse
// lie over the pattern's own piece, so the layer alone must stop the climber; the last three cases
// replace the piece itself.
INSTANTIATE_TEST_SUITE_P(Blockers, MouseClimbTest,
                         ::testing::Values(StayCase{"PastAPlainPiece", 0, 0, true},
                                           StayCase{"PastAStripe", 1303, 0, true},
                                           StayCase{"PastACream", 1501, 0, true},
                                           StayCase{"NotUnderGlass", 0, 1610, false},
                                           StayCase{"NotUnderGrease", 0, 1615, false},
                                           StayCase{"NotUnderAnotherMouse", 0, 1614, false},
                                           StayCase{"NotUnderAFixedBlock", 1161, 0, false},
                                           StayCase{"NotUnderAGreenDevil", 1122, 0, false},
                                           StayCase{"NotUnderAMonkey", 1902, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The choice of cell is random, so the test leaves a single permitted cell and repeats with eight
// seeds: a rule that let in another kind of piece would be likely to show in one of them.
TEST_F(SmallBoardTest, NewMiceJoinOnlyPlainPiecesOfTheBottomRow) {
    BoardLayout layout;
    // Even columns get 1161 and odd ones 1302, so the row reads 1161, 1302, the pattern's plain
    // piece, 1302, 1161 and so on.
    for (int column = 0; column < smallboard::kSide; ++column)
        if (column != 2) layout.pieces[cellAt(6, column)] = column % 2 == 0 ? 1161 : 1302;
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        // A mouse hangs on its piece as a child node, so removing the children frees the piece for
        // the next round. Without this the one permitted cell would already be taken.
        game->getCoinById(cellAt(6, 2))->removeAllChildrenWithCleanup(true);
        game->createBubbleTarArry();
        EXPECT_EQ(mouseCells(game), std::vector<int>{cellAt(6, 2)}) << "seed " << seed;
    }
}

TEST_F(SmallBoardTest, ARunOfMousePiecesCatchesEveryMouseAndClearsThePieces) {
    BoardLayout layout = oneMove();
    // The moved piece carries a mouse too and brings it into the run, which makes all three pieces
    // mouse pieces.
    for (const int cell : {kMover, cellAt(1, 3), cellAt(1, 4)}) layout.layers[cell] = {1614, 0};
    layout.goals = {{1614, 10}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);
    // Remembered to tell the old piece from whatever fills the cell after the clearing.
    const GameCoin* middle = game->getCoinById(cellAt(1, 3));

    ASSERT_TRUE(game->checkTwoCoin(kMover, kTarget));
    seconds(0.3);
    landFlights();
    // Three mice caught: 10 - 3 = 7. The goal is read after landFlights, not straight after the
    // swap.
    EXPECT_EQ(goalLeft(game, 1614), 7);
    EXPECT_NE(game->getCoinById(cellAt(1, 3)), middle)
        << "every piece of the run carried a mouse: all were cleared and the column fell into them";
    EXPECT_FALSE(GameScene::hasMouse(middle));
}

// The counterpart of the test above: here the moved piece has no mouse. In such a mixed run the
// two mice are caught, but their pieces survive with their colour.
TEST_F(SmallBoardTest, ARunWithSomeMousePiecesCatchesThoseMiceAndLeavesTheirPieces) {
    BoardLayout layout = oneMove();
    for (const int cell : {cellAt(1, 3), cellAt(1, 4)}) layout.layers[cell] = {1614, 0};
    layout.goals = {{1614, 10}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);
    const GameCoin* middle = game->getCoinById(cellAt(1, 3));

    ASSERT_TRUE(game->checkTwoCoin(kMover, kTarget));
    seconds(0.3);
    landFlights();
    // Two mice caught: 10 - 2 = 8.
    EXPECT_EQ(goalLeft(game, 1614), 8);
    EXPECT_EQ(game->getCoinById(cellAt(1, 3)), middle) << "a piece freed of its mouse stays on the board";
    EXPECT_EQ(middle->getType(), 1101);
    EXPECT_FALSE(GameScene::hasMouse(middle));
}

struct MouseCentreCase {
    const char* name;
    int width, height, devResolution;
};
void PrintTo(const MouseCentreCase& c, std::ostream* os) { *os << c.name; }

class MouseCentreTest : public SmallBoardTest, public ::testing::WithParamInterface<MouseCentreCase> {};

// Checks both ways a piece gets its mouse, from the layout when the level opens and from
// createBubbleTarArry later, on several board sizes and resolutions.
TEST_P(MouseCentreTest, TheMouseSitsOnTheCentreOfItsPiece) {
    const MouseCentreCase& c = GetParam();
    // Stored before the board is opened, so that the setting is in place when the scene is built.
    pe::SettingsStore::getInstance().setIntegerForKey("devResolution", c.devResolution);
    BoardLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    constexpr int cell = 2;
    layout.layers[cell] = {1614, 0};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    // The first cell of the last row: 7 columns and 9 rows give 8 * 7 = 56.
    const int bottom = (c.height - 1) * c.width;
    // Starts at column 1 and turns the rest of the row into fixed blocks, so the new mouse has to
    // land on the bottom left cell that is checked below.
    for (int column = 1; column < c.width; ++column) game->setNewCoin(game->getCoinById(bottom + column), 1161);
    game->createBubbleTarArry();  // the one plain piece left in the bottom row gets a mouse

    for (const int at : {cell, bottom}) {
        const GameCoin* piece = game->getCoinById(at);
        const pe::Node* mouse = piece->getChildByTag(1614);
        ASSERT_NE(mouse, nullptr) << "cell " << at;
        // The piece's position is relative to the board and the mouse's to the piece. Each is
        // converted through its own parent, since the two can be compared only in world space.
        const pe::Vec2 centre = game->convertToWorldSpace(piece->getPosition());
        const pe::Vec2 shown = piece->convertToWorldSpace(mouse->getPosition());
        EXPECT_NEAR(shown.x, centre.x, 0.5f) << "cell " << at << ", cell size " << game->cellSize;
        EXPECT_NEAR(shown.y, centre.y, 0.5f) << "cell " << at << ", cell size " << game->cellSize;
    }
}

INSTANTIATE_TEST_SUITE_P(BoardSizes, MouseCentreTest,
                         ::testing::Values(MouseCentreCase{"SixBySix87", 6, 6, 1280},
                                           MouseCentreCase{"SevenByNine82", 7, 9, 1280},
                                           MouseCentreCase{"NineByNine76", 9, 9, 1280},
                                           MouseCentreCase{"EightByEightTall", 8, 8, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBoardTest, MonkeysArePlacedOneOrTwoAtATimeNeverOfTheSixthColourAndNotWhileOneIsOnTheBoard) {
    BoardLayout layout;
    layout.goals = {{1702, 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);
    const int bottom = 6 * smallboard::kSide;
    // The range takes in 1906 on purpose: a monkey of the sixth colour has to be collected for the
    // check against 1905 to fail on it.
    auto monkeys = [game] {
        std::vector<int> codes;
        for (const GameCoin* coin : game->coinList)
            if (coin->getType() >= 1901 && coin->getType() <= 1906) codes.push_back(coin->getType());
        return codes;
    };

    // Counts the rounds with two monkeys. Over 30 seeds the count must lie strictly between 0 and
    // 30, which proves that both one and two occur.
    int twos = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        // Puts the pattern's colours back over the monkeys of the last round. If one were left,
        // createMonkeyTarArry would place none and the round would test nothing.
        for (int column = 0; column < smallboard::kSide; ++column)
            smallboard::redress(game, bottom + column, smallboard::baseColour(6, column));
        game->createMonkeyTarArry();
        const std::vector<int> placed = monkeys();
        ASSERT_TRUE(placed.size() == 1 || placed.size() == 2) << "seed " << seed << ": " << placed.size();
        twos += placed.size() == 2 ? 1 : 0;
        for (const int code : placed) EXPECT_LE(code, 1905) << "seed " << seed;
        for (int cell = 0; cell < bottom; ++cell)
            EXPECT_FALSE(game->getCoinById(cell)->getType() >= 1901) << "only the bottom row, seed " << seed;
        // The second call meets the monkeys just placed, so the list must come back unchanged in
        // number, colour and order.
        game->createMonkeyTarArry();
        EXPECT_EQ(monkeys(), placed) << "none while a monkey is on the board, seed " << seed;
    }
    EXPECT_GT(twos, 0);
    EXPECT_LT(twos, 30);
}

TEST_F(SmallBoardTest, AMonkeyOnATopCellOpensTheDialogAtOnceAndNoMonkeyClimbs) {
    BoardLayout layout;
    layout.pieces[cellAt(0, 4)] = 1903;
    layout.pieces[cellAt(3, 1)] = 1902;
    layout.goals = {{1702, 5}};
    GameScene* game = open(layout);
    ASSERT_NE(game, nullptr);

    // No frame runs between this call and the checks: unlike the mouse's escape, the dialog opens
    // within the call. The false return goes with the lower monkey staying on (3, 1).
    EXPECT_FALSE(game->workforMonkeyTarArry());
    EXPECT_TRUE(game->outOfMovesShown);
    EXPECT_TRUE(dialogOpen(game));
    EXPECT_EQ(game->getCoinById(cellAt(3, 1))->getType(), 1902);

    // With the top monkey turned into a plain piece, the same call succeeds and the other monkey
    // goes from (3, 1) to (2, 1). The step itself is not held back by the dialog already shown.
    game->getCoinById(cellAt(0, 4))->setType(1101);
    EXPECT_TRUE(game->workforMonkeyTarArry());
    seconds(0.6);
    EXPECT_EQ(game->getCoinById(cellAt(2, 1))->getType(), 1902) << "a monkey climbs one row";
}

// Both goals are open and the monkey on (5, 0) has free rows above it, so it would climb if its
// step ran as well.
TEST_F(SmallBoardTest, WithMiceAndMonkeysInOneLevelOnlyTheMouseStepRunsEachMove) {
    BoardLayout layout = oneMove();
    layout.pieces[cellAt(5, 0)] = 1904;
    layout.goals = {{1614, 5}, {1702, 5}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);
    GameCoin* monkey = game->getCoinById(cellAt(5, 0));

    ASSERT_TRUE(game->checkTwoCoin(kMover, kTarget));
    // Waits for the whole move to play out, up to 900 frames or 15 seconds, because the blocker
    // step comes after the swap.
    ASSERT_NE(framesUntil([game] { return game->isWaitingForPlayer(); }, 900), -1);
    const std::vector<int> mice = mouseCells(game);
    EXPECT_FALSE(mice.empty()) << "the mouse step ran";
    // Cells are numbered row by row, so an index from cellAt(6, 0) on lies in the bottom row.
    for (const int cell : mice) EXPECT_GE(cell, cellAt(6, 0)) << "new mice join the bottom row";
    // The swap is made in column 2 and its run covers columns 2 to 4, so the clearing does not
    // shift column 0. A different piece here would mean that the monkey had moved.
    EXPECT_EQ(game->getCoinById(cellAt(5, 0)), monkey) << "the monkey step was passed over";
    EXPECT_FALSE(game->blockerStepActive);
}

TEST_F(SmallBoardTest, InputStaysLockedUntilTheSettleCheckAfterAClimbingStepHasRun) {
    // A monkey placed in the bottom row beside two pieces of its colour makes a run at rest.
    BoardLayout layout = oneMove();
    layout.goals = {{1702, 5}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    seconds(0.5);
    constexpr int monkey = cellAt(6, 2);
    smallboard::redress(game, cellAt(6, 0), 1103);
    smallboard::redress(game, cellAt(6, 1), 1103);
    smallboard::redress(game, monkey, 1903);
    game->noMoveYet = false;
    // The pass counts as done, so the frames below go to the settle and move checks instead of
    // starting another climbing step.
    game->blockerPassDone = true;
    game->blockerStepActive = true;  // as the monkey step leaves it
    game->inputLocked = true;
    game->settleTime = 0.f;
    game->moveCheckTime = 0.21f;  // the move check falls due first

    // One frame is enough for the move check to fall due. If it unlocked input by itself, the
    // player could move while a finished run still lay on the board.
    frames(1);
    EXPECT_TRUE(game->inputLocked) << "the move check waits for the settle check";
    ASSERT_NE(framesUntil([game] { return game->isWaitingForPlayer(); }, 600), -1);
    // State 0 is a piece at rest. Once the player may move, no piece may still be clearing or
    // falling.
    for (const GameCoin* coin : game->coinList) EXPECT_EQ(coin->getState(), 0) << "cell " << coin->getIndex();
    // The goal starts at 5, and the check is an upper bound because the cascade may go on after
    // its first run.
    EXPECT_LE(goalLeft(game, 1702), 4) << "the cascade took the monkey before the player could move";
}

}  // namespace
