#pragma once
// The autoplay bot: finds the moves the game itself counts as possible (its own move test,
// `possibleMoving` and `getHinfInfo`, asked about every swap of neighbouring pieces, plus a
// colour bomb or two special pieces side by side, as the game's move check counts them) and
// chooses one: special pieces first (using them, then making them), then runs of a colour a
// goal still needs, then lower rows. Ties go to a generator of the bot's own, so the game's
// random numbers are untouched and a replay of the bot's swaps plays the same game.
#include <optional>
#include <random>
#include <string>
#include <vector>

class GameScene;

namespace pebbleton::sim {

struct BotMove {
    int from = -1;  // the cell touched
    int to = -1;    // the neighbour the finger moves into
    int special = 0;     // 0 plain three ... 6 a colour bomb with a special piece (see Bot.cpp)
    bool goalColour = false;
    int row = 0;         // the lower row of the two cells

    bool operator==(const BotMove&) const = default;
};

class Bot {
public:
    explicit Bot(unsigned seed) : random_(seed) {}

    /// Every move the game's move test accepts on the board as it is, in cell order. The board
    /// is left exactly as it was (the test's scratch members included).
    static std::vector<BotMove> findMoves(GameScene& game);
    /// The preferred move among `moves` that is not in `refused`; nothing when none is left.
    std::optional<BotMove> choose(const std::vector<BotMove>& moves, const std::vector<BotMove>& refused);

    /// What breaks the board's invariant at rest — coinList holds boardWidth x boardHeight
    /// distinct pieces, every piece's index is its position and every piece is one of the tile
    /// catalogue (a code outside it has no picture) — or empty when it holds.
    static std::string checkBoard(const GameScene& game);

private:
    std::mt19937 random_;
};

}  // namespace pebbleton::sim
