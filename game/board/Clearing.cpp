// Clearing: what happens to a cell when its piece is cleared — the removal effect, the hit on
// blockers, the goal credit with its flight to the goal counter, and the passage to empty.
#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"
#include "game/board/GameScene.h"

namespace {

constexpr int kMouseTag = 1614;
constexpr int kWhiteStone = 1607;
constexpr int kCake = 1601;
constexpr int kGreenDevil = 1122;
constexpr int kStrawberry = 1142;
constexpr int kStrawberryFlight = 11420;
constexpr int kFlightZ = 40;
constexpr int kWhiteStoneZ = 1;
constexpr int kEmpty = 1;
constexpr int kConverging = 4;
// toTarget markers.
constexpr int kCreditOnly = -1;
constexpr int kPaintThenCredit = 0;
constexpr int kGreaseCredit = 10;
constexpr int kPaintOnly = 101;
constexpr int kCreditUpToCake = 102;

bool inRange(int code, int first, int last) { return code >= first && code <= last; }
bool isMonkey(int code) { return inRange(code, 1901, 1906); }
bool isCream(int code) { return inRange(code, 1501, 1504); }

/// A blocker piece a hit takes away: its cell empties, it counts for the goals, and it becomes a
/// plain piece for the refill to dress.
void clearBlocker(GameScene& game, int cell) {
    GameCoin* piece = game.getCoinById(cell);
    piece->setState(kEmpty);
    piece->setVisible(false);
    game.toTarget(cell, kCreditOnly);
    piece->setType(1101);
}

/// A green devil taken away: it leaves the devils' cells too.
void clearGreenDevil(GameScene& game, int cell) {
    game.devilCells.erase(std::remove(game.devilCells.begin(), game.devilCells.end(), cell), game.devilCells.end());
    clearBlocker(game, cell);
}

}  // namespace

bool GameScene::hasMouse(const GameCoin* piece) { return piece && piece->getChildByTag(kMouseTag) != nullptr; }

void GameScene::DelCoin(int cell, int marker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    const int code = piece->getType();
    if (code == kGreenDevil) greenDevilDone = true;
    const int kind = getStateforAct(piece);
    const bool clearable = (kind >= 1 && kind <= 5) || code == kStrawberry || code == 1121 || isMonkey(code);
    if (!clearable) return;

    piece->stopAllActions();
    if (code == kStrawberry) AddSpineEff(piece, 35);
    if (hasMouse(piece)) {
        piece->removeAllChildrenWithCleanup(true);
        if (piece->getState() == kConverging) piece->setState(0);
        if (marker != 300) {
            // Only the mouse goes: the piece stays on the board.
            AddMark(piece, 10 * marker + 10);
            return;
        }
    }
    piece->setState(kEmpty);
    piece->setVisible(false);
    piece->setPosition(getCoinPos(cell));
    AddMark(piece, 10 * marker + 10);
}

void GameScene::DelSingleCoin(int cell) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    boosterRunning = false;
    GameCoin* piece = getCoinById(cell);
    auto release = [piece] {
        if (piece->getState() == kConverging) piece->setState(0);
    };

    // Blockers on and in the cell take the hit first.
    if (const int glass = isCheckinGlass(cell); glass >= 0) {
        lowerGlass(glassList[static_cast<std::size_t>(glass)], true);
        release();
        return;
    }
    if (const int grease = isThereGrease(cell); grease >= 0) {
        hitGrease(grease, piece);
        release();
        return;
    }
    const int code = piece->getType();
    if (code == kGreenDevil) {
        clearGreenDevil(*this, cell);
        return;
    }
    if (code == 1951) {
        clearBlocker(*this, cell);
        return;
    }
    if (code == 1952) {
        setNewCoin(piece, 1951);
        piece->setTag(1);
        release();
        return;
    }
    if (inRange(code, 1911, 1913)) {
        AddSpineEff(piece, 20);
        if (code == 1911) {
            clearBlocker(*this, cell);
        } else {
            setNewCoin(piece, code - 1);
            release();
        }
        return;
    }
    if (inRange(code, 1201, 1206)) {
        AddSpineEff(piece, 18);
        setNewCoin(piece, code - 100);
        release();
        return;
    }
    if (isCream(code)) {
        if (hasMouse(piece)) {
            piece->removeAllChildrenWithCleanup(true);
            AddSpineEff(piece, 30);
            piece->setState(0);
            WorkCreamComp(piece);
        }
        release();
        return;
    }
    if (inRange(code, 1143, 1145)) {
        setNewCoin(piece, code - 1);
        piece->setState(0);
        toTarget(cell, kCreditOnly);
        AddSpineEff(piece, 35);
        return;
    }

    // The ordinary clear.
    const int kind = getStateforAct(piece);
    if (kind == 1) {
        if (!effectRunning) {
            isThereNeiCheckCoin_strawberry(piece);
            isThereNeiCheckCoin_glass(piece);
            isThereNeiCheckCoin_glassbaby(piece);
        }
        isThereNeiCheckCoin_botsnow(piece);
    }
    if (kind >= 2 && kind <= 5) {
        // A special piece that is hit fires; its own activation clears its cell.
        AddSpineEff(piece, 24);
        actCell = cell;
        ActionSingleFunc(0.f);
        if (!actQueue.empty()) {
            effectRunning = true;
            procActWork();
        }
        piece->setVisible(false);
        AddSpineEff(piece, 0);
        if (!whiteStoneList.empty() && (effectRunning || hammerStrike)) {
            toTarget(cell, kPaintThenCredit);
            hammerStrike = false;
        }
        return;
    }
    if (whiteStoneList.empty()) {
        if (hasMouse(piece)) workBubbleTartoTar(cell);
        else toTarget(cell, kCreditOnly);
    } else if (effectRunning || hammerStrike) {
        toTarget(cell, kPaintThenCredit);
        hammerStrike = false;
    } else if (piece->getState() == kConverging && piece->isVisible()) {
        toTarget(cell, kPaintThenCredit);
    }
    if (!hasMouse(piece)) {
        piece->setVisible(false);
        piece->setState(kEmpty);
        AddSpineEff(piece, 0);
    } else {
        piece->removeAllChildrenWithCleanup(true);
        AddSpineEff(piece, 30);
    }
    release();
}

void GameScene::DelTargetWork(int cell, int creditMarker, int clearMarker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    boosterRunning = false;
    GameCoin* piece = getCoinById(cell);

    if (const int glass = isCheckinGlass(cell); glass >= 0) {
        lowerGlass(glassList[static_cast<std::size_t>(glass)], false);  // no effect for an effect hit
        return;
    }
    if (const int grease = isThereGrease(cell); grease >= 0) {
        hitGrease(grease, piece);
        return;
    }
    const int code = piece->getType();
    if (code == kGreenDevil) {
        clearGreenDevil(*this, cell);
        return;
    }
    if (code == 1952) {
        setNewCoin(piece, 1951);
        piece->setTag(1);
        return;
    }
    if (code == 1951) {
        clearBlocker(*this, cell);
        return;
    }
    if (inRange(code, 1911, 1913)) {
        if (code == 1911) clearBlocker(*this, cell);
        else setNewCoin(piece, code - 1);
        return;
    }
    if (inRange(code, 1201, 1206)) {
        AddSpineEff(piece, 18);
        setNewCoin(piece, code - 100);
        return;
    }
    if (isCream(code)) {
        if (hasMouse(piece)) {
            piece->removeAllChildrenWithCleanup(true);
            AddSpineEff(piece, 30);
            piece->setState(0);
        }
        return;
    }
    if (inRange(code, 1143, 1145)) {
        AddSpineEff(piece, 35);
        setNewCoin(piece, code - 1);
        piece->setState(0);
        toTarget(cell, kCreditOnly);
        return;
    }

    if (getStateforAct(piece) == 1) isThereNeiCheckCoin_botsnow(piece);
    if (hasMouse(piece)) {
        AddSpineEff(piece, 30);
        workBubbleTartoTar(cell);
    } else {
        AddSpineEff(piece, 0);
        toTarget(cell, creditMarker);
    }
    DelCoin(cell, clearMarker);
}

void GameScene::workDeletingCoinEff(int cell) {
    for (GameCoin* snow : snowList) {
        if (snow->getIndex() == cell) {
            AddSpineEff(snow, 22);
            return;
        }
    }
    GameCoin* piece = getCoinById(cell);
    const int code = piece->getType();
    if (code == 1121) return AddSpineEff(piece, 17);
    if (inRange(code, 1201, 1206)) return AddSpineEff(piece, 18);
    if (code == kGreenDevil) return AddSpineEff(piece, 19);
    if (code == 1951) return AddSpineEff(piece, 21);
    if (const int grease = isThereGrease(cell); grease >= 0)
        AddSpineEff(piece, greaseList[static_cast<std::size_t>(grease)]->getType() == 1615 ? 29 : 28);
}

void GameScene::toTarget(int cell, int marker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    workDeletingCoinEff(cell);
    if (marker == kGreaseCredit) {
        toTarget_Grease(cell);
        return;
    }
    isThereCheckCoin_IceCake(cell);

    // Painting: a white stone under the cell while its goal is open.
    if (marker == kPaintThenCredit || marker == kPaintOnly) {
        for (std::size_t k = 0; k < goalNodes.size(); ++k) {
            TargetNode* goal = goalNodes[k];
            if (goal->kind != kWhiteStone) continue;
            if (goal->count > 0 && !isThereWhiteStone(cell)) {
                GameCoin* stone = createGameCoin(getCoinPos(cell), kWhiteStone, 0, cell);
                stone->setLocalZOrder(kWhiteStoneZ);
                whiteStoneList.pushBack(stone);
                if (GameCoin* flyer = getNewEffCoin()) {
                    setNewCoin(flyer, kWhiteStone);
                    flyer->setPosition(piece->getPosition());
                    flyTarEffCoin(flyer, goal, static_cast<int>(k));
                }
            }
            break;
        }
        if (marker == kPaintOnly) return;
    }

    const int code = piece->getType();
    const int kind = getStateforAct(piece);
    if (code == 1951 || isMonkey(code) || code == 1911 || code == 1615 || code == 1121 || (kind >= 2 && kind <= 4))
        callDifferentTar(piece);

    // Cakes under the cell go down one level for each credited clear.
    if (!inRange(code, 1142, 1145)) {
        const int cakeGoal = [this] {
            for (std::size_t k = 0; k < goalNodes.size(); ++k)
                if (goalNodes[k]->kind == kCake) return static_cast<int>(k);
            return -1;
        }();
        if (cakeGoal >= 0 && goalNodes[static_cast<std::size_t>(cakeGoal)]->count > 0 &&
            ((kind >= 1 && kind <= 6) || code == 3002)) {
            const pe::RefVector<GameCoin> cakes = cakeList;
            for (GameCoin* cake : cakes) {
                if (cake->getIndex() != cell) continue;
                AddSpineEff(cake, 16);
                if (cake->getType() == kCake) {
                    cakeList.eraseObject(cake);
                    workBotCoin_cake(cake, cakeGoal);
                } else {
                    setNewCoin(cake, cake->getType() == 1620 ? 1606 : kCake);
                    if (GameCoin* flyer = getNewEffCoin()) {
                        setNewCoin(flyer, kCake);
                        flyer->setPosition(cake->getPosition());
                        workBotCoin_cake(flyer, cakeGoal);
                    }
                }
                if (marker == kCreditUpToCake) return;
            }
        }
        if (code == kGreenDevil) greenDevilDone = true;
    }

    // The credit by the piece's own kind.
    if (inRange(code, 1143, 1145)) {
        call11431145Tar(piece);
        return;
    }
    const int colour = remarkType(code);
    int goalIndex = -1;
    for (std::size_t k = 0; k < goalNodes.size(); ++k) {
        if (goalNodes[k]->kind == colour) {
            goalIndex = static_cast<int>(k);
            break;
        }
    }
    if (goalIndex < 0) return;
    TargetNode* goal = goalNodes[static_cast<std::size_t>(goalIndex)];
    if (goal->count <= 0) return;  // a complete goal takes no more credit

    if (isCream(code)) {
        piece->setVisible(false);
        piece->setState(kEmpty);
        if (hasMouse(piece)) {
            piece->removeChildByTag(kMouseTag);
            AddSpineEff(piece, 30);
        }
    }
    GameCoin* flyer = getNewEffCoin();
    if (!flyer) return;
    int flightCode = code;
    if (goal->kind == kGreenDevil) greenDevilDone = true;
    else if (inRange(goal->kind, 1101, 1106)) flightCode = colour;
    else if (goal->kind == kStrawberry) flightCode = kStrawberryFlight;
    setNewCoin(flyer, flightCode);
    flyer->setPosition(piece->getPosition());
    flyTarEffCoin(flyer, goal, goalIndex);
}

void GameScene::flyTarEffCoin(GameCoin* piece, TargetNode* goalNode, int goalIndex) {
    if (!piece || !goalNode) return;
    const pe::Vec2 p0 = piece->getPosition();
    const pe::Vec2 goal = goalNode->convertToWorldSpace(goalNode->getPosition());
    const float t = std::hypot(p0.x - goal.x, p0.y - goal.y) / 750.f;

    piece->setState(3);
    piece->stopAllActions();
    piece->setLocalZOrder(kFlightZ);
    piece->setScale(1.7f);
    piece->setOpacity(0);
    piece->setVisible(true);

    // The curve first dips towards the lower middle of the screen.
    const float half = float(winWidth) / 2.f;
    const float cx = p0.x > half ? p0.x - (float(winWidth) - p0.x) * 0.5f - 0.2f * p0.y
                                 : p0.x + (half - p0.x) * 0.5f + 0.2f * p0.y;
    const pe::BezierConfig curve{p0, pe::Vec2(cx, 0.6f * p0.y), goal};
    auto* appear = pe::Sequence::create(pe::FadeIn::create(t * 0.35f), pe::DelayTime::create(t * 0.1f),
                                        pe::ScaleTo::create(t * 0.55f, 1.15f));
    piece->runAction(pe::Sequence::create(
        pe::Spawn::create(appear, pe::BezierTo::create(1.f, curve)),
        pe::CallFunc::create([this, piece, goalIndex] { tarcoinMoveDone(piece, goalIndex); })));
    goalFlightActive = true;
}

void GameScene::tarcoinMoveDone(GameCoin* piece, int goalIndex) {
    if (piece) {
        piece->stopAllActions();
        piece->setVisible(false);
        piece->setState(0);
    }
    if (goalIndex >= 0 && goalIndex < static_cast<int>(goalNodes.size())) {
        TargetNode* goal = goalNodes[static_cast<std::size_t>(goalIndex)];
        --goal->count;
        goal->updateState();
    }
    if (std::none_of(goalNodes.begin(), goalNodes.end(), [](const TargetNode* goal) { return goal->count > 0; }))
        goalsComplete = true;
    goalFlightActive = false;
}
