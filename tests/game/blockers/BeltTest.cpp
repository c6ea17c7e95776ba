// Conveyor belts: the belt step carries every belt cell's piece one cell on, all landing together
// after 0.5 s; a belt running off the edge feeds its piece in again at the opposite edge; only the
// piece layer moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/blockers/SmallBoard.h"

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::kSide;
using smallboard::SmallBoardTest;

constexpr int kRight = 1146, kDown = 1148, kLeft = 1150, kUp = 1152;
constexpr int kGlass = 1608;
constexpr int kCream = 1501;
constexpr int kLandingFrame = 30;  // 0.5 s at the fixed step

class BeltTest : public SmallBoardTest {
protected:
    /// The belt loop of rows 1 to 3, columns 1 to 4, cell by cell along the loop with each
    /// cell's belt code: right along the top, down the right side, left along the bottom, up
    /// the left side.
    static std::vector<std::pair<int, int>> rectangularLoop() {
        return {{cellAt(1, 1), kRight}, {cellAt(1, 2), kRight}, {cellAt(1, 3), kRight}, {cellAt(1, 4), kDown},
                {cellAt(2, 4), kDown},  {cellAt(3, 4), kLeft},  {cellAt(3, 3), kLeft},  {cellAt(3, 2), kLeft},
                {cellAt(3, 1), kUp},    {cellAt(2, 1), kUp}};
    }
    /// A layout whose belts are the rectangular loop.
    static BoardLayout withRectangularLoop() {
        BoardLayout layout;
        for (const auto& [cell, code] : rectangularLoop()) layout.layers[cell].r1 = code;
        return layout;
    }

    /// The pieces of every cell, by cell.
    std::vector<GameCoin*> pieces() const { return {game->coinList.begin(), game->coinList.end()}; }

    /// Every coin of the piece layer stands on exactly one cell, its index that cell.
    void expectBoardWhole() const {
        std::set<const GameCoin*> seen;
        for (int cell = 0; cell < static_cast<int>(game->coinList.size()); ++cell) {
            const GameCoin* piece = game->getCoinById(cell);
            EXPECT_TRUE(seen.insert(piece).second) << "a piece on two cells, one of them " << cell;
            EXPECT_EQ(piece->getIndex(), cell);
        }
    }

    /// Runs the belt step and checks that every piece in `moves` (source, destination) moves in
    /// state 3 until the landing frame, then rests on its destination's centre.
    void expectStep(const std::vector<std::pair<int, int>>& moves) {
        const std::vector<GameCoin*> before = pieces();
        game->workforVelt();
        for (int frame = 1; frame < kLandingFrame; ++frame) {
            frames(1);
            for (const auto& [from, to] : moves)
                ASSERT_EQ(before[std::size_t(from)]->getState(), 3) << "from cell " << from << " in frame " << frame;
        }
        frames(1);
        for (const auto& [from, to] : moves) {
            const GameCoin* piece = before[std::size_t(from)];
            EXPECT_EQ(game->getCoinById(to), piece) << from << " -> " << to;
            EXPECT_EQ(piece->getState(), 0) << from << " -> " << to;
            EXPECT_EQ(piece->getPosition(), game->getCoinPos(to)) << from << " -> " << to;
        }
        expectBoardWhole();
    }

    GameScene* game = nullptr;
};

struct LineCase {
    const char* name;
    int code;
    bool row;  // a full row (else a full column)
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BeltLineTest : public BeltTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BeltLineTest, AFullLineShiftsByOneAndTheLastPieceWrapsThroughTheEdgeItPointsAt) {
    const LineCase& c = GetParam();
    constexpr int line = 3;
    BoardLayout layout;
    std::vector<int> cells;
    for (int k = 0; k < kSide; ++k) cells.push_back(c.row ? cellAt(line, k) : cellAt(k, line));
    for (const int cell : cells) layout.layers[cell].r1 = c.code;
    game = open(layout);
    ASSERT_NE(game, nullptr);

    const bool forward = c.code == kRight || c.code == kDown;  // along the cell order
    std::vector<std::pair<int, int>> moves;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::size_t next = forward ? (k + 1) % cells.size() : (k + cells.size() - 1) % cells.size();
        moves.emplace_back(cells[k], cells[next]);
    }
    const int wrapFrom = forward ? cells.back() : cells.front();
    const int wrapTo = forward ? cells.front() : cells.back();
    GameCoin* wrapping = game->getCoinById(wrapFrom);
    const pe::Vec2 start = wrapping->getPosition();
    const pe::Vec2 target = game->getCoinPos(wrapTo);
    // One cell in the belt's direction, in design units (rows run down the screen).
    const pe::Vec2 step = c.row ? pe::Vec2(forward ? 1.f : -1.f, 0.f) : pe::Vec2(0.f, forward ? -1.f : 1.f);
    const float size = static_cast<float>(game->cellSize);

    const std::vector<GameCoin*> before = pieces();
    game->workforVelt();
    frames(6);  // half-way out over the edge
    const pe::Vec2 out = wrapping->getPosition() - start;
    EXPECT_NEAR(out.x, step.x * size / 2.f, 1.f) << "leaves through the edge its belt points at";
    EXPECT_NEAR(out.y, step.y * size / 2.f, 1.f) << "leaves through the edge its belt points at";
    frames(12);  // 0.1 s into the way in
    const pe::Vec2 in = target - wrapping->getPosition();
    EXPECT_GT(in.x * step.x + in.y * step.y, size / 2.f) << "comes in from outside the opposite edge";
    EXPECT_NEAR(in.x * step.y - in.y * step.x, 0.f, 0.01f) << "along the line";

    frames(kLandingFrame - 19);
    for (const auto& [from, to] : moves) EXPECT_EQ(before[std::size_t(from)]->getState(), 3) << from;
    frames(1);
    for (const auto& [from, to] : moves) {
        const GameCoin* piece = before[std::size_t(from)];
        EXPECT_EQ(game->getCoinById(to), piece) << from << " -> " << to;
        EXPECT_EQ(piece->getState(), 0) << from;
        EXPECT_EQ(piece->getPosition(), game->getCoinPos(to)) << from;
    }
    expectBoardWhole();
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        if (std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
        EXPECT_EQ(game->getCoinById(cell), before[std::size_t(cell)]) << "off the belt: " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, BeltLineTest,
                         ::testing::Values(LineCase{"RightAlongARow", kRight, true},
                                           LineCase{"LeftAlongARow", kLeft, true},
                                           LineCase{"DownAColumn", kDown, false},
                                           LineCase{"UpAColumn", kUp, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeltTest, ARectangularLoopTurnsEveryPieceOneStep) {
    // Rows 1 to 3, columns 1 to 4: right along the top, down the right side, left along the
    // bottom, up the left side. The two cells inside stay as they are.
    BoardLayout layout = withRectangularLoop();
    const std::vector<std::pair<int, int>> loop = rectangularLoop();
    game = open(layout);
    ASSERT_NE(game, nullptr);

    std::vector<std::pair<int, int>> moves;
    for (std::size_t k = 0; k < loop.size(); ++k) moves.emplace_back(loop[k].first, loop[(k + 1) % loop.size()].first);
    GameCoin* inside = game->getCoinById(cellAt(2, 2));
    expectStep(moves);
    EXPECT_EQ(game->getCoinById(cellAt(2, 2)), inside);
    EXPECT_EQ(inside->getPosition(), game->getCoinPos(cellAt(2, 2)));
}

TEST_F(BeltTest, GlassStaysOnItsCellWhileThePieceUnderItMovesOn) {
    BoardLayout layout;
    for (int column = 0; column < kSide; ++column) layout.layers[cellAt(3, column)].r1 = kRight;
    layout.layers[cellAt(3, 2)].r2 = kGlass;
    game = open(layout);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->glassList.size(), 1u);
    const GameCoin* glass = game->glassList.front();

    std::vector<std::pair<int, int>> moves;
    for (int column = 0; column < kSide; ++column) moves.emplace_back(cellAt(3, column), cellAt(3, (column + 1) % kSide));
    expectStep(moves);
    EXPECT_EQ(glass->getIndex(), cellAt(3, 2));
    EXPECT_EQ(glass->getPosition(), game->getCoinPos(cellAt(3, 2)));
    EXPECT_EQ(game->isCheckinGlass(cellAt(3, 2)), 0) << "the piece now under the glass is held by it";
    EXPECT_EQ(game->isCheckinGlass(cellAt(3, 3)), -1);
}

TEST_F(BeltTest, AClearedPieceRidesHiddenAndStaysCleared) {
    // Down the middle column: the cleared piece on the bottom cell wraps into the top cell,
    // passing where new pieces are revealed as they enter.
    BoardLayout layout;
    for (int row = 0; row < kSide; ++row) layout.layers[cellAt(row, 3)].r1 = kDown;
    game = open(layout);
    ASSERT_NE(game, nullptr);
    GameCoin* cleared = game->getCoinById(cellAt(6, 3));
    cleared->setState(1);
    cleared->setVisible(false);

    game->workforVelt();
    for (int frame = 0; frame < kLandingFrame; ++frame) {
        frames(1);
        game->revealEnteringPieces();  // the frame procedure's first step
        ASSERT_FALSE(cleared->isVisible()) << "frame " << frame;
    }
    EXPECT_EQ(game->getCoinById(cellAt(0, 3)), cleared);
    EXPECT_EQ(cleared->getIndex(), cellAt(0, 3));
    EXPECT_EQ(cleared->getState(), 1);
    EXPECT_EQ(game->getCoinById(cellAt(1, 3))->getState(), 0);
    expectBoardWhole();
}

TEST_F(BeltTest, ACreamCarriedOntoTheBottomCellOfItsColumnIsCollected) {
    BoardLayout layout;
    for (int row = 0; row < kSide; ++row) layout.layers[cellAt(row, 3)].r1 = kDown;
    layout.pieces[cellAt(5, 3)] = kCream;
    layout.goals = {{kCream, 2}};
    game = open(layout);
    ASSERT_NE(game, nullptr);

    game->workforVelt();
    frames(kLandingFrame);
    EXPECT_EQ(game->getCoinById(cellAt(6, 3))->getState(), 1) << "the cream left the board";
    landFlights();
    EXPECT_EQ(smallboard::goalLeft(game, kCream), 1);
}

}  // namespace

namespace {

using smallboard::BoardLayout;
using smallboard::cellAt;
using smallboard::kSide;
using smallboard::SmallBoardTest;

constexpr int kMouse = 1614;

TEST_F(SmallBoardTest, WithBeltsAndMiceInOneLevelOnlyTheBeltsRunAtTheEndOfAMove) {
    // The belt step comes first in the pass and runs; the mouse step after it only ends the
    // pass, so no mouse comes in at the bottom. (No mouse starts on the board: the mouse marks
    // would be a third step, which runs again.)
    BoardLayout layout;
    for (int column = 0; column < kSide; ++column) layout.layers[cellAt(1, column)].r1 = 1146;
    layout.goals = {{kMouse, 5}};
    GameScene* game = open(layout, true);
    ASSERT_NE(game, nullptr);
    // A move away from the belts (cell (6, 2) up makes a row of three), so no reshuffle follows.
    smallboard::redress(game, cellAt(5, 1), 1101);
    smallboard::redress(game, cellAt(6, 2), 1101);
    ASSERT_NE(framesUntil([game] { return game->isWaitingForPlayer(); }, 600), -1);
    const auto mice = [game] {
        std::vector<int> cells;
        for (int cell = 0; cell < kSide * kSide; ++cell)
            if (GameScene::hasMouse(game->getCoinById(cell))) cells.push_back(cell);
        return cells;
    };
    ASSERT_EQ(mice(), std::vector<int>{});
    std::vector<GameCoin*> row;
    for (int column = 0; column < kSide; ++column) row.push_back(game->getCoinById(cellAt(1, column)));

    game->noMoveYet = false;  // as after a move that made no run
    seconds(3.0);
    for (int column = 0; column < kSide; ++column)
        EXPECT_EQ(game->getCoinById(cellAt(1, (column + 1) % kSide)), row[std::size_t(column)])
            << "one step on, once: column " << column;
    EXPECT_EQ(mice(), std::vector<int>{}) << "the mouse step did not run";
    EXPECT_TRUE(game->blockerPassDone);
    EXPECT_FALSE(game->blockerStepActive);
    EXPECT_EQ(game->blockerStepCount, 0);
}

TEST_F(BeltTest, AColourBombSwappedOntoABeltFiresBeforeTheBeltCarriesIt) {
    // The loop of rows 1 to 3, columns 1 to 4. The colour bomb above it swaps with the area bomb
    // on the belt; the area bomb lands in a row of its colour and fires at once, and the board
    // settles while the colour bomb still waits on its belt cell. The belt waits for the bomb:
    // carried off mid-move, it fired from a cell it had left and a piece stood on two cells.
    BoardLayout layout = withRectangularLoop();
    layout.pieces[cellAt(0, 2)] = 1341;
    layout.pieces[cellAt(1, 2)] = 1323;
    layout.pieces[cellAt(0, 3)] = 1103;
    layout.pieces[cellAt(0, 4)] = 1103;
    layout.pieces[cellAt(0, 5)] = 1105;
    game = open(layout, true);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(framesUntil([this] { return game->isWaitingForPlayer(); }, 600), -1);

    const int moves = game->getMoveCNT();
    ASSERT_TRUE(game->checkTwoCoin(cellAt(0, 2), cellAt(1, 2)));
    frames(2);
    ASSERT_EQ(game->getMoveCNT(), moves - 1) << "the swap was made";
    seconds(2.0);  // the colour bomb fires a second after the swap
    EXPECT_NE(framesUntil([this] { return game->isWaitingForPlayer(); }, 1200), -1) << "the board came to rest";
    expectBoardWhole();
    for (int cell = 0; cell < kSide * kSide; ++cell) EXPECT_NE(game->getCoinById(cell)->getType(), 1341) << cell;
}

}  // namespace
