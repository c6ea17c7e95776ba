#pragma once
// The tile catalogue: every code a level file may put in a cell's piece layer, in its two extra
// layers, in a column's refill and as a goal kind. A piece whose code is not in it has no
// picture (it would sit invisible on the board), so the level manager refuses a level that puts
// one on its board or in its refill, and the level lint reports every such code.
#include <string>
#include <vector>

#include "game/level/Level.h"

class TileCatalogue {
public:
    /// A piece-layer code: 0 (no cell) or a piece.
    static bool isPiece(int code);
    /// An extra-layer code ("r1", "r2"; 0 there means no layer and is not one).
    static bool isLayer(int code);
    static bool isGoalKind(int code);
    /// A column's refill code: 0 (random colours) or a piece that falls in.
    static bool isRefill(int code) { return code == 0 || (code > kLastNonPiece && isPiece(code)); }

    /// One line for each board cell whose piece-layer code is not in the catalogue, and for each
    /// refill entry above 1100 (lower codes refill with random colours) that is no piece, naming
    /// the entry of the level object; empty when there is none.
    static std::vector<std::string> findUnknownCodes(const Level& level);

    /// "board cell I (row R, column C)" of `level`'s "candyBox"[grid].
    static std::string describeGridEntry(const Level& level, int grid);

private:
    static constexpr int kLastNonPiece = 1100;
};
