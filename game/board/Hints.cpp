// Hints: the search for a possible move, the hint that bounces it, and the reshuffle of a board
// without a move.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {


// Results of the move test beyond checkinOtherPlace's: a special piece swapped with the
// neighbour above, below, left or right.
constexpr int kSpecialUp = 12;
constexpr int kSpecialDown = 13;
constexpr int kSpecialLeft = 14;
constexpr int kSpecialRight = 15;

constexpr float kBounceStep = 0.5f;
constexpr float kBounceHeight = 10.f;
constexpr int kBounceMoves = 6;

constexpr float kJitterTime = 0.05f;
constexpr float kFinalShakeTime = 0.25f;
constexpr int kJitters = 6;
constexpr int kJitterRange = 15;
constexpr int kFirstFinalRange = 45;
constexpr int kSecondFinalRange = 115;
constexpr float kExchangeDelay = 1.15f;
constexpr float kShuffleEndDelay = 1.35f;
constexpr float kExchangeTime = 0.15f;
constexpr int kExchangeZ = 10;

/// Codes that never move in a swap.
bool isUnswappable(int code) {
    return code == tile::kHole || tile::isFixedPiece(code) || code == tile::kCat || tile::isCream(code);
}

/// (rand() mod range) with a random sign.
float signedRandom(int range) {
    const int magnitude = std::rand() % range;
    return static_cast<float>(std::rand() % 2 == 0 ? magnitude : -magnitude);
}

pe::Vec2 randomOffset(int range) {
    const float dx = signedRandom(range);
    const float dy = signedRandom(range);
    return {dx, dy};
}

}  // namespace

bool GameScene::possibleMoving(int cell) const {
    const GameCoin* piece = getCoinById(cell);
    return !isUnswappable(piece->getType()) && isThereGrease(cell) == -1 && isCheckinGlass(cell) == -1 &&
           piece->getState() != tile::state::kEmpty;
}

int GameScene::getHinfInfo(int code, int cell, int /*flag*/) {
    runUp.clear();
    runDown.clear();
    runLeft.clear();
    runRight.clear();
    const int colour = remarkType(code);
    if (tile::isCream(colour)) return 0;

    // The arm rule of the move test: the colour, resting, nothing over it (visibility is not
    // tested here).
    const auto joins = [&](int other) {
        const GameCoin* piece = getCoinById(other);
        return remarkType(piece->getType()) == colour && piece->getState() == tile::state::kResting &&
               isCheckinGlass(other) == -1 && isThereGrease(other) == -1;
    };
    const int w = boardWidth;
    const int row = cell / w;
    const int column = cell % w;
    for (int r = row - 1; r >= 0 && joins(r * w + column); --r) runUp.push_back(r * w + column);
    for (int r = row + 1; r < boardHeight && joins(r * w + column); ++r) runDown.push_back(r * w + column);
    for (int c = column - 1; c >= 0 && joins(row * w + c); --c) runLeft.push_back(row * w + c);
    for (int c = column + 1; c < w && joins(row * w + c); ++c) runRight.push_back(row * w + c);

    const int v = static_cast<int>(runUp.size() + runDown.size());
    const int h = static_cast<int>(runLeft.size() + runRight.size());
    if (v > 3) return 10;
    if (h == 4) return 11;
    if (v != 0 && v + h == 4) return 9;

    // Squares: the diagonal piece must carry the colour's own code (chained and special pieces
    // do not complete one), rest and have no glass over it.
    const auto squares = [&](int diagonal) {
        const GameCoin* piece = getCoinById(diagonal);
        return piece->getType() == colour && piece->getState() == tile::state::kResting &&
               isCheckinGlass(diagonal) == -1;
    };
    if (!runLeft.empty() && !runUp.empty() && squares(cell - w - 1)) return 5;
    if (!runRight.empty() && !runUp.empty() && squares(cell - w + 1)) return 6;
    if (!runLeft.empty() && !runDown.empty() && squares(cell + w - 1)) return 7;
    if (!runRight.empty() && !runDown.empty() && squares(cell + w + 1)) return 8;

    if (v == 3) return 3;
    if (h == 3) return 4;
    if (v == 2) return 1;
    if (h == 2) return 2;
    return 0;
}

bool GameScene::workforHint(bool show) {
    hintCells.clear();
    const int w = boardWidth;

    int moveCell = -1;  // the piece to move
    int landing = -1;   // where it lands, for the shapes of a swap
    int result = 0;
    for (int row = boardHeight - 1; row >= 0 && result == 0; --row) {
        for (int column = 0; column < w && result == 0; ++column) {
            const int x = row * w + column;
            GameCoin* piece = getCoinById(x);
            if (!possibleMoving(x) || piece->getState() != tile::state::kResting) continue;

            // Swaps with the neighbour left, right, up, down: the moved piece tested at its new
            // place, the board put back at once.
            const int swaps[4] = {column > 0 ? x - 1 : -1, column < w - 1 ? x + 1 : -1, row > 0 ? x - w : -1,
                                  row < boardHeight - 1 ? x + w : -1};
            for (const int n : swaps) {
                if (n < 0 || !possibleMoving(n)) continue;
                coinList.swapElements(static_cast<std::size_t>(x), static_cast<std::size_t>(n));
                result = getHinfInfo(getCoinById(n)->getType(), n, 1);
                coinList.swapElements(static_cast<std::size_t>(x), static_cast<std::size_t>(n));
                if (result > 0) {
                    landing = n;
                    break;
                }
            }

            // A colour bomb beside any resting piece, or two special pieces side by side.
            const int kind = getStateforAct(piece);
            if (result == 0 && kind >= 2 && kind <= 6 && possibleMoving_black(x)) {
                const int neighbours[4] = {row > 0 ? x - w : -1, row < boardHeight - 1 ? x + w : -1,
                                           column > 0 ? x - 1 : -1, column < w - 1 ? x + 1 : -1};
                constexpr int kResults[4] = {kSpecialUp, kSpecialDown, kSpecialLeft, kSpecialRight};
                const auto bombPartner = [&](int n) {
                    const GameCoin* other = getCoinById(n);
                    return other->getState() == tile::state::kResting && other->getType() != tile::kHole &&
                           !tile::isCream(other->getType());
                };
                const auto specialPartner = [&](int n) {
                    const GameCoin* other = getCoinById(n);
                    const int otherKind = getStateforAct(other);
                    return other->getState() == tile::state::kResting && otherKind >= 2 && otherKind <= 6 &&
                           possibleMoving_black(n);
                };
                if (piece->getType() == tile::kColourBomb)
                    for (int k = 0; k < 4 && result == 0; ++k)
                        if (neighbours[k] >= 0 && bombPartner(neighbours[k])) result = kResults[k];
                for (int k = 0; k < 4 && result == 0; ++k)
                    if (neighbours[k] >= 0 && specialPartner(neighbours[k])) result = kResults[k];
            }
            if (result > 0) moveCell = x;
        }
    }
    if (result == 0) return false;
    if (!show) return true;

    const auto append = [this](const std::vector<int>& cells) {
        hintCells.insert(hintCells.end(), cells.begin(), cells.end());
    };
    hintCells.push_back(moveCell);
    switch (result) {
    case 1:
    case 3:
    case 10:
        append(runUp);
        append(runDown);
        break;
    case 2:
    case 4:
    case 11:
        append(runLeft);
        append(runRight);
        break;
    case 5:
        hintCells.push_back(landing - w - 1);
        append(runLeft);
        append(runUp);
        break;
    case 6:
        hintCells.push_back(landing - w + 1);
        append(runRight);
        append(runUp);
        break;
    case 7:
        hintCells.push_back(landing + w - 1);
        append(runLeft);
        append(runDown);
        break;
    case 8:
        hintCells.push_back(landing + w + 1);
        append(runRight);
        append(runDown);
        break;
    case 9:
        append(runUp);
        append(runDown);
        append(runLeft);
        append(runRight);
        break;
    case kSpecialUp: hintCells.push_back(moveCell - w); break;
    case kSpecialDown: hintCells.push_back(moveCell + w); break;
    case kSpecialLeft: hintCells.push_back(moveCell - 1); break;
    case kSpecialRight: hintCells.push_back(moveCell + 1); break;
    default: break;
    }

    if (effectRunning) return true;
    for (const int cell : hintCells) {
        GameCoin* piece = getCoinById(cell);
        if (tile::isChained(piece->getType())) continue;  // a chained piece does not bounce
        piece->setTag(kHintTag);
        std::vector<pe::FiniteTimeAction*> bounce;
        for (int k = 0; k < kBounceMoves; ++k)
            bounce.push_back(pe::MoveBy::create(kBounceStep, pe::Vec2(0.f, k % 2 == 0 ? kBounceHeight : -kBounceHeight)));
        bounce.push_back(pe::CallFunc::create([this, piece] { HintMoveDone(piece); }));
        piece->runAction(pe::Sequence::create(bounce));
    }
    return true;
}

void GameScene::stopHint() {
    // The move check empties hintCells every 0.2 s while a hint may still be bouncing, so the
    // pieces carrying the hint's tag are stopped too.
    for (int cell = 0; cell < static_cast<int>(coinList.size()); ++cell) {
        GameCoin* piece = getCoinById(cell);
        const bool listed = std::find(hintCells.begin(), hintCells.end(), cell) != hintCells.end();
        if (!listed && piece->getTag() != kHintTag) continue;
        piece->stopAllActions();
        piece->setPosition(getCoinPos(cell));
        if (piece->getTag() == kHintTag) piece->setTag(-1);
    }
}

void GameScene::HintMoveDone(GameCoin* piece) {
    piece->setTag(-1);
    hintIdleTime = 0.f;
}

void GameScene::workforHintNewly() {
    shuffleFirst.clear();
    shuffleSecond.clear();

    std::vector<int> candidates;
    for (int cell = 0; cell < static_cast<int>(coinList.size()); ++cell) {
        const GameCoin* piece = getCoinById(cell);
        const int kind = getStateforAct(piece);
        if (possibleMoving_black(cell) && kind >= 1 && kind <= 6 && piece->getState() == tile::state::kResting)
            candidates.push_back(cell);
    }
    for (int i = 0; !candidates.empty(); ++i) {
        const std::size_t pick = static_cast<std::size_t>(std::rand()) % candidates.size();
        (i % 2 == 0 ? shuffleFirst : shuffleSecond).push_back(candidates[pick]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    // The shake: six quick jitters (pauses after all but the third), then a slower move off the
    // cell, 1.1 s in all. A candidate without a partner keeps still.
    const std::size_t pairs = std::min(shuffleFirst.size(), shuffleSecond.size());
    const auto shake = [this](int cell, int finalRange) {
        std::vector<pe::FiniteTimeAction*> steps;
        for (int k = 1; k <= kJitters; ++k) {
            const pe::Vec2 offset = randomOffset(kJitterRange);
            steps.push_back(pe::MoveBy::create(kJitterTime, offset));
            steps.push_back(pe::MoveBy::create(kJitterTime, pe::Vec2(-offset.x, -offset.y)));
            if (k != 3) steps.push_back(pe::DelayTime::create(kJitterTime));
        }
        steps.push_back(pe::MoveBy::create(kFinalShakeTime, randomOffset(finalRange)));
        getCoinById(cell)->runAction(pe::Sequence::create(steps));
    };
    for (std::size_t i = 0; i < pairs; ++i) shake(shuffleFirst[i], kFirstFinalRange);
    for (std::size_t i = 0; i < pairs; ++i) shake(shuffleSecond[i], kSecondFinalRange);

    scheduleOnce([this](float dt) { changeCoinforHint(dt); }, kExchangeDelay, "changeCoinforHint");
    scheduleOnce([this](float dt) { changeCoinforHintDone(dt); }, kShuffleEndDelay, "changeCoinforHintDone");
}

void GameScene::changeCoinforHint(float /*dt*/) {
    if (reshuffleMustStop()) {
        cancelReshuffle();
        return;
    }
    const std::size_t pairs = std::min(shuffleFirst.size(), shuffleSecond.size());
    const auto cells = static_cast<int>(coinList.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const int a = shuffleFirst[i];
        const int b = shuffleSecond[i];
        if (a < 0 || b < 0 || a >= cells || b >= cells) continue;
        GameCoin* pieceA = getCoinById(a);
        GameCoin* pieceB = getCoinById(b);
        // A piece that other work has taken over since the shake began (cleared, falling) is
        // left to it: stopping it here would strand it mid-move.
        if (!shakenPieceRests(a) || !shakenPieceRests(b)) {
            for (const int cell : {a, b}) settleShakenPiece(cell);
            continue;
        }
        pieceB->setPosition(getCoinPos(a));
        coinList.swapElements(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        pieceA->setIndex(b);
        pieceB->setIndex(a);
        pieceA->setLocalZOrder(kExchangeZ);
        pieceB->setLocalZOrder(kExchangeZ);
        pieceA->stopAllActions();
        pieceA->runAction(pe::MoveTo::create(kExchangeTime, getCoinPos(b)));
    }
    // After several reshuffles in a row without a move, the plain pieces are recoloured so
    // that one exists.
    if (reshufflesInARow > kReshufflesBeforeRedraw) redrawForMove();
}

void GameScene::changeCoinforHintDone(float /*dt*/) {
    shuffling = false;
    reshuffleDone = true;
    // The move check restarts its 0.2 s from here, so the settle check (0.15 s) clears any
    // match the exchange made before the board is searched for a move again.
    moveCheckTime = 0.f;
}

bool GameScene::reshuffleMustStop() const {
    return goalsComplete || levelEnding || completionShown || outOfMovesShown || bonusMode;
}

bool GameScene::shakenPieceRests(int cell) const {
    const GameCoin* piece = getCoinById(cell);
    return piece->getState() == tile::state::kResting && piece->getIndex() == cell && possibleMoving_black(cell);
}

void GameScene::settleShakenPiece(int cell) {
    if (cell < 0 || cell >= static_cast<int>(coinList.size())) return;
    GameCoin* piece = getCoinById(cell);
    // Only a resting piece's actions are the shake's; a moving one belongs to other work.
    if (piece->getState() != tile::state::kResting) return;
    piece->stopAllActions();
    piece->setPosition(getCoinPos(cell));
}

void GameScene::cancelReshuffle() {
    unschedule("changeCoinforHint");
    unschedule("changeCoinforHintDone");
    const std::size_t pairs = std::min(shuffleFirst.size(), shuffleSecond.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        settleShakenPiece(shuffleFirst[i]);
        settleShakenPiece(shuffleSecond[i]);
    }
    shuffleFirst.clear();
    shuffleSecond.clear();
    shuffling = false;
}

bool GameScene::isRedrawable(int cell) const {
    const GameCoin* piece = getCoinById(cell);
    // A mouse rides its piece as a child, which recolouring would drop.
    return tile::isPlain(piece->getType()) && piece->getState() == tile::state::kResting && !isFixedCell(cell) &&
           !hasMouse(piece);
}

std::vector<GameScene::RedrawPlan> GameScene::redrawPlans() const {
    std::vector<RedrawPlan> plans;
    const int w = boardWidth, h = boardHeight;
    if (w <= 0 || h <= 0) return plans;
    // The colour a piece that is not recoloured lends to a run (0: none).
    const auto fixedColour = [this](int cell) {
        const GameCoin* piece = getCoinById(cell);
        const int colour = remarkType(piece->getType());
        const bool joins = tile::isPlain(colour) && piece->getState() == tile::state::kResting &&
                           isCheckinGlass(cell) == -1 && isThereGrease(cell) == -1;
        return joins ? colour : 0;
    };
    for (int x = 0; x < w * h; ++x) {
        if (!isRedrawable(x) || !possibleMoving(x)) continue;
        const int xr = x / w, xc = x % w;
        const int neighbours[4][2] = {{xr, xc - 1}, {xr, xc + 1}, {xr - 1, xc}, {xr + 1, xc}};
        for (const auto& [nr, nc] : neighbours) {
            if (nr < 0 || nr >= h || nc < 0 || nc >= w || !possibleMoving(nr * w + nc)) continue;
            // The two cells that, with the piece moved onto n, make three in a line.
            const int lines[6][2][2] = {{{0, -2}, {0, -1}}, {{0, -1}, {0, 1}}, {{0, 1}, {0, 2}},
                                        {{-2, 0}, {-1, 0}}, {{-1, 0}, {1, 0}}, {{1, 0}, {2, 0}}};
            for (const auto& line : lines) {
                int arm[2] = {-1, -1};
                for (int k = 0; k < 2; ++k) {
                    const int r = nr + line[k][0], c = nc + line[k][1];
                    if (r >= 0 && r < h && c >= 0 && c < w && r * w + c != x) arm[k] = r * w + c;
                }
                if (arm[0] < 0 || arm[1] < 0) continue;
                int colour = 0;
                bool possible = true;
                for (const int cell : arm) {
                    if (isRedrawable(cell)) continue;
                    const int fixed = fixedColour(cell);
                    if (fixed == 0 || (colour != 0 && fixed != colour)) possible = false;
                    else colour = fixed;
                }
                if (possible) plans.push_back({x, arm[0], arm[1], colour});
            }
        }
    }
    return plans;
}

bool GameScene::hasReadyMadeRun() const {
    const int w = boardWidth, h = boardHeight;
    for (int cell = 0; cell < w * h; ++cell) {
        const int colour = remarkType(getCoinById(cell)->getType());
        if (!tile::isPlain(colour) || !isRunCell(cell, colour)) continue;
        const int r = cell / w, c = cell % w;
        const auto same = [&](int rr, int cc) { return rr < h && cc < w && isRunCell(rr * w + cc, colour); };
        if (same(r, c + 1) && same(r, c + 2)) return true;
        if (same(r + 1, c) && same(r + 2, c)) return true;
        if (same(r, c + 1) && same(r + 1, c) && same(r + 1, c + 1)) return true;
    }
    return false;
}

bool GameScene::redrawForMove() {
    const std::vector<RedrawPlan> plans = redrawPlans();
    if (plans.empty()) return false;
    std::vector<int> redrawn;
    for (int cell = 0; cell < boardWidth * boardHeight; ++cell)
        if (isRedrawable(cell)) redrawn.push_back(cell);
    const auto randomColour = [] { return tile::kFirstPlain + std::rand() % tile::kRandomColours; };
    const auto recolour = [this](int cell, int colour) {
        GameCoin* piece = getCoinById(cell);
        if (piece->getType() == colour) return;
        // setNewCoin shows the piece and resets its scale; the exchange slide keeps running.
        const pe::Vec2 position = piece->getPosition();
        setNewCoin(piece, colour);
        piece->setPosition(position);
    };
    // A board without a ready-made run is preferred; after enough tries one with a run will do
    // (the settle check clears it).
    constexpr int kTries = 24;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const RedrawPlan& plan = plans[static_cast<std::size_t>(std::rand()) % plans.size()];
        const int colour = plan.colour != 0 ? plan.colour : randomColour();
        for (const int cell : redrawn) recolour(cell, randomColour());
        for (const int cell : {plan.piece, plan.armA, plan.armB})
            if (isRedrawable(cell)) recolour(cell, colour);
        if (!hasReadyMadeRun()) break;
    }
    return true;
}

void GameScene::endWithoutPossibleMove() {
    noMovePossible = true;
    pe::logAt(pe::LogLevel::Warning,
              "level %d: no exchange or recolouring of its pieces can make a move on this board; the level ends",
              level ? level->number : 0);
    inputLocked = true;
    // With no move left the end check takes the out-of-moves path (without the offer of more
    // moves, which could not be played).
    if (moveLabel) moveLabel->setString("0");
}
