// Butterflies: the 2 x 2 square that makes one, the choice of a target for the level's goals, the
// flights (alone, three from a pair, or carrying a stripe or an area bomb) and the landings.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/services/SoundManager.h"

namespace {

constexpr int kColourBomb = 1341;
constexpr int kFixedBlock = 1161;
constexpr int kSecondFlight = 1001;  // launch codes from here on are second flights
constexpr int kMainDraws = 5001;
constexpr int kOtherDraws = 50001;
constexpr int kPairFlights = 3;
constexpr float kPi = 3.14159f;

bool inRange(int code, int first, int last) { return code >= first && code <= last; }
bool isCream(int code) { return inRange(code, 1501, 1504); }

/// Codes that keep their cell from being painted white when a butterfly clears them.
bool keepsCellUnpainted(int code) {
    switch (code) {
    case 1911: case 1912: case 1913:
    case 1142: case 1143: case 1144: case 1145:
    case 1951: case 1952:
    case 1608: case 1609: case 1610:
    case 1615: case 1616:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool GameScene::neverInSquare(int code) {
    return code == 0 || code == kFixedBlock || code == 1121 || code == 1122 || inRange(code, 1142, 1145) ||
           inRange(code, 1201, 1206) || isCream(code) || inRange(code, 1911, 1913) || code == 1951 || code == 1952;
}

bool GameScene::ablecheckButterfly(const GameCoin* piece) const {
    if (!piece) return false;
    if (neverInSquare(piece->getType())) return false;
    const int cell = piece->getIndex();
    return isThereGrease(cell) < 0 && isCheckinGlass(cell) < 0;
}

bool GameScene::checkButterfly(int cell) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return false;
    const int r = cell / boardWidth, c = cell % boardWidth;
    const int colour = remarkType(getCoinById(cell)->getType());
    auto fits = [&](int row, int column) {
        const GameCoin* piece = getCoinById(row * boardWidth + column);
        return ablecheckButterfly(piece) && remarkType(piece->getType()) == colour;
    };
    return inSquare(r, c, fits);
}

bool GameScene::qualifiesForGoal(const GameCoin* piece, int kind) const {
    const int cell = piece->getIndex();
    const int code = piece->getType();
    const bool resting = piece->getState() == 0;
    if (inRange(kind, 1101, 1106)) return code == kind;
    switch (kind) {
    case 1601:
        return isThereCheck_botCake(1601, cell);
    case 1501: case 1502: case 1503: case 1504:
        if (isCream(code)) return hasMouse(piece);
        return isThereTopCream(cell) && resting && code != 0 && code != kFixedBlock && code != kColourBomb;
    case 1142:
        return resting && inRange(code, 1142, 1145);
    case 1614:
        return resting && hasMouse(piece);
    case 1616: case 1617:
        return isThereGrease(cell) >= 0;
    case 1141:
        return resting && code == 1121;
    case 1122:
        return resting && code == 1122;
    case 1911: case 1915:
        return resting && inRange(code, 1911, 1913);
    case 1125:
        return resting && (code == 1951 || code == 1952);
    case 1702:
        return resting && inRange(code, 1901, 1906);
    case 1706:
        return resting && inRange(code, 1301, 1316);
    case 1403:
        return resting && inRange(code, 1321, 1326);
    case 1607: {
        const int special = getStateforAct(piece);
        return resting && special >= 1 && special <= 4 && !isThereWhiteStone(cell);
    }
    case 1505:
        return resting && isThereCheckCoin_IceCakebyTar(cell) && code != kColourBomb;
    default:
        return false;
    }
}

int GameScene::getSameTarforButterfly(const GameCoin* piece) const {
    if (!piece) return -1;
    const int cell = piece->getIndex();
    if (cell >= 0 && static_cast<std::size_t>(cell) < beltCodes.size() && beltCodes[static_cast<std::size_t>(cell)] != 0)
        return -1;
    if (piece->getType() == kColourBomb) return -1;
    for (const TargetNode* goal : goalNodes) {
        if (goal->count <= 0) continue;
        if (qualifiesForGoal(piece, goal->kind)) return cell;
    }
    return -1;
}

std::vector<int> GameScene::butterflyCandidates(int excluded1, int excluded2) const {
    std::vector<int> candidates;
    const int cells = boardWidth * boardHeight;
    for (int cell = 0; cell < cells; ++cell) {
        // A butterfly never picks its own cell or its partner's: it would land on itself.
        if (cell == excluded1 || cell == excluded2) continue;
        const GameCoin* piece = getCoinById(cell);
        if (piece->getState() == 1 || piece->getState() == 4) continue;
        if (getSameTarforButterfly(piece) != -1) candidates.push_back(cell);
    }
    return candidates;
}

int GameScene::getMainTarforButterfly(const std::vector<int>& candidates) const {
    if (candidates.empty()) return -1;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (hasMouse(getCoinById(candidates[i]))) return static_cast<int>(i);
    const int count = static_cast<int>(candidates.size());
    for (int draw = 0; draw < kMainDraws; ++draw) {
        const int pos = std::rand() % count;
        const int cell = candidates[static_cast<std::size_t>(pos)];
        if (getCoinById(cell)->getState() == 0 && isThereGrease(cell) < 0) return pos;
    }
    return -1;
}

int GameScene::getOtherTarforButterfly() const {
    const int cells = boardWidth * boardHeight;
    if (cells <= 0) return -1;
    for (int draw = 0; draw < kOtherDraws; ++draw) {
        const int cell = std::rand() % cells;
        const GameCoin* piece = getCoinById(cell);
        if (getStateforAct(piece) == 1 && piece->getState() == 0 && isThereGrease(cell) < 0) return cell;
    }
    return -1;
}

float GameScene::calcAngleToTarCoin(const pe::Vec2& from, const pe::Vec2& to) const {
    const int h = cellSize / 2;
    const int x1 = static_cast<int>(from.x + float(h)), y1 = static_cast<int>(from.y + float(h));
    const int x2 = static_cast<int>(to.x + float(h)), y2 = static_cast<int>(to.y + float(h));
    if (x1 == x2) return y2 < y1 ? 180.f : 0.f;
    if (y1 == y2) return x2 < x1 ? 270.f : 90.f;
    const float d = std::hypot(to.x - from.x, to.y - from.y);
    const float ratio = d > 0.f ? std::min(float(std::abs(x2 - x1)) / d, 1.f) : 1.f;
    const float a = std::acos(ratio) * 180.f / kPi;
    if (y2 < y1) return x1 < x2 ? a + 90.f : -90.f - a;
    return x1 < x2 ? 90.f - a : a - 90.f;
}

int GameScene::butterflyEffect(int code) {
    if (inRange(code, 1331, 1336)) return 6 + (code - 1331);
    if (code == kWaitingButterfly) return 34;
    return -1;
}

void GameScene::launchButterfly(const pe::Vec2& from, int code, int tag, int target) {
    GameCoin* flyer = getNewEffCoin();
    if (!flyer) return;
    flyer->stopAllActions();
    const int effect = butterflyEffect(code);
    if (effect < 0) setNewCoin(flyer, 0);
    AddSpineEff(flyer, effect);
    // The animation blanks the flyer's picture; the flyer keeps the butterfly's code for its
    // second flight.
    flyer->setType(code);
    flyer->setTag(tag);
    flyer->setPosition(from);
    flyer->setRotation(calcAngleToTarCoin(from, getCoinById(target)->getPosition()));
    flyer->setScale(1.f);
    flyer->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    flyer->setVisible(true);
    butterfly(flyer, target);
}

void GameScene::action_1331(float, int launchCode) {
    const int cells = boardWidth * boardHeight;
    if (butterflyCell < 0 || butterflyCell >= cells) return;
    const int home = butterflyCell;
    const int partnerCell = butterflyPartner;
    GameCoin* first = getCoinById(home);

    if (partnerCell < 0 || partnerCell >= cells) {
        // Alone.
        GameCoin* b = first;
        // On a second flight the cell was cleared by the landing: nothing of it is used up or
        // put back when no target is found.
        const bool secondFlight = launchCode >= kSecondFlight;
        const std::vector<int> candidates = butterflyCandidates(home, home);
        int target = -1;
        if (!candidates.empty()) {
            const int pos = getMainTarforButterfly(candidates);
            if (pos == -1) {
                if (secondFlight) return;
                b->setState(1);
                b->setVisible(false);
                toTarget(home, 102);
                isThereNeiCheckCoin_botsnow(b);
                return;
            }
            target = candidates[static_cast<std::size_t>(pos)];
        } else {
            target = getOtherTarforButterfly();
            if (target == -1) {
                if (secondFlight) return;
                if (bonusMode) {
                    // Left on the board it would be collected by every later bonus wave, and
                    // the level would never end: the bonus uses it up instead.
                    b->setState(1);
                    b->setVisible(false);
                    toTarget(home, 102);
                    isThereNeiCheckCoin_botsnow(b);
                    return;
                }
                b->setState(0);
                return;
            }
        }
        getCoinById(target)->setState(4);
        if (!secondFlight) {
            b->setState(1);
            b->setVisible(false);
            toTarget(home, 102);
            procWhiteBot(home);
        } else if (b->getState() == 4) {
            b->setState(0);
        }
        launchButterfly(b->getPosition(), secondFlight ? launchCode : b->getType(), kButterflyAloneTag, target);
        return;
    }

    GameCoin* second = getCoinById(partnerCell);
    const bool firstIsButterfly = getStateforAct(first) == 5;
    const bool secondIsButterfly = getStateforAct(second) == 5;

    if (firstIsButterfly && secondIsButterfly) {
        // A pair: up to three butterflies of random colours leave from the first cell.
        GameCoin* b = first;
        std::vector<int> candidates = butterflyCandidates(home, partnerCell);
        for (int flight = 0; flight < kPairFlights; ++flight) {
            int target = -1;
            if (!candidates.empty()) {
                const int pos = getMainTarforButterfly(candidates);
                if (pos != -1) {
                    target = candidates[static_cast<std::size_t>(pos)];
                    candidates.erase(candidates.begin() + pos);
                }
            } else {
                target = getOtherTarforButterfly();
            }
            if (target == -1) return;
            getCoinById(target)->setState(4);
            b->setState(1);
            b->setVisible(false);
            toTarget(home, 102);
            launchButterfly(b->getPosition(), 1331 + std::rand() % 6, kButterflyTrioTag, target);
        }
        first->setState(1);
        first->setVisible(false);
        second->setState(1);
        second->setVisible(false);
        return;
    }

    // A butterfly with a stripe or an area bomb carries the partner's pattern.
    GameCoin* b = firstIsButterfly ? first : second;
    GameCoin* p = firstIsButterfly ? second : first;
    const int partnerKind = getStateforAct(p);
    if (!(firstIsButterfly || secondIsButterfly) || partnerKind < 2 || partnerKind > 6) return;
    const std::vector<int> candidates = butterflyCandidates(home, partnerCell);
    int target = -1;
    if (!candidates.empty()) {
        const int pos = getMainTarforButterfly(candidates);
        if (pos != -1) target = candidates[static_cast<std::size_t>(pos)];
    } else {
        target = getOtherTarforButterfly();
    }
    if (target == -1) return;
    getCoinById(target)->setState(4);
    for (GameCoin* piece : {b, p}) {
        piece->setVisible(false);
        piece->setState(1);
        AddSpineEff(piece, 0);
    }
    launchButterfly(b->getPosition(), b->getType(), p->getType() * 10, target);
}

void GameScene::butterfly(GameCoin* flyer, int target) {
    if (!flyer || target < 0 || target >= boardWidth * boardHeight) return;
    effectRunning = true;
    flyer->setState(4);
    flyer->stopAllActions();
    flyer->runAction(pe::Sequence::create(pe::MoveTo::create(kButterflyFlightTime, getCoinById(target)->getPosition()),
                                          pe::CallFunc::create([this, flyer, target] { butcoinMoveDone(flyer, target); })));
    SoundManager::playEffectSound(SoundManager::MatchButterfly);
}

void GameScene::butcoinMoveDone(GameCoin* flyer, int target) {
    if (!flyer) return;
    flyer->stopAllActions();
    effectRunning = false;
    flyer->setState(1);
    flyer->setVisible(false);
    resetSelectMask();
    resetGameInfo();
    if (target < 0 || target >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(target);
    const int tag = flyer->getTag();
    // Another effect may clear the reserved target during the flight, and other work may then
    // take the cell over: a piece falling or sliding into it, or the centre of a special piece
    // being made there. That work ends through the piece's own actions, so the landing leaves the
    // piece alone: stopped, it would never come to rest and the board would wait for ever.
    const bool targetBusy = piece->getState() == tile::state::kMoving || isCreationCentre(target);

    auto clearTarget = [this, piece, target, targetBusy] {
        if (targetBusy) return;
        piece->stopAllActions();
        AddSpineEff(piece, 25);
        DelSingleCoin(target);
        if (!keepsCellUnpainted(piece->getType())) procWhiteBot(target);
        resetSelectMask();
        resetGameInfo();
    };
    // The landing decides before a second flight starts, which may hand out this same piece.
    auto flyOn = [this, flyer, target] {
        const int code = flyer->getType();
        flyer->setTag(-1);
        butterflyCell = target;
        butterflyPartner = -1;
        action_1331(0.1f, code);
    };

    if (tag == kButterflyAloneTag) {
        flyer->setTag(-1);
        if (!piece->isVisible()) {
            if (!bonusMode && piece->getState() == 4) piece->setState(1);
            return;
        }
        if (!bonusMode && piece->getState() != 4) return;
        clearTarget();
    } else if (tag == kButterflyTrioTag) {
        clearTarget();
        flyOn();
    } else if (tag > 10000) {
        const int partnerCode = tag / 10;
        // The pattern goes off at the cell all the same; its sweep passes over moving pieces and
        // creation centres.
        if (!targetBusy) piece->stopAllActions();
        AddSpineEff(piece, 25);
        if (inRange(partnerCode, 1301, 1306)) action_1301(target);
        else if (inRange(partnerCode, 1311, 1316)) action_1311(target);
        else if (inRange(partnerCode, 1321, 1326)) action_1321(target);
        flyOn();
    }
}
