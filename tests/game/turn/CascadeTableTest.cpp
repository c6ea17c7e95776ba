// The cascade search keeps its table between fills and counts again only the rows and columns
// that changed: through whole plays with holes, glass and grease, the kept table always agrees
// with one built from nothing, and its square test with the one that asks the pieces.
#include "TurnTestSupport.h"
#include "game/board/TurnBot.h"

namespace {

using namespace turntest;

class CascadeTableTest : public TurnTest, public ::testing::WithParamInterface<int> {};

TEST_P(CascadeTableTest, KeptTableAgreesWithAFreshOneEveryFrame) {
    ASSERT_NE(openLevel(GetParam()), nullptr) << "level " << GetParam();

    constexpr int kFrameLimit = 60 * 900;
    for (int frame = 0; frame < kFrameLimit && !game->completionShown && !game->outOfMovesShown; ++frame) {
        frames(1);
        // The game's own fills, then this one, bring the kept table up to date from the last frame.
        game->fillRunTables();
        const std::vector<GameScene::RunCell> kept = game->runTable;
        game->runTable.clear();
        game->fillRunTables();
        ASSERT_EQ(kept, game->runTable) << "frame " << frame;
        // The table's square test answers as the pieces' own.
        for (int cell = 0; cell < game->boardWidth * game->boardHeight; ++cell)
            ASSERT_EQ(game->tableSquare(cell), game->checkButterfly(cell)) << "frame " << frame << " cell " << cell;
        if (!game->isWaitingForPlayer()) continue;
        const auto [a, b] = findTurnMove(*game);
        if (a >= 0) swap(a, b);
    }
    EXPECT_GT(played(SoundManager::AlGo), 0);  // moves were made
}

// A plain 9 x 9 board, glass over a holed board, grease that spreads.
INSTANTIATE_TEST_SUITE_P(Boards, CascadeTableTest, ::testing::Values(4, 12, 18));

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
