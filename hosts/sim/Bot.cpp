#include "hosts/sim/Bot.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/level/TileCatalogue.h"

namespace pebbleton::sim {
namespace {

constexpr int kColourBombKind = 6;

// How much the bot likes a move, highest first.
enum Preference : int {
    PlainThree = 0,
    FiresASpecial = 1,     // a run that takes a special piece with it
    MakesAStripe = 2,      // a line of four
    MakesABombOrButterfly = 3,  // an L or T, a square
    MakesAColourBomb = 4,  // a line of five; or a colour bomb swapped with a plain piece
    SpecialPair = 5,       // two special pieces swapped together
    ColourBombPair = 6,    // a colour bomb with a special piece or another colour bomb
};

/// The preference of a shape returned by the move test (checkinOtherPlace's values).
int shapePreference(int shape) {
    switch (shape) {
        case 10:
        case 11: return MakesAColourBomb;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: return MakesABombOrButterfly;
        case 3:
        case 4: return MakesAStripe;
        default: return PlainThree;
    }
}

bool isSpecialKind(int kind) { return kind >= 2 && kind <= 6; }

}  // namespace

std::vector<BotMove> Bot::findMoves(GameScene& game) {
    // The move test fills the run arms; the game empties them before every use, but leave
    // them exactly as found all the same.
    const auto savedArms = std::make_tuple(game.runUp, game.runDown, game.runLeft, game.runRight);

    std::set<int> goalColours;
    for (const TargetNode* goal : game.return_tarArry())
        if (tile::isPlain(goal->kind) && goal->count > 0) goalColours.insert(goal->kind);

    const int w = game.boardWidth, h = game.boardHeight;
    const auto movable = [&](int cell) {
        return game.possibleMoving(cell) && game.getCoinById(cell)->getState() == tile::state::kResting;
    };
    // The shape the piece now on `cell` makes, and whether its runs take a special piece along.
    const auto test = [&](int cell, bool& takesSpecial) {
        const GameCoin* piece = game.getCoinById(cell);
        const int shape = game.getHinfInfo(piece->getType(), cell, 1);
        takesSpecial = false;
        if (shape <= 0) return 0;
        const int movedKind = GameScene::getStateforAct(piece);
        takesSpecial = movedKind >= 2 && movedKind <= 5;
        for (const std::vector<int>* arm : {&game.runUp, &game.runDown, &game.runLeft, &game.runRight}) {
            for (const int other : *arm) {
                const int kind = GameScene::getStateforAct(game.getCoinById(other));
                takesSpecial = takesSpecial || (kind >= 2 && kind <= 5);
            }
        }
        return shape;
    };

    std::vector<BotMove> moves;
    for (int x = 0; x < w * h; ++x) {
        const int row = x / w, column = x % w;
        if (!movable(x)) continue;
        for (const int n : {column < w - 1 ? x + 1 : -1, row < h - 1 ? x + w : -1}) {
            if (n < 0 || !movable(n)) continue;
            const GameCoin* a = game.getCoinById(x);
            const GameCoin* b = game.getCoinById(n);
            const int kindA = GameScene::getStateforAct(a), kindB = GameScene::getStateforAct(b);
            // The touch refuses a colour bomb with a monkey.
            if ((kindA == kColourBombKind && tile::isMonkey(b->getType())) ||
                (kindB == kColourBombKind && tile::isMonkey(a->getType())))
                continue;

            BotMove move{x, n, PlainThree, false, n / w};
            if (isSpecialKind(kindA) && isSpecialKind(kindB)) {
                move.special = kindA == kColourBombKind || kindB == kColourBombKind ? ColourBombPair : SpecialPair;
            } else if (kindA == kColourBombKind || kindB == kColourBombKind) {
                move.special = MakesAColourBomb;
                const int other = GameScene::remarkType((kindA == kColourBombKind ? b : a)->getType());
                move.goalColour = goalColours.count(other) != 0;
            } else {
                game.coinList.swapElements(static_cast<std::size_t>(x), static_cast<std::size_t>(n));
                bool specialAtN = false, specialAtX = false;
                const int shapeAtN = test(n, specialAtN);  // a's piece moved into n
                const int shapeAtX = test(x, specialAtX);  // b's piece moved into x
                game.coinList.swapElements(static_cast<std::size_t>(x), static_cast<std::size_t>(n));
                if (shapeAtN <= 0 && shapeAtX <= 0) continue;
                for (const auto& [shape, takesSpecial, code] :
                     {std::tuple{shapeAtN, specialAtN, a->getType()}, std::tuple{shapeAtX, specialAtX, b->getType()}}) {
                    if (shape <= 0) continue;
                    int preference = shapePreference(shape);
                    if (preference == PlainThree && takesSpecial) preference = FiresASpecial;
                    move.special = std::max(move.special, preference);
                    move.goalColour = move.goalColour || goalColours.count(GameScene::remarkType(code)) != 0;
                }
            }
            moves.push_back(move);
        }
    }
    std::tie(game.runUp, game.runDown, game.runLeft, game.runRight) = savedArms;
    return moves;
}

std::optional<BotMove> Bot::choose(const std::vector<BotMove>& moves, const std::vector<BotMove>& refused) {
    const auto rank = [](const BotMove& m) { return std::make_tuple(m.special, m.goalColour, m.row); };
    std::vector<const BotMove*> best;
    for (const BotMove& move : moves) {
        if (std::find(refused.begin(), refused.end(), move) != refused.end()) continue;
        if (!best.empty() && rank(move) < rank(*best.front())) continue;
        if (!best.empty() && rank(*best.front()) < rank(move)) best.clear();
        best.push_back(&move);
    }
    if (best.empty()) return std::nullopt;
    std::uniform_int_distribution<std::size_t> pick(0, best.size() - 1);
    return *best[pick(random_)];
}

std::string Bot::checkBoard(const GameScene& game) {
    const std::size_t cells = static_cast<std::size_t>(game.boardWidth * game.boardHeight);
    if (game.coinList.size() != cells) {
        return "coinList holds " + std::to_string(game.coinList.size()) + " pieces on a " +
               std::to_string(game.boardWidth) + " x " + std::to_string(game.boardHeight) + " board";
    }
    std::set<const GameCoin*> seen;
    for (std::size_t i = 0; i < cells; ++i) {
        const GameCoin* piece = game.coinList[i];
        if (!piece) return "cell " + std::to_string(i) + " has no piece";
        if (!seen.insert(piece).second) return "the piece of cell " + std::to_string(i) + " is on another cell too";
        if (piece->getIndex() != static_cast<int>(i)) {
            return "the piece of cell " + std::to_string(i) + " has index " + std::to_string(piece->getIndex());
        }
        // A fired waiting butterfly leaves its code on the cleared, hidden cell until a refill
        // gives the cell a new piece (a cell below grease may wait for the rest of the level).
        const bool spentButterfly = piece->type == tile::kWaitingButterfly && piece->state == tile::state::kEmpty;
        if (!TileCatalogue::isPiece(piece->type) && piece->type != tile::kHiddenCoin && !spentButterfly)
            return "the piece of cell " + std::to_string(i) + " has code " + std::to_string(piece->type) +
                   ", which is in no catalogue";
    }
    return {};
}

}  // namespace pebbleton::sim
