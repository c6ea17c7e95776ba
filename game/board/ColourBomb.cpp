// Colour bomb: the swap that starts it, the choice of targets by colour, the beams shot at them one
// after another, and the resolution once the last beam has landed (clear the targets, or turn
// them into special pieces of the partner's kind and fire them). The Rainbow Bomb booster runs
// the same steps from a chosen piece.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Action.h"
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr const char* kSwapBeamKey = "cirfly2";
constexpr const char* kSwapColourBombKey = "action_1341";
constexpr const char* kBoosterBeamKey = "cirfly";
constexpr int kBeamZ = 40;
constexpr float kBeamInterval = 0.15f;
constexpr float kBeamTime = 0.5f;
constexpr float kBeamShrinkTime = 0.2f;
constexpr float kBeamFlipY = -0.7f;
constexpr float kPi = 3.14159f;


}  // namespace

GameScene::BeamGeometry GameScene::beamGeometry(const pe::Vec2& from, const pe::Vec2& aim, int cellSize) {
    const float d = std::hypot(aim.x - from.x, aim.y - from.y);
    const float sx = std::trunc(from.x), sy = std::trunc(from.y);
    const float tx = std::trunc(aim.x), ty = std::trunc(aim.y);
    // Truncation can make the horizontal leg a little longer than d.
    const float ratio = d > 0.f ? std::min(std::abs(tx - sx) / d, 1.f) : 1.f;
    const float a = std::acos(ratio) * 180.f / kPi;
    float rotation = sx < tx ? a : 180.f - a;
    if (sy < ty) rotation = -rotation;
    BeamGeometry geometry;
    geometry.rotation = rotation;
    geometry.stretch = cellSize > 0 ? d / float(cellSize) : 0.f;
    geometry.midpoint = pe::Vec2((tx - sx) * 0.5f + sx, (ty - sy) * 0.5f + sy);
    return geometry;
}

GameCoin* GameScene::launchBeam(GameCoin* bomb, int target, const pe::Vec2& aimOffset, float time,
                                std::function<void(GameCoin*)> arrival) {
    GameCoin* beam = getNewEffCoin();
    if (!beam || !bomb) return nullptr;
    beam->setPosition(bomb->getPosition());
    beam->setLocalZOrder(kBeamZ);
    setNewCoin(beam, tile::kColourBeam);
    beam->stopAllActions();
    beam->setRotation(0.f);
    beam->setScale(1.f);
    beam->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    // Busy until it lands: handed out for another effect, its flight (and the count of beams
    // still in the air) would be lost.
    beam->setState(tile::state::kMoving);

    const pe::Vec2 aim = getCoinById(target)->getPosition() + aimOffset;
    const BeamGeometry geometry = beamGeometry(beam->getPosition(), aim, cellSize);
    beam->setRotation(geometry.rotation);
    beam->runAction(pe::Spawn::create(
        pe::ScaleTo::create(time, geometry.stretch, kBeamFlipY),
        pe::Sequence::create(pe::MoveTo::create(time, geometry.midpoint),
                             pe::CallFunc::create([beam, arrival = std::move(arrival)] { arrival(beam); }))));
    return beam;
}

void GameScene::shrinkBeam(GameCoin* beam) {
    if (!beam) return;
    beam->stopAllActions();
    beam->setState(tile::state::kResting);
    beam->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    beam->runAction(pe::Sequence::create(pe::ScaleTo::create(kBeamShrinkTime, 0.f),
                                         pe::CallFunc::create([this, beam] { cirflyDone_Ok(beam, 0); })));
}

void GameScene::releaseColourBombGlow(int bombCell) {
    GameCoin* glow = getEffCoinByIndex(bombCell, tile::kColourBomb);
    if (!glow) return;
    glow->removeAllChildrenWithCleanup(true);
    glow->setVisible(false);
    glow->setState(tile::state::kResting);
    // Forgotten, so that a later bomb on the same cell finds its own glow and not this one.
    glow->setIndex(-1);
}

void GameScene::startBeams(std::vector<int> targets) {
    // The targets stand in the activation queue, which fires them when the partner is special;
    // the bomb keeps its own list so that work using the queue meanwhile cannot lose a beam.
    actQueue.insert(actQueue.end(), targets.begin(), targets.end());
    colorBombTargets = std::move(targets);
    colorBombAims.clear();
    for (const int target : colorBombTargets) {
        const GameCoin* piece = getCoinById(target);
        colorBombAims.push_back({piece, piece ? piece->getType() : 0});
    }
    flyPending = static_cast<int>(colorBombTargets.size());
    flyNext = 0;
    effectFlying = true;
}

bool GameScene::holdsBeamAim(int target) const {
    const auto entry = std::find(colorBombTargets.begin(), colorBombTargets.end(), target);
    if (target < 0 || target >= boardWidth * boardHeight || entry == colorBombTargets.end()) return false;
    const auto index = static_cast<std::size_t>(entry - colorBombTargets.begin());
    if (index >= colorBombAims.size()) return false;
    const BeamAim& aim = colorBombAims[index];
    const GameCoin* piece = getCoinById(target);
    // While the beams fly, other work can let the board move: the aimed piece cleared, and
    // another piece (a special one, even) fallen into its cell.
    return piece == aim.piece && piece->getType() == aim.code && piece->getState() != tile::state::kEmpty &&
           piece->getState() != tile::state::kMoving;
}

void GameScene::dropBeamTarget(int target) {
    if (target < 0) return;
    const auto entry = std::find(colorBombTargets.begin(), colorBombTargets.end(), target);
    if (entry == colorBombTargets.end()) return;
    *entry = -1;
    if (const auto queued = std::find(actQueue.begin(), actQueue.end(), target); queued != actQueue.end())
        actQueue.erase(queued);
}

int GameScene::swapColourBombCell() const {
    const int cells = boardWidth * boardHeight;
    if (colorBombCell >= 0 && colorBombCell < cells && getCoinById(colorBombCell)->getType() == tile::kColourBomb)
        return colorBombCell;
    return colorBombPartner;
}

std::vector<int> GameScene::colourBombTargets(int colour) const {
    std::vector<int> targets;
    const int cells = boardWidth * boardHeight;
    for (int cell = 0; cell < cells; ++cell) {
        const GameCoin* piece = getCoinById(cell);
        if (piece->getState() == tile::state::kEmpty || isThereGrease(cell) >= 0 || tile::isChained(piece->getType()) ||
            isCheckinGlass(cell) >= 0)
            continue;
        if (remarkType(piece->getType()) == colour) targets.push_back(cell);
    }
    return targets;
}

bool GameScene::isColourBombPending() const {
    // A partner that matched on arrival lets the board fall and settle meanwhile, but the blocker
    // steps of the turn's end (a belt would carry the bomb off its cell) wait for the bomb.
    return isScheduled(kSwapColourBombKey);
}

void GameScene::action_1341(float) {
    const int cells = boardWidth * boardHeight;
    if (colorBombCell < 0 || colorBombCell >= cells || colorBombPartner < 0 || colorBombPartner >= cells) {
        effectRunning = false;
        return;
    }
    GameCoin* first = getCoinById(colorBombCell);
    GameCoin* second = getCoinById(colorBombPartner);
    if (feel) feel->colourBombSwap(first->getType(), second->getType());

    if (first->getType() == tile::kColourBomb && second->getType() == tile::kColourBomb) {
        // Two colour bombs: one clearing hit on every cell; special pieces go without firing.
        const int creditMarker = whiteStoneList.empty() ? -1 : 0;
        for (int cell = 0; cell < cells; ++cell) {
            GameCoin* piece = getCoinById(cell);
            const int code = piece->getType();
            if (code == tile::kHole || code == tile::kFixedBlock) continue;
            if (piece == first || piece == second) {
                piece->setVisible(false);
                piece->setState(tile::state::kEmpty);
                continue;
            }
            // A cell that is already empty (one no piece can reach) has nothing left to clear.
            if (code == tile::kColourBomb || piece->getState() == tile::state::kEmpty) continue;
            DelTargetWork(cell, creditMarker, 0);
        }
        effectRunning = false;
        return;
    }

    const int bombCell = swapColourBombCell();
    GameCoin* bomb = getCoinById(bombCell);
    GameCoin* partner = bombCell == colorBombCell ? second : first;
    bomb->stopAllActions();
    startBeams(colourBombTargets(remarkType(partner->getType())));
    // Nothing falls or cascades under the beams (a partner that matched on arrival has already
    // fired and let the board move).
    effectRunning = true;
    // A swap decided with a plain partner stays a plain one, also when a square made around the
    // moving partner turned it into a special piece before the bomb fired: converted targets
    // would wait for a firing that the plain resolution never starts.
    colorBombPartnerCode = colorBombMode == 0 ? remarkType(partner->getType()) : partner->getType();
    // With no target (which a legal swap never gives) the first tick resolves at once.
    schedule([this](float dt) { cirfly2(dt); }, kBeamInterval, kSwapBeamKey);
}

void GameScene::cirfly2(float) {
    const int bombCell = swapColourBombCell();
    if (flyNext >= static_cast<int>(colorBombTargets.size())) {
        if (flyPending > 0) return;
        effectFlying = false;
        unschedule(kSwapBeamKey);
        releaseColourBombGlow(bombCell);
        cirDrop(0.f);
        return;
    }
    flyTargetCell = colorBombTargets[static_cast<std::size_t>(flyNext)];
    ++flyNext;
    const int target = flyTargetCell;
    const int partnerCode = colorBombPartnerCode;
    if (!holdsBeamAim(target)) {
        dropBeamTarget(target);
        --flyPending;
        return;
    }
    if (bombCell < 0 || bombCell >= boardWidth * boardHeight ||
        !launchBeam(getCoinById(bombCell), target, pe::Vec2(0.f, 36.f), kBeamTime,
                    [this, target, partnerCode](GameCoin* beam) { cirfly2Done(beam, target, partnerCode); }))
        --flyPending;
}

void GameScene::convertBeamTarget(int target, int partnerCode) {
    if (target < 0 || target >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(target);
    AddSpineEff(piece, 23);
    AddSpineEff(piece, 33);
    const int colour = remarkType(piece->getType());
    if (tile::inRange(partnerCode, tile::kFirstRowStripe, tile::kLastColumnStripe)) {
        setNewCoin(piece, colour + (std::rand() % 2 == 1 ? 210 : 200));
    } else if (tile::isAreaBomb(partnerCode)) {
        setNewCoin(piece, partnerCode);
    } else if (tile::isButterfly(partnerCode)) {
        piece->setState(tile::state::kConverging);
        setNewCoin(piece, tile::kWaitingButterfly);
    }
}

void GameScene::cirfly2Done(GameCoin* beam, int target, int partnerCode) {
    shrinkBeam(beam);
    if (holdsBeamAim(target)) convertBeamTarget(target, partnerCode);
    else dropBeamTarget(target);
    --flyPending;
}

void GameScene::cirflyDone_Ok(GameCoin* beam, int) {
    if (beam) beam->stopAllActions();
}

void GameScene::resolveColourBomb(int bombCell, bool booster) {
    const int cells = boardWidth * boardHeight;
    if (bombCell >= 0 && bombCell < cells) {
        GameCoin* bomb = getCoinById(bombCell);
        bomb->setVisible(false);
        bomb->setState(tile::state::kEmpty);
        toTarget(bombCell, 102);
        isThereNeiCheckCoin_botsnow(bomb);
        procWhiteBot(bombCell);
    }

    // The spent beams burst where they stopped.
    std::vector<GameCoin*> spent;
    for (GameCoin* piece : effCoinList) {
        const int state = piece->getState(), code = piece->getType();
        const bool busy = state == tile::state::kMoving || state == tile::state::kConverging;
        if (!busy && code != tile::kCake && code != tile::kWhiteStone) spent.push_back(piece);
    }
    for (GameCoin* piece : spent) {
        const bool showing = piece->isVisible();
        piece->stopAllActions();
        piece->setState(tile::state::kEmpty);
        if (showing) AddSpineEff(piece, 0);
        resetSelectMask();
        resetGameInfo();
    }

    const int creditMarker = whiteStoneList.empty() ? -1 : 0;
    if (colorBombMode != 0) {
        for (const int target : colorBombTargets) {
            if (target < 0 || target >= cells) continue;
            isThereNeiCheckCoin_botsnow(getCoinById(target));
            // Work that ran while the beams flew may have used the queue up.
            if (!isAtactionArry(target)) actQueue.push_back(target);
        }
        procActWork();
        return;
    }
    for (const int target : colorBombTargets) {
        if (target < 0 || target >= cells || !holdsBeamAim(target)) continue;
        GameCoin* piece = getCoinById(target);
        piece->stopAllActions();
        piece->setState(tile::state::kEmpty);
        piece->setVisible(false);
        AddSpineEff(piece, 0);
        isThereNeiCheckCoin_botsnow(piece);
        hitNeighbours(piece);
        toTarget(target, creditMarker);
        resetSelectMask();
        resetGameInfo();
    }
    // The targets are used up; left in the queue they would fire whatever later falls there.
    for (const int target : colorBombTargets)
        if (const auto entry = std::find(actQueue.begin(), actQueue.end(), target); entry != actQueue.end())
            actQueue.erase(entry);
    effectRunning = false;
    if (booster) boosterRunning = false;
}

void GameScene::cirDrop(float) { resolveColourBomb(swapColourBombCell(), false); }

void GameScene::action_1341byAddAct(float) {
    effectRunning = true;
    inputLocked = true;
    hintIdleTime = 0.f;
    moveCheckTime = 0.f;
    settleTime = 0.f;
    endCheckTime = 0.f;
    std::vector<int> targets;
    if (colorBombCell >= 0 && colorBombCell < boardWidth * boardHeight) {
        GameCoin* piece = getCoinById(colorBombCell);
        setNewCoin(piece, tile::kColourBomb);
        piece->stopAllActions();
        targets = colourBombTargets(remarkType(colorBombPartner));
    }
    startBeams(targets);
    schedule([this](float dt) { cirfly(dt); }, kBeamInterval, kBoosterBeamKey);
}

void GameScene::cirfly(float) {
    if (flyNext >= static_cast<int>(colorBombTargets.size())) {
        if (flyPending > 0) return;
        effectFlying = false;
        unschedule(kBoosterBeamKey);
        releaseColourBombGlow(colorBombCell);
        cirDropbyAddAct(0.f);
        return;
    }
    flyTargetCell = colorBombTargets[static_cast<std::size_t>(flyNext)];
    ++flyNext;
    const int target = flyTargetCell;
    const int partnerCode = colorBombPartner;
    if (!holdsBeamAim(target)) {
        dropBeamTarget(target);
        --flyPending;
        return;
    }
    if (colorBombCell < 0 || colorBombCell >= boardWidth * boardHeight ||
        !launchBeam(getCoinById(colorBombCell), target, pe::Vec2(36.f, 36.f), kBeamTime,
                    [this, target, partnerCode](GameCoin* beam) { cirflyDone(beam, target, partnerCode); }))
        --flyPending;
}

void GameScene::cirflyDone(GameCoin* beam, int target, int code) {
    shrinkBeam(beam);
    if (holdsBeamAim(target)) convertBeamTarget(target, code);
    else dropBeamTarget(target);
    --flyPending;
}

void GameScene::cirDropbyAddAct(float) { resolveColourBomb(colorBombCell, true); }
