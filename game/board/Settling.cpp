// Settling: pieces step down into empty cells and slide diagonally into cells that blockers
// shadow from above, one cell at a time, each step ending in the common end-of-move call-back.
#include <array>
#include <cstdint>

#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {
constexpr int kSlide = 100;
}  // namespace

bool GameScene::settlePiece(int cell) {
    const int w = boardWidth;
    if (cell < 0 || cell >= w * (boardHeight - 1)) return false;  // off the board or the last row
    // Only a resting piece can settle: the pieces over an empty cell are mostly falling already.
    const GameCoin* piece = getCoinById(cell);
    if (piece->getState() != tile::state::kResting) return false;
    const int column = cell % w;
    const int below = cell + w;
    auto empty = [this](int j) { return getCoinById(j)->getState() == tile::state::kEmpty; };
    // And only one over an empty cell: most resting pieces are told apart by that alone.
    if (!empty(below) && !(column > 0 && empty(below - 1)) && !(column < w - 1 && empty(below + 1))) return false;
    if (!possibleMoving_black(cell) || !piece->isVisible()) return false;  // fixed, under glass or grease
    if (empty(below)) {
        changeCoin_black(cell, below, kSlide);
        return true;
    }
    // Diagonal slides fill only shadowed cells; the left one is preferred.
    if (column > 0 && empty(below - 1) && isThereUnpossibleMoving_black(below - 1)) {
        changeCoin_black(cell, below - 1, kSlide);
        return true;
    }
    if (column < w - 1 && empty(below + 1) && isThereUnpossibleMoving_black(below + 1)) {
        changeCoin_black(cell, below + 1, kSlide);
        return true;
    }
    return false;
}

void GameScene::checkDropforBlack() {
    if (pieceStates.count(tile::state::kEmpty) == 0) return;  // no cell to settle into
    const int w = boardWidth, h = boardHeight;
    auto empty = [this](int j) { return getCoinById(j)->getState() == tile::state::kEmpty; };
    // settlePiece moves only a piece with an empty cell below it or diagonally below: asked here
    // of a mask of each row's empty cells, the cells with none (nearly all) cost a shift and a test.
    constexpr int kMaskedRows = 32, kMaskedColumns = 62;
    if (w <= 0 || h > kMaskedRows || w > kMaskedColumns) {
        for (int column = 0; column < w; ++column)
            for (int row = h - 2; row >= 0; --row) settlePiece(row * w + column);
        return;
    }
    std::array<std::uint64_t, kMaskedRows> emptyInRow{};  // bit c + 1: the cell in column c
    auto maskRow = [&](int row) {
        std::uint64_t mask = 0;
        for (int column = 0; column < w; ++column)
            if (empty(row * w + column)) mask |= std::uint64_t{2} << column;
        emptyInRow[static_cast<std::size_t>(row)] = mask;
    };
    for (int row = 1; row < h; ++row) maskRow(row);
    // Bit c: some cell of column c has an empty cell below it or diagonally below it. The other
    // columns (most of them: the empty cells gather at the tops of a few) are passed at once.
    auto columnsOverEmpty = [&] {
        std::uint64_t any = 0;
        for (int row = 1; row < h; ++row) any |= emptyInRow[static_cast<std::size_t>(row)];
        return any | any >> 1 | any >> 2;
    };
    std::uint64_t columns = columnsOverEmpty();
    for (int column = 0; column < w; ++column) {
        if ((columns >> column & 1u) == 0) continue;
        for (int row = h - 2; row >= 0; --row) {
            // Bits c, c + 1 and c + 2: the cells below-left, below and below-right.
            if ((emptyInRow[static_cast<std::size_t>(row + 1)] >> column & 7u) == 0) continue;
            // Only a resting piece settles (most over an empty cell are empty too, or falling).
            const int cell = row * w + column;
            if (getCoinById(cell)->getState() != tile::state::kResting || !settlePiece(cell)) continue;
            // The piece moved down into the row below: both rows changed.
            if (row > 0) maskRow(row);
            maskRow(row + 1);
            columns = columnsOverEmpty();
        }
    }
}

void GameScene::checkDropforBlackbyOne(int cell) { settlePiece(cell); }
