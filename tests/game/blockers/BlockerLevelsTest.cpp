// The shipped levels that introduce the blockers (11 to 20) played through by a simple greedy
// player: each of them can be won with the moves it gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SmallBoard.h"

namespace {

/// A swap of the pieces on cells a and b, and how much the player likes it.
struct Swap {
    // The default -1 stands for "no swap found": bestSwap leaves it when nothing scores above 0,
    // and play tests a < 0.
    int a = -1;
    int b = -1;
    int score = 0;
};

// The kind may be a piece colour or a goal code; an index of -1 means the level has no such goal
// open.
bool goalOpen(const GameScene* game, int kind) { return game->getTarIndex(kind) != -1; }

/// What a shape of the move test is worth: L, T and lines of five most, squares least of the
/// special shapes, a plain three least of all.
int shapeValue(int shape) {
    // The thresholds are tested from the top down, so the order matters: shape 9 gives 40, 7 gives
    // 20, 4 gives 25 and 1 gives 10.
    if (shape >= 9) return 40;
    if (shape >= 5) return 20;
    if (shape >= 3) return 25;
    return 10;
}

/// What clearing `cell` does for the level's goals.
int cellValue(GameScene* game, int cell, int colour) {
    const int w = game->boardWidth;
    const int h = game->boardHeight;
    int value = goalOpen(game, colour) ? 4 : 1;
    // The two bonuses exclude each other: snow adds its 2 points when the 1505 bonus was not
    // given.
    if (goalOpen(game, 1505) && game->isThereCheckCoin_IceCakebyTar(cell)) value += 8;
    else if (game->isThereSnow(cell)) value += 2;
    if (goalOpen(game, 1601) && game->isThereCheck_botCake(1601, cell)) value += 8;
    if (game->isThereTopCream(cell)) value += 5;  // the cream above comes down
    const int row = cell / w;
    const int column = cell % w;
    // Cells are numbered row by row, and -1 marks a neighbour beyond the edge. On a board 7 wide,
    // cell 7 has no left neighbour, since cell 6 belongs to the row above.
    const int neighbours[4] = {column > 0 ? cell - 1 : -1, column < w - 1 ? cell + 1 : -1, row > 0 ? cell - w : -1,
                               row < h - 1 ? cell + w : -1};
    for (const int n : neighbours) {
        if (n < 0) continue;
        const int code = game->getCoinById(n)->getType();
        if (code == 1121 && goalOpen(game, 1141)) value += 10;
        if (code >= 1142 && code <= 1145 && goalOpen(game, 1142)) value += 10;
        if (code >= 1911 && code <= 1913 && goalOpen(game, 1915)) value += 10;
        if ((code == 1951 || code == 1952) && goalOpen(game, 1125)) value += code == 1951 ? 14 : 10;
        if (code == 1122 && goalOpen(game, 1122)) value += 10;
        if (game->isThereGrease(n) != -1 && (goalOpen(game, 1617) || goalOpen(game, 1616))) value += 10;
        if (game->isCheckinGlass(n) != -1) value += 2;
    }
    return value;
}

/// The run the moved piece would make on `cell`, with its value; 0 when it makes none.
int runValue(GameScene* game, int cell) {
    const int code = game->getCoinById(cell)->getType();
    // Besides returning the shape, this call leaves the arms of the run in the game's four run
    // lists, which are read just below.
    const int shape = game->getHinfInfo(code, cell, 1);
    if (shape == 0) return 0;
    std::vector<int> cells{cell};
    for (const std::vector<int>* arm : {&game->runUp, &game->runDown, &game->runLeft, &game->runRight})
        cells.insert(cells.end(), arm->begin(), arm->end());
    const int colour = GameScene::remarkType(code);
    int value = shapeValue(shape);
    const bool paints = goalOpen(game, 1607) && game->checkWhiteBotStonebyAct(cells);
    // A plain three in a wanted colour with nothing else around scores 10 + 3 * 4 = 22; if it also
    // paints three cells without white stone it scores 22 + 3 * 8 = 46.
    for (const int c : cells) value += cellValue(game, c, colour) + (paints && !game->isThereWhiteStone(c) ? 8 : 0);
    return value;
}

// Looks from each cell to the right and down, so a neighbouring pair is tried once. Of equal
// scores the first found stays, which keeps the choice repeatable for a given board.
Swap bestSwap(GameScene* game) {
    Swap best;
    const int w = game->boardWidth;
    const int cells = w * game->boardHeight;
    for (int a = 0; a < cells; ++a) {
        if (!game->possibleMoving(a) || game->getCoinById(a)->getState() != 0) continue;
        // With 7 columns and 49 cells, cell 6 has no right partner but has 13 below; cell 48 has
        // neither.
        for (const int b : {a % w < w - 1 ? a + 1 : -1, a + w < cells ? a + w : -1}) {
            if (b < 0 || !game->possibleMoving(b) || game->getCoinById(b)->getState() != 0) continue;
            const int kindA = GameScene::getStateforAct(game->getCoinById(a));
            const int kindB = GameScene::getStateforAct(game->getCoinById(b));
            int score = 0;
            // Swaps of special pieces get a flat score instead of a run value. A rich run can
            // still beat them: shape 9 with five cells worth 24 each gives 40 + 120 = 160.
            if (kindA >= 2 && kindA <= 6 && kindB >= 2 && kindB <= 6) {
                score = 150;
            } else if (kindA == 6 || kindB == 6) {
                score = 120;
            } else {
                // The pieces trade places in the list just long enough for runValue to read the
                // board as if the move were made. The second swap must follow before the next pair
                // is tried, or the search would go on from a changed board.
                game->coinList.swapElements(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
                score = runValue(game, a) + runValue(game, b);
                game->coinList.swapElements(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
            }
            if (score > best.score) best = {a, b, score};
        }
    }
    return best;
}

struct Outcome {
    bool won = false;
    int movesLeft = 0;
    std::string goals;
};

class BlockerLevelsTest : public boardtest::EngineTest, public ::testing::WithParamInterface<int> {
protected:
    // Plays one game to its end. The seed is set before the level opens, so random draws made
    // while loading already follow it. A level that fails to open returns the default outcome,
    // which counts as lost.
    Outcome play(int level, unsigned seed) {
        restartEngine();
        LevelManager::getInstance()->setLevelFileOverride("");
        std::srand(seed);
        Outcome outcome;
        GameScene* game = openLevel(level);
        if (!game) return outcome;
        seconds(2.0);  // the start-goals dialog has gone
        for (int turn = 0; turn < 200; ++turn) {
            // Waits at most 2400 frames, 40 seconds at 60 frames a second, for the board to settle
            // or the level to end, so a stuck board cannot hang the test.
            for (int frame = 0; frame < 60 * 40 && !game->isWaitingForPlayer() && !game->goalsComplete &&
                                !game->outOfMovesShown;
                 ++frame)
                frames(1);
            if (game->goalsComplete || game->outOfMovesShown || game->getMoveCNT() <= 0) break;
            const Swap swap = bestSwap(game);
            // This costs a turn of the 200 but no move, so a board that stays without a scoring
            // swap still ends the loop.
            if (swap.a < 0) {
                seconds(1.0);  // a reshuffle is on its way
                continue;
            }
            game->checkTwoCoin(swap.a, swap.b);
            frames(2);
        }
        outcome.won = game->goalsComplete;
        outcome.movesLeft = game->getMoveCNT();
        for (const TargetNode* goal : game->goalNodes)
            outcome.goals += std::to_string(goal->kind) + ":" + std::to_string(goal->count) + " ";
        return outcome;
    }
};

TEST_P(BlockerLevelsTest, AGreedyPlayerWinsMostGames) {
    const int level = GetParam();
    constexpr unsigned kGames = 5;
    unsigned wins = 0;
    std::string report;
    for (unsigned seed = 1; seed <= kGames; ++seed) {
        // Seeds 1 to 5 each start from a restarted engine, so no game depends on how the one
        // before it ended.
        const Outcome outcome = play(level, seed);
        wins += outcome.won ? 1 : 0;
        report += "seed " + std::to_string(seed) + (outcome.won ? " won, " : " lost, ") +
                  std::to_string(outcome.movesLeft) + " moves left, goals " + outcome.goals + "\n";
    }
    std::printf("level %d: %u of %u won\n%s", level, wins, kGames, report.c_str());
    // Three wins of five are enough, as a greedy player may lose on an unlucky board.
    EXPECT_GE(wins, 3u) << report;
}

// The end of Range is excluded, so the levels run from 11 to 20.
INSTANTIATE_TEST_SUITE_P(StarterLevels, BlockerLevelsTest, ::testing::Range(11, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
