// Settling: pieces step down into empty cells and slide diagonally into cells that blockers
// shadow from above, one cell at a time, each step ending in the common end-of-move call-back.
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {
constexpr int kSlide = 100;
}  // namespace

bool GameScene::settlePiece(int cell) {
    const int w = boardWidth;
    if (cell < 0 || cell >= w * (boardHeight - 1)) return false;  // off the board or the last row
    const int column = cell % w;
    const int below = cell + w;
    auto empty = [this](int j) { return getCoinById(j)->getState() == tile::state::kEmpty; };
    // Only a cell over an empty one can settle: most cells are told apart by that alone.
    if (!empty(below) && !(column > 0 && empty(below - 1)) && !(column < w - 1 && empty(below + 1))) return false;
    const GameCoin* piece = getCoinById(cell);
    if (isThereGrease(cell) != -1 || !possibleMoving_black(cell) || piece->getState() != tile::state::kResting ||
        !piece->isVisible())
        return false;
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
    const int w = boardWidth;
    auto empty = [this](int j) { return getCoinById(j)->getState() == tile::state::kEmpty; };
    // settlePiece asks the same first question; asked here, the cells with no empty cell below
    // them (nearly all) cost a few loads.
    for (int column = 0; column < w; ++column) {
        for (int row = boardHeight - 2; row >= 0; --row) {
            const int below = (row + 1) * w + column;
            if (empty(below) || (column > 0 && empty(below - 1)) || (column < w - 1 && empty(below + 1)))
                settlePiece(row * w + column);
        }
    }
}

void GameScene::checkDropforBlackbyOne(int cell) { settlePiece(cell); }
