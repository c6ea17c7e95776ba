// Combinations: the swap that precedes a combined effect and the three patterns built from stripes
// and area bombs (a cross, a three-wide cross and a six by six block).
#include <algorithm>
#include <cstdlib>

#include "engine/scene/Action.h"
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/services/SoundManager.h"

namespace {

// The swap takes 0.15 + 0.1 + 0.1 = 0.35 in all, and only then does coinMoveDonebyAct run.
constexpr float kSwapTime = 0.15f;
constexpr float kBounceTime = 0.1f;
constexpr float kBounce = 5.f;

}  // namespace

// Slides the piece to target, lets it bounce and hands code, a and b on to coinMoveDonebyAct at
// the end of the sequence. Nothing is hit or cleared before that last step. The piece is marked
// kMoving for the whole flight and goes back to kResting in the callback.
void GameScene::moveCoinbyAct(GameCoin* piece, const pe::Vec2& target, int value, int code, int a, int b) {
    if (!piece) return;
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    piece->runAction(pe::Sequence::create(
        pe::MoveTo::create(kSwapTime, target), pe::MoveBy::create(kBounceTime, pe::Vec2(0.f, kBounce)),
        pe::MoveBy::create(kBounceTime, pe::Vec2(0.f, -kBounce)),
        pe::CallFunc::create([this, piece, value, code, a, b] { coinMoveDonebyAct(piece, value, code, a, b); })));
}

void GameScene::coinMoveDonebyAct(GameCoin* piece, int, int code, int a, int b) {
    if (piece) {
        piece->stopAllActions();
        piece->setState(tile::state::kResting);
    }
    const int cells = boardWidth * boardHeight;
    // This comes after the piece has been put to rest, so a bad cell number ends the combination
    // without leaving the piece in kMoving. The lines below use getCoinById without a null check
    // and rely on this range.
    if (a < 0 || a >= cells || b < 0 || b >= cells) return;

    // Both landing cells take the same hits: neighbour damage, the goal report and one snow hit.
    GameCoin* onTouched = getCoinById(a);
    hitNeighbours(onTouched);
    toTarget(a, 102);
    isThereNeiCheckCoin_botsnow(onTouched);
    GameCoin* onPartner = getCoinById(b);
    hitNeighbours(onPartner);
    isThereNeiCheckCoin_botsnow(onPartner);
    toTarget(b, 102);

    // Each landing cell is handled with the other as its partner. The types are read here, after
    // the hits above, not before them.
    checkinOtherPlaceTwoAct(getCoinById(a)->getType(), a, 1, b, code);
    checkinOtherPlaceTwoAct(getCoinById(b)->getType(), b, 1, a, code);
    if (feel) feel->combination(code);
    // The stripe and bomb patterns take their cells from stripePairCells, stripeBombCells and
    // bombPairCells, not from a and b. The butterfly pair gets its two cells here, before its
    // action starts. Another code starts no pattern.
    switch (code) {
    case kStripePairCode:
        action_13011311(0.f);
        break;
    case kStripeBombCode:
        action_13011321cross(0.f);
        break;
    case kBombPairCode:
        action_13211321(0.f);
        break;
    case kButterflyPairCode:
        butterflyCell = a;
        butterflyPartner = b;
        action_1331(0.f, -1);
        break;
    default:
        break;
    }
}

// Shared ending of the three patterns. Whatever is in actQueue was added during the sweep, because
// each pattern empties it first. If something waits there, effectRunning stays set and
// multiActDrop carries on; otherwise the effect ends here.
void GameScene::finishCombinedPattern() {
    clearSelectCoinAct();
    if (!actQueue.empty()) multiActDrop(0.f);
    else effectRunning = false;
}

void GameScene::action_13011311(float) {
    const int centre = stripePairCells[1];
    if (centre < 0 || centre >= boardWidth * boardHeight) return;
    const int own1 = stripePairCells[0], own2 = stripePairCells[1];
    // On a board 9 wide, centre 40 gives row 4 and column 4: the first loop sweeps cells 36 to 44,
    // the second 4, 13 and so on down to the last row.
    const int row = centre / boardWidth, column = centre % boardWidth;

    actQueue.clear();
    AddSpineEff(getCoinById(centre), 3);
    effectRunning = true;
    // The centre is met twice; the second visit finds it cleared.
    for (int c = 0; c < boardWidth; ++c) sweepCell(row * boardWidth + c, own1, own2, std::abs(c - column), true);
    for (int r = 0; r < boardHeight; ++r) sweepCell(r * boardWidth + column, own1, own2, std::abs(r - row), true);
    finishCombinedPattern();
    SoundManager::playEffectSound(SoundManager::AlGo);
}

void GameScene::action_13011321cross(float) {
    const int centre = stripeBombCells[1];
    if (centre < 0 || centre >= boardWidth * boardHeight) return;
    const int own1 = stripeBombCells[0], own2 = stripeBombCells[1];
    const int row = centre / boardWidth, column = centre % boardWidth;
    // At an edge the band shrinks to two lines: for row 0, top is 0 and bottom is 1.
    const int top = std::max(row - 1, 0), bottom = std::min(row + 1, boardHeight - 1);
    const int left = std::max(column - 1, 0), right = std::min(column + 1, boardWidth - 1);

    actQueue.clear();
    AddSpineEff(getCoinById(centre), 5);
    effectRunning = true;
    // One distance value runs through both passes: set on the centre's row and column, kept
    // elsewhere.
    int distance = 0;
    // The order of visits decides the distances. With the centre at row 4, column 4, column 0 gets
    // 0, 4, 4 for rows 3 to 5, and column 1 gets 4, 3, 3, its first value left over from column 0.
    auto visit = [&](int r, int c) {
        if (r == row) distance = std::abs(c - column);
        if (c == column) distance = std::abs(r - row);
        sweepCell(r * boardWidth + c, own1, own2, distance, false);
    };
    for (int c = 0; c < boardWidth; ++c)
        for (int r = top; r <= bottom; ++r) visit(r, c);
    // The rows of the band were swept over their full width above, so they are skipped and no cell
    // is visited twice.
    for (int r = 0; r < boardHeight; ++r) {
        if (r >= top && r <= bottom) continue;
        for (int c = left; c <= right; ++c) visit(r, c);
    }
    finishCombinedPattern();
    SoundManager::playEffectSound(SoundManager::AlGo);
}

void GameScene::action_13211321(float) {
    const int cells = boardWidth * boardHeight;
    const int first = bombPairCells[0], second = bombPairCells[1];
    if (first < 0 || first >= cells || second < 0 || second >= cells) return;
    // The centre takes its row from the first cell and its column from the second. On a board 9
    // wide, cells 40 and 41 give row 4, column 5, so the block covers rows 1 to 6 and columns 2 to
    // 7.
    const int row = first / boardWidth, column = second % boardWidth;

    actQueue.clear();
    AddSpineEff(getCoinById(first), 4);
    effectRunning = true;
    // Three rows above the centre and two below, three columns left and two right.
    int distance = 0;
    for (int r = std::max(row - 3, 0); r <= std::min(row + 2, boardHeight - 1); ++r) {
        for (int c = std::max(column - 3, 0); c <= std::min(column + 2, boardWidth - 1); ++c) {
            if (c == column) distance = std::abs(r - row);
            else if (r == row) distance = std::abs(c - column);
            sweepCell(r * boardWidth + c, first, second, distance, false);
        }
    }
    SoundManager::playEffectSound(SoundManager::BombBomb);
    finishCombinedPattern();
}
