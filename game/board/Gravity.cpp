// Gravity: pieces fall straight into the empty cells below them, the top of every column is
// refilled with new pieces falling in from above the board, and the combination swap move.
#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr float kFallSpeed = 755.f;  // design units per second
constexpr float kSlideTime = 0.15f;
constexpr float kBounce = 12.f;
constexpr float kSwapTime = 0.15f;
constexpr float kSwapBounce = 5.f;
constexpr int kMovingZ = 10;
constexpr int kSlide = 100;
constexpr std::size_t kTopHoleFeature = 0;

/// hypot(dx, dy); nearly every fall is straight down, where that is |dy| exactly.
float fallLength(float dx, float dy) { return dx == 0.f ? std::fabs(dy) : std::hypot(dx, dy); }

}  // namespace

void GameScene::moveUpDeadCoin_black(float) {
    if (dropsInFlight > 0) return;
    const int w = boardWidth;
    const bool overlays = hasOverlays();  // else only the codes fix a cell
    for (int column = 0; column < w; ++column) {
        // Nothing moves below the lowest empty cell: passed over at a few loads a cell. A moving
        // or converging piece met first ends the column, as in the walk below.
        int row = boardHeight - 1;
        for (; row >= 0; --row) {
            const GameCoin* piece = getCoinById(row * w + column);
            const int state = piece->getState();
            if ((state == 1 || state == 3 || state == 4) && piece->getType() != 0) break;  // holes are passed
        }
        if (row < 0 || getCoinById(row * w + column)->getState() != 1) continue;
        // e: empty cells met; h: holes met after the first empty cell; m: pieces moved since
        // the counters were last reset.
        int e = 0, h = 0, m = 0;
        for (; row >= 0; --row) {
            const int cell = row * w + column;
            GameCoin* piece = getCoinById(cell);
            if (piece->getType() == 0) {
                if (e > 0) ++h;
                continue;
            }
            if ((e != 0 || h != 0 || m != 0) && (overlays ? isFixedCell(cell) : isFixedCode(piece->getType())))
                e = h = m = 0;  // nothing to reset otherwise
            const int state = piece->getState();
            if (state == 1) {
                ++e;
                continue;
            }
            if (state == 3 || state == 4) break;  // left for a later drop step
            if (e == 0) continue;
            const int target = cell + (e + h) * w;
            if (target >= w * boardHeight || getCoinById(target)->getType() == 0) continue;
            ++dropsInFlight;
            changeCoin_black(cell, target, 0);
            if (++m == e) m = h = 0;  // the pieces above the gap no longer jump the holes
        }
    }
}

void GameScene::changeCoin_black(int cell, int target, int kind) {
    GameCoin* piece = getCoinById(cell);
    GameCoin* empty = getCoinById(target);
    empty->setPosition(piece->getPosition());
    coinList.swapElements(static_cast<std::size_t>(cell), static_cast<std::size_t>(target));
    piece->setIndex(target);
    empty->setIndex(cell);
    piece->setLocalZOrder(kMovingZ);
    empty->setLocalZOrder(kMovingZ);
    moveCoin_black(piece, getCoinPos(target), false, kind);
}

namespace {

/// Makes a piece's kept fall on its first fall. Its end call: the piece lands; a fall it asks
/// for meanwhile cannot restart this one.
[[gnu::noinline]] void makeKeptFall(pe::RefPtr<FallAndBounce>& kept, GameScene* game, bool eased) {
    kept = FallAndBounce::create(
        eased, kBounce,
        [](void* context, pe::Node* moved) {
            auto* piece = static_cast<GameCoin*>(moved);
            const pe::RefPtr<GameCoin> guard(piece);
            piece->fallEnding = true;
            static_cast<GameScene*>(context)->coinMoveDone_black(piece);
            piece->fallEnding = false;
        },
        game);
}

FallAndBounce& keptFallOf(GameScene* game, GameCoin* piece, bool eased) {
    pe::RefPtr<FallAndBounce>& kept = piece->falls[eased ? 1 : 0];
    if (!kept) [[unlikely]]
        makeKeptFall(kept, game, eased);
    return *kept;
}

}  // namespace

FallAndBounce& GameScene::keptFall(GameCoin* piece, bool eased) { return keptFallOf(this, piece, eased); }

void GameScene::moveCoin_black(GameCoin* piece, const pe::Vec2& target, bool eased, int kind) {
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    if (kind == kSlide) {
        auto* done = pe::CallFunc::create([this, piece] { coinMoveDone_black(piece); });
        piece->runAction(pe::Sequence::create(pe::MoveTo::create(kSlideTime, target), done));
        return;
    }
    const pe::Vec2 from = piece->getPosition();
    const float time = fallLength(target.x - from.x, target.y - from.y) / kFallSpeed;
    if (piece->fallEnding) {
        // Asked from the end call of its own kept fall, which is still running: a new one.
        auto* fall = FallAndBounce::create(
            eased, kBounce,
            [](void* game, pe::Node* moved) {
                static_cast<GameScene*>(game)->coinMoveDone_black(static_cast<GameCoin*>(moved));
            },
            this);
        fall->setFall(time, target);
        piece->runAction(fall);
        return;
    }
    // Every refill and drop sets pieces falling by the dozen: each piece keeps its fall and runs
    // it again with the new end and time, as a new one would run.
    FallAndBounce& fall = keptFallOf(this, piece, eased);
    fall.setFall(time, target);
    piece->runAction(&fall);
}

void GameScene::prepareFalls() {
    for (GameCoin* piece : coinList) {
        keptFall(piece, false);
        keptFall(piece, true);
    }
}

void GameScene::coinMoveDone_black(GameCoin* piece) {
    piece->stopAllActions();
    piece->setState(tile::state::kResting);
    // A piece that ends its move on the board shows, even when a long frame carried it past
    // the top cell before it could be revealed there.
    if (piece->getType() != 0 && !piece->isVisible()) piece->setVisible(true);
    if (tile::isCream(piece->getType())) WorkCreamComp(piece);
    if (dropsInFlight > 0) --dropsInFlight;
    checkDropforBlackbyOne(piece->getIndex());
    if (feel) feel->pieceLanded(piece);
}

void GameScene::addNewCoin_black(float) {
    newPieceCount.fill(0);
    holesAbove.fill(0);
    const int columns = std::min(boardWidth, static_cast<int>(newPieceCount.size()));
    const bool topHoleCodesOn = levelFeatures.size() > kTopHoleFeature && levelFeatures[kTopHoleFeature] == 1;
    for (int column = 0; column < columns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        const int topCode = c < topHoleCodes.size() ? topHoleCodes[c] : 0;
        const int code = topHoleCodesOn && topCode >= tile::kFirstPlain ? topCode : -1;  // -1: a random colour
        for (int row = 0; row < boardHeight; ++row) {
            GameCoin* piece = getCoinById(row * boardWidth + column);
            if (piece->getState() == tile::state::kEmpty) {
                ++newPieceCount[c];
                setNewCoin(piece, code);
                piece->setVisible(false);
            } else if (piece->getType() == 0) {
                ++holesAbove[c];
            } else {
                break;  // only the top run of empty cells and holes is refilled
            }
        }
    }
    addNewCoinAction_black();
}

void GameScene::addNewCoinAction_black() {
    const int columns = std::min(boardWidth, static_cast<int>(newPieceCount.size()));
    for (int column = 0; column < columns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        const int n = newPieceCount[c];
        if (n <= 0) continue;
        const int total = std::min(n + holesAbove[c], boardHeight);
        const int lowest = (total - 1) * boardWidth + column;
        const int bottom = c < columnBottomCell.size() ? columnBottomCell[c] : -1;
        const bool eased = lowest == bottom;  // a column emptied to its bottom accelerates
        const int top = c < columnTopCell.size() && columnTopCell[c] >= 0 ? columnTopCell[c] : column;
        const pe::Vec2 entry = getCoinPos(top);
        // The column's cells lie cellSize apart below its top one (whole numbers, exact as floats).
        const pe::Vec2 topCell = getCoinPos(column);
        int j = 0;
        for (int row = total - 1; row >= 0; --row) {
            GameCoin* piece = getCoinById(row * boardWidth + column);
            if (piece->getType() == 0) continue;
            piece->setPosition(entry.x, entry.y + float((j + 1) * cellSize));
            moveCoin_black(piece, pe::Vec2(topCell.x, topCell.y - float(row * cellSize)), eased, 0);
            ++j;
        }
    }
}

void GameScene::changeCoin(int a, int b, int code) {
    GameCoin* pieceA = getCoinById(a);
    GameCoin* pieceB = getCoinById(b);
    pieceB->setPosition(pieceA->getPosition());
    coinList.swapElements(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    pieceA->setIndex(b);
    pieceB->setIndex(a);
    pieceA->setLocalZOrder(kMovingZ);
    pieceB->setLocalZOrder(kMovingZ);
    const pe::Vec2 target = getCoinPos(b);
    if (code == tile::kColourBomb || code < 1) moveCoin(pieceA, target, 0, code);
    else moveCoinbyAct(pieceA, target, 0, code, a, b);
}

void GameScene::moveCoin(GameCoin* piece, const pe::Vec2& target, int value, int code) {
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    piece->runAction(pe::Sequence::create(
        pe::MoveTo::create(kSwapTime, target), pe::MoveBy::create(0.1f, pe::Vec2(0.f, kSwapBounce)),
        pe::MoveBy::create(0.1f, pe::Vec2(0.f, -kSwapBounce)),
        pe::CallFunc::create([this, piece, value, code] { coinMoveDone(piece, value, code); })));
}

void GameScene::coinMoveDone(GameCoin* piece, int, int code) {
    piece->stopAllActions();
    piece->setState(tile::state::kResting);
    if (tile::isCream(piece->getType())) WorkCreamComp(piece);
    if (code != tile::kColourBomb) return;
    const int cells = boardWidth * boardHeight;
    const int p1 = colorBombCell, p2 = colorBombPartner;
    if (p1 < 0 || p1 >= cells || p2 < 0 || p2 >= cells) return;
    checkinOtherPlaceTwoAct(getCoinById(p1)->getType(), p1, 1, p2, tile::kColourBomb);
    checkinOtherPlaceTwoAct(getCoinById(p2)->getType(), p2, 1, p1, tile::kColourBomb);
    GameCoin* first = getCoinById(p1);
    GameCoin* second = getCoinById(p2);
    if (first->getType() == tile::kColourBomb && second->getType() == tile::kColourBomb) {
        AddSpineEff(first, 37);
        scheduleOnce([this](float dt) { action_1341(dt); }, 1.9f, "action_1341");
    } else {
        AddSpineEff(first->getType() == tile::kColourBomb ? first : second, 12);
        scheduleOnce([this](float dt) { action_1341(dt); }, 1.0f, "action_1341");
    }
}
