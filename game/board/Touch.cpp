// Touch: picking the touched piece, the neighbour the finger moves into, which swaps are
// allowed, the swap animation and its outcome (a counted move or the swap back).
#include <cmath>

#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/services/SoundManager.h"

namespace {

// Only a player's swap gets the callback to TwochangeCoindone, which looks for matches. A swap
// back ends without one, so undoing a swap cannot start another check and another swap.
constexpr int kPlayerSwap = 1;
constexpr int kSwapBack = 3;
constexpr float kSwapBackTime = 0.15f;

/// Blockers that can never be swapped, whichever side of the swap they are on.
bool neverSwaps(int code) { return tile::isFixedPiece(code); }

}  // namespace

// Arms the touch before the lock is tested, so a touch begun under the lock stays armed and
// onTouchMoved tests the lock again. A touch on no piece stores -1, for which checkAdjacentCoin
// finds no neighbour, so no swap follows.
bool GameScene::onTouchBegan(pe::Touch* touch, pe::Event*) {
    const pe::Vec2 location = convertToNodeSpace(touch->getLocation());
    touchArmed = true;
    if (inputLocked) return true;
    touchedCell = checkPushGameCoin(location);
    if (touchedCell != -1) checkAddActWork();
    return true;
}

void GameScene::onTouchMoved(pe::Touch* touch, pe::Event*) {
    const pe::Vec2 location = convertToNodeSpace(touch->getLocation());
    if (!touchArmed || inLastCoin(location)) return;
    if (levelEnding) return;
    swapDirection = checkAdjacentCoin(location);
    if (swapDirection == -1) return;
    const int a = touchedCell;
    static constexpr int kSteps[] = {-1, 1, 0, 0};
    // Directions 0 and 1 step one cell left or right, 2 and 3 step one board width. On a board 9
    // wide, from cell 12, they give 11, 13, 3 and 21. The cell is on the board because
    // checkAdjacentCoin reports only neighbours that exist.
    const int b = swapDirection < 2 ? a + kSteps[swapDirection] : (swapDirection == 2 ? a - boardWidth : a + boardWidth);
    if (armedBooster != -1) return;
    touchArmed = false;  // at most one swap is tried per touch

    const GameCoin* source = getCoinById(a);
    const GameCoin* target = getCoinById(b);
    const int sourceCode = source->getType(), targetCode = target->getType();
    if (isThereGrease(a) != -1 || isThereGrease(b) != -1) return;
    // The touch is already disarmed here, so a refusal from this point on lasts until the next
    // touch.
    if (sourceCode == tile::kHole || neverSwaps(sourceCode) || isCheckinGlass(a) != -1 ||
        source->getState() == tile::state::kEmpty)
        return;
    if (inputLocked) return;
    // Placed between the checks of the two pieces: a touched piece that cannot move leaves the
    // hint running, while a refused target still ends it.
    stopHint();
    if (!tile::isBoardPiece(targetCode) || neverSwaps(targetCode) || isCheckinGlass(b) != -1 ||
        target->getState() == tile::state::kEmpty)
        return;
    if ((sourceCode == tile::kColourBomb && tile::isMonkey(targetCode)) ||
        (targetCode == tile::kColourBomb && tile::isMonkey(sourceCode)))
        return;
    checkTwoCoin(a, b);
}

void GameScene::onTouchEnded(pe::Touch*, pe::Event*) {}

// Tests each piece's own box in cell order, so where two boxes overlap the lower cell wins.
int GameScene::checkPushGameCoin(const pe::Vec2& point) const {
    for (std::size_t cell = 0; cell < coinList.size(); ++cell)
        if (coinList[cell]->getBoundingBox().containsPoint(point)) return static_cast<int>(cell);
    return -1;
}

bool GameScene::inLastCoin(const pe::Vec2& point) const {
    if (touchedCell < 0 || touchedCell >= static_cast<int>(coinList.size())) return false;
    return getCoinById(touchedCell)->getBoundingBox().containsPoint(point);
}

// The order of the table is the direction code that onTouchMoved turns back into a cell, so the
// two must change together. The exists flag is read before the piece is looked up and keeps rows
// apart: on a board 9 wide, cell 9 has no left neighbour, although cell 8 is a valid index.
int GameScene::checkAdjacentCoin(const pe::Vec2& point) const {
    const int cell = touchedCell;
    if (cell < 0 || cell >= boardWidth * boardHeight) return -1;
    const int row = cell / boardWidth, column = cell % boardWidth;
    struct Neighbour {
        bool exists;
        int cell;
    };
    const Neighbour neighbours[] = {
        {column > 0, cell - 1},
        {column < boardWidth - 1, cell + 1},
        {row > 0, cell - boardWidth},
        {row < boardHeight - 1, cell + boardWidth},
    };
    for (int direction = 0; direction < 4; ++direction) {
        const Neighbour& n = neighbours[direction];
        if (n.exists && getCoinById(n.cell)->getBoundingBox().containsPoint(point)) return direction;
    }
    return -1;
}

// Sorts the swap by its two codes. A plain swap costs a move only once TwochangeCoindone finds a
// match; colour bomb swaps and the special pairs are paid for here, as they need no match. False
// means a cell was negative and nothing was started.
bool GameScene::checkTwoCoin(int a, int b) {
    if (a < 0 || b < 0) return false;
    // Pieces bounced by the hint go back to their cells first.
    for (GameCoin* piece : coinList) {
        if (piece->getTag() != GameScene::kHintTag) continue;
        // The bounce has to stop before the position is set, or it would go on moving the piece
        // away from its cell.
        piece->stopAllActions();
        piece->setPosition(getCoinPos(piece->getIndex()));
    }
    const GameCoin* pieceA = getCoinById(a);
    const GameCoin* pieceB = getCoinById(b);
    greenDevilDone = false;
    initState_OnOff();
    greaseTouched = 0.f;

    const int codeA = pieceA->getType(), codeB = pieceB->getType();
    if (!tile::isSpecial(codeA) || !tile::isSpecial(codeB)) {
        const bool bombSwap = codeA == tile::kColourBomb || codeB == tile::kColourBomb;
        // A colour bomb swapped with cream does not fire: it is handled as a plain swap and goes
        // back unless something matches.
        if (!bombSwap || tile::isCream(codeA) || tile::isCream(codeB)) {
            TwochangeCoin(a, b, kPlayerSwap);
            return true;
        }
        colorBombCell = a;
        colorBombPartner = b;
        // Mode 0 is a colour bomb with an ordinary piece, mode 1 below a colour bomb with another
        // special piece.
        colorBombMode = 0;
        inputLocked = true;
        effectRunning = true;
        blockerStepCount = 0;
        settleTime = 0.f;
        endCheckTime = 0.f;
        decreaseMoveCNT();
        changeCoin(a, b, tile::kColourBomb);
        return true;
    }

    blockerStepCount = 0;
    inputLocked = true;
    hintIdleTime = moveCheckTime = settleTime = endCheckTime = 0.f;
    if (tile::isStripe(codeA) && tile::isStripe(codeB)) {
        stripePairCells = {a, b};
        decreaseMoveCNT();
        changeCoin(a, b, 13011311);
    } else if (tile::isAreaBomb(codeA) && tile::isAreaBomb(codeB)) {
        bombPairCells = {a, b};
        decreaseMoveCNT();
        changeCoin(a, b, 13211321);
    } else if ((tile::isStripe(codeA) && tile::isAreaBomb(codeB)) || (tile::isAreaBomb(codeA) && tile::isStripe(codeB))) {
        stripeBombCells = {a, b};
        decreaseMoveCNT();
        // Tested before the butterflies, so a colour bomb paired with a butterfly acts as a colour
        // bomb.
        changeCoin(a, b, 13011321);
    } else if (codeA == tile::kColourBomb || codeB == tile::kColourBomb) {
        colorBombCell = a;
        colorBombPartner = b;
        colorBombMode = 1;
        decreaseMoveCNT();
        effectRunning = true;
        changeCoin(a, b, tile::kColourBomb);
    } else if (tile::isButterfly(codeA)) {
        // butterflyCell holds a butterfly whichever side was touched; with two butterflies it is
        // the touched one.
        butterflyCell = a;
        butterflyPartner = b;
        decreaseMoveCNT();
        changeCoin(a, b, kButterflyPairCode);
    } else if (tile::isButterfly(codeB)) {
        butterflyCell = b;
        butterflyPartner = a;
        decreaseMoveCNT();
        changeCoin(a, b, kButterflyPairCode);
    } else {
        TwochangeCoin(a, b, kPlayerSwap);
    }
    return true;
}

// Exchanges the pieces in the list at once and lets the pictures follow. Piece A covers 1000 units
// a second, so cells 90 apart take 0.09 s, while piece B takes a fixed 0.15 s and carries the
// callback. TwochangeCoindone stops both pieces, so A must have arrived by then, which holds for
// distances up to 150.
void GameScene::TwochangeCoin(int a, int b, int kind) {
    GameCoin* pieceA = getCoinById(a);
    GameCoin* pieceB = getCoinById(b);
    const pe::Vec2 pa = getCoinPos(a), pb = getCoinPos(b);

    pieceA->setState(tile::state::kMoving);
    pieceA->stopAllActions();
    pieceA->runAction(pe::MoveTo::create(std::hypot(pa.x - pb.x, pa.y - pb.y) / 1000.f, pb));

    pieceB->setState(tile::state::kMoving);
    pieceB->stopAllActions();
    // After a swap back both pieces count as resting while they still slide.
    if (kind == kSwapBack) {
        pieceA->setState(tile::state::kResting);
        pieceB->setState(tile::state::kResting);
    }
    pe::FiniteTimeAction* back = pe::MoveTo::create(kSwapBackTime, pa);
    if (kind == kPlayerSwap) {
        back = pe::Sequence::create(back, pe::CallFunc::create([this, pieceA, pieceB, a, b] {
                                        TwochangeCoindone(pieceA, pieceB, a, b);
                                    }));
    }
    pieceB->runAction(back);

    // The list and both indexes must change together, since checkTwoCoin returns a hinted piece to
    // the cell its index names. From here cell a holds piece B.
    coinList.swapElements(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    pieceA->setIndex(b);
    pieceB->setIndex(a);
}

void GameScene::TwochangeCoindone(GameCoin* pieceA, GameCoin* pieceB, int a, int b) {
    pieceA->stopAllActions();
    pieceB->stopAllActions();
    pieceA->setState(tile::state::kResting);
    pieceB->setState(tile::state::kResting);
    actCounters.clear();
    actRecords.clear();
    greaseTouched = 0.f;

    // Both cells are checked before the sum is tested, so a match at one does not skip the other.
    const int m1 = checkinOtherPlace(getCoinById(a)->getType(), a, 1);
    const int m2 = checkinOtherPlace(getCoinById(b)->getType(), b, 1);
    if (m1 + m2 < 1) {
        SoundManager::playEffectSound(SoundManager::Mismatch);
        // The same cells in the same order undo the swap, because TwochangeCoin looks up which
        // piece each cell holds now. No move has been counted yet.
        TwochangeCoin(a, b, kSwapBack);
        greenDevilDone = true;
        return;
    }
    blockerStepCount = 0;
    inputLocked = true;
    hintIdleTime = moveCheckTime = settleTime = endCheckTime = 0.f;
    SoundManager::playEffectSound(SoundManager::AlGo);
    decreaseMoveCNT();
    noMoveYet = false;
    for (const int cell : {a, b}) {
        GameCoin* piece = getCoinById(cell);
        if (piece->getType() == tile::kFirstCream || piece->getType() == tile::kFirstCream + 1) WorkCreamComp(piece);
    }
}
