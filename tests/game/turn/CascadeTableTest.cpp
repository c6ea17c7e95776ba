// The cascade search keeps its table between fills and reads again only the cells that changed:
// through whole plays with holes, glass and grease, the kept table always agrees with one built
// from nothing, and its answers (may a cell match, the crossing cells, the square test) with
// those worked out from the pieces themselves; the glass and grease queries answer as a search
// of their lists does.
#include <algorithm>

#include "TurnTestSupport.h"
#include "game/board/TurnBot.h"

namespace {

using namespace turntest;

bool matchesAtAll(int colour) { return colour != tile::kColourBomb && colour != tile::kCat && !tile::isCream(colour); }

bool uncovered(const GameScene& game, int cell) {
    return game.isCheckinGlass(cell) == -1 && game.isThereGrease(cell) == -1;
}

/// Whether checkinOtherPlace could find a match on the cell, from the pieces: a run cell of a
/// colour that matches, with two more of its run cells along a line, or one each way and the
/// diagonal cell between them of the colour, resting, without glass.
bool mayMatchByPieces(const GameScene& game, int cell) {
    const int w = game.boardWidth, h = game.boardHeight, row = cell / w, column = cell % w;
    const int colour = GameScene::remarkType(game.getCoinById(cell)->getType());
    if (!matchesAtAll(colour) || !game.isRunCell(cell, colour)) return false;
    if (game.VChain(cell) >= 2 || game.HChain(cell) >= 2) return true;
    for (const int rowStep : {-1, 1}) {
        for (const int columnStep : {-1, 1}) {
            const int r = row + rowStep, c = column + columnStep;
            if (r < 0 || r >= h || c < 0 || c >= w) continue;
            const GameCoin* corner = game.getCoinById(r * w + c);
            if (game.isRunCell(r * w + column, colour) && game.isRunCell(row * w + c, colour) &&
                GameScene::remarkType(corner->getType()) == colour && corner->getState() == tile::state::kResting &&
                game.isCheckinGlass(r * w + c) == -1)
                return true;
        }
    }
    return false;
}

/// checkSameProc's crossing cells, from the pieces: of the cells the search examines, those with
/// a run of three or more each way, or one way and a square.
std::vector<int> crossingByPieces(GameScene& game) {
    std::vector<int> crossing;
    for (int cell = 0; cell < game.boardWidth * game.boardHeight; ++cell) {
        const GameCoin* piece = game.getCoinById(cell);
        const int code = piece->getType();
        if (code == tile::kHole || tile::isFixedPiece(code) || code == tile::kCat || tile::isCream(code) ||
            !uncovered(game, cell) || !piece->isVisible())
            continue;
        const int runs = (game.VChain(cell) > 1 ? 1 : 0) + (game.HChain(cell) > 1 ? 1 : 0);
        if (runs == 2 || (runs == 1 && game.checkButterfly(cell))) crossing.push_back(cell);
    }
    return crossing;
}

/// Position in glassList / greaseCells of the cell's first glass / grease by a search of the
/// lists themselves, or -1: what the per-cell index kept with them answers.
int glassOnBySearch(const GameScene& game, int cell) {
    for (std::size_t i = 0; i < game.glassList.size(); ++i)
        if (game.glassList[i]->getIndex() == cell) return static_cast<int>(i);
    return -1;
}
int greaseOnBySearch(const GameScene& game, int cell) {
    const auto at = std::find(game.greaseCells.begin(), game.greaseCells.end(), cell);
    return at == game.greaseCells.end() ? -1 : static_cast<int>(at - game.greaseCells.begin());
}

class CascadeTableTest : public TurnTest, public ::testing::WithParamInterface<int> {};

TEST_P(CascadeTableTest, KeptTableAgreesWithAFreshOneEveryFrame) {
    ASSERT_NE(openLevel(GetParam()), nullptr) << "level " << GetParam();

    constexpr int kFrameLimit = 60 * 900;
    for (int frame = 0; frame < kFrameLimit && !game->completionShown && !game->outOfMovesShown; ++frame) {
        frames(1);
        // The game's own fills, then this one, bring the kept table up to date from the last frame.
        game->fillRunTables();
        const GameScene::RunTable kept = game->runTable;
        game->runTable = {};
        game->fillRunTables();
        ASSERT_TRUE(kept == game->runTable) << "frame " << frame;
        // The table's answers are the pieces' own.
        for (int cell = 0; cell < game->boardWidth * game->boardHeight; ++cell) {
            ASSERT_EQ(game->tableSquare(cell), game->checkButterfly(cell)) << "frame " << frame << " cell " << cell;
            ASSERT_EQ(game->mayMatchByRunTables(cell), mayMatchByPieces(*game, cell))
                << "frame " << frame << " cell " << cell;
            // The glass and grease queries follow every change of the lists.
            ASSERT_EQ(game->isCheckinGlass(cell), glassOnBySearch(*game, cell)) << "frame " << frame << " cell " << cell;
            ASSERT_EQ(game->isThereGrease(cell), greaseOnBySearch(*game, cell)) << "frame " << frame << " cell " << cell;
        }
        game->checkSameProc();
        ASSERT_EQ(game->crossCells, crossingByPieces(*game)) << "frame " << frame;
        game->crossCells.clear();
        if (!game->isWaitingForPlayer()) continue;
        const auto [a, b] = findTurnMove(*game);
        if (a >= 0) swap(a, b);
    }
    EXPECT_GT(played(SoundManager::AlGo), 0);  // moves were made
}

// A plain 9 x 9 board, glass over a holed board, grease that spreads.
INSTANTIATE_TEST_SUITE_P(Boards, CascadeTableTest, ::testing::Values(4, 12, 18));

// After a match the search reads the board again only down to the rows a run of three through
// the rows still to search reaches: a piece leaving a run within the rows read shows in the
// answers, and the rows left unread are read at the next fill.
TEST_F(TurnTest, AFillDownToARowReadsThatRowAndLeavesTheRestForTheNextFill) {
    ASSERT_NE(open(withPieces(kNineByFive, {{0, 4, "R"}, {1, 4, "R"}, {2, 4, "R"}})), nullptr);
    game->fillRunTables();
    const int top = 4;
    ASSERT_TRUE(game->mayMatchByRunTables(top));
    for (const int row : {1, 2}) {
        GameCoin* piece = game->getCoinById(row * 9 + 4);
        piece->setState(tile::state::kMoving);
        game->fillRunTablesDownTo(2);
        EXPECT_FALSE(game->mayMatchByRunTables(top)) << "row " << row;
        piece->setState(tile::state::kResting);
        game->fillRunTablesDownTo(2);
        EXPECT_TRUE(game->mayMatchByRunTables(top)) << "row " << row;
    }
    game->getCoinById(4 * 9 + 4)->setType(1101);
    game->getCoinById(3 * 9 + 4)->setVisible(false);
    game->fillRunTablesDownTo(2);
    game->fillRunTables();
    const GameScene::RunTable kept = game->runTable;
    game->runTable = {};
    game->fillRunTables();
    EXPECT_TRUE(kept == game->runTable);
}

struct SquareCase {
    const char* name;
    std::string corner;                  // the piece at row 2, column 3 of a red 2 x 2 square
    std::vector<std::pair<int, int>> layers;  // (cell, code) over the board
    bool square;                         // the square counts for the cell at row 2, column 2
};

void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }

class TableSquareTest : public TurnTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(TableSquareTest, AnswersAsThePiecesDo) {
    const SquareCase& row = GetParam();
    Board board = withPieces(kNineByFive, {{2, 2, "R"}, {2, 3, row.corner}, {3, 2, "R"}, {3, 3, "R"}});
    board.layers = row.layers;
    ASSERT_NE(open(board), nullptr);
    game->fillRunTables();
    EXPECT_EQ(game->checkButterfly(2 * 9 + 2), row.square);
    for (int cell = 0; cell < 9 * 5; ++cell) EXPECT_EQ(game->tableSquare(cell), game->checkButterfly(cell)) << "cell " << cell;
}

INSTANTIATE_TEST_SUITE_P(
    Squares, TableSquareTest,
    ::testing::Values(SquareCase{"Plain", "R", {}, true}, SquareCase{"Chained", "1201", {}, false},
                      SquareCase{"UnderGlass", "R", {{2 * 9 + 3, 1608}}, false},
                      SquareCase{"UnderGrease", "R", {{2 * 9 + 3, 1615}}, false}),
    [](const ::testing::TestParamInfo<SquareCase>& info) { return std::string(info.param.name); });

}  // namespace
