/*
 * Finds a move by trial. findTurnMove reduces the board to one number per cell, exchanges each
 * swappable pair of neighbours in a copy of that grid and asks inRun whether either cell now lies
 * in a line. The first such pair is returned at once, while the first pair of special pieces met
 * on the way is kept as the fallback.
 */
#include "game/board/TurnBot.h"

#include <vector>

#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

// Narrower than what a player may swap: cream and monkeys, for instance, are left out.
bool swappable(const GameScene& game, int cell) {
    const GameCoin* piece = game.getCoinById(cell);
    const int code = piece->getType();
    const bool kind = tile::isPlain(code) || tile::isSpecial(code);
    return kind && piece->getState() == tile::state::kResting && piece->isVisible() &&
           game.isCheckinGlass(cell) == -1 && game.isThereGrease(cell) == -1;
}

/// Whether `cell`, holding colour `colour` in `colours`, is in a run of three.
bool inRun(const GameScene& game, const std::vector<int>& colours, int cell, int colour) {
    const int w = game.boardWidth, h = game.boardHeight;
    const int row = cell / w, column = cell % w;
    // The bounds are tested before the grid is read, so a run cannot continue from one row's end
    // into the next.
    auto same = [&](int r, int c) { return r >= 0 && r < h && c >= 0 && c < w && colours[r * w + c] == colour; };
    int across = 1, down = 1;
    for (int c = column - 1; same(row, c); --c) ++across;
    for (int c = column + 1; same(row, c); ++c) ++across;
    for (int r = row - 1; same(r, column); --r) ++down;
    for (int r = row + 1; same(r, column); ++r) ++down;
    return across >= 3 || down >= 3;
}

}  // namespace

std::pair<int, int> findTurnMove(const GameScene& game) {
    const int w = game.boardWidth, cells = w * game.boardHeight;
    if (static_cast<int>(game.coinList.size()) != cells) return {-1, -1};
    std::vector<int> colours(static_cast<std::size_t>(cells), 0);
    for (int i = 0; i < cells; ++i) {
        const GameCoin* piece = game.getCoinById(i);
        const int colour = GameScene::remarkType(piece->getType());
        const bool matchable = tile::isPlain(colour) && piece->getState() == tile::state::kResting &&
                               piece->isVisible() && game.isCheckinGlass(i) == -1 && game.isThereGrease(i) == -1;
        // An unmatchable cell gets a negative number of its own, -1 for cell 0 and -8 for cell 7,
        // so two of them never look like one colour.
        colours[static_cast<std::size_t>(i)] = matchable ? colour : -i - 1;
    }
    std::pair<int, int> specials{-1, -1};
    for (int a = 0; a < cells; ++a) {
        if (!swappable(game, a)) continue;
        // Right and lower neighbours alone cover each pair once. The remainder test drops pairs
        // across a row's end, such as 8 and 9 on a board 9 wide.
        for (const int b : {a + 1, a + w}) {
            if (b >= cells || (b == a + 1 && b % w == 0) || !swappable(game, b)) continue;
            const int ca = game.getCoinById(a)->getType(), cb = game.getCoinById(b)->getType();
            if (ca >= tile::kFirstRowStripe && cb >= tile::kFirstRowStripe && specials.first < 0) specials = {a, b};
            std::vector<int> swapped = colours;
            std::swap(swapped[static_cast<std::size_t>(a)], swapped[static_cast<std::size_t>(b)]);
            const int colourA = swapped[static_cast<std::size_t>(a)], colourB = swapped[static_cast<std::size_t>(b)];
            if ((colourA > 0 && inRun(game, swapped, a, colourA)) || (colourB > 0 && inRun(game, swapped, b, colourB)))
                return {a, b};
        }
    }
    return specials;
}
