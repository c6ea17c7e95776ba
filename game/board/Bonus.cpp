// Bonus: once the goals are met the moves left turn plain pieces into stripes, then every special
// piece on the board fires, colour bombs first, each bomb taking a colour of its own; waves repeat
// after the board settles until nothing is left to fire.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/scene/Action.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr const char* kConversionKey = "addingRemainMark";
constexpr const char* kFiringKey = "runRemainMark";
constexpr const char* kBonusBeamKey = "cirflybyBonus";
constexpr int kStripeBonus = 500;
constexpr float kFirstWaveInterval = 0.15f;
constexpr float kBonusBeamInterval = 0.1f;
constexpr float kBonusBeamTime = 0.1f;

}  // namespace

void GameScene::refillBonusColors() {
    bonusColors.clear();
    for (int colour = tile::kFirstPlain; colour <= tile::kLastRandomPlain; ++colour) bonusColors.push_back(colour);
}

void GameScene::addRemainActID() {
    const int cells = boardWidth * boardHeight;
    for (int cell = 0; cell < cells; ++cell) {
        const GameCoin* piece = getCoinById(cell);
        const int kind = getStateforAct(piece);
        if (kind < 2 || kind > 6 || !piece->isVisible() || piece->getState() == tile::state::kEmpty) continue;
        if (kind != 6) {
            bonusCells.push_back(cell);
            continue;
        }
        // A colour bomb goes ahead of the first piece that is not one; that piece moves to the end.
        const auto notBomb = std::find_if(bonusCells.begin(), bonusCells.end(), [this](int other) {
            return getCoinById(other)->getType() != tile::kColourBomb;
        });
        if (notBomb == bonusCells.end()) {
            bonusCells.push_back(cell);
        } else {
            const int moved = *notBomb;
            *notBomb = cell;
            bonusCells.push_back(moved);
        }
    }
    for (const int cell : bonusCells) {
        const GameCoin* piece = getCoinById(cell);
        if (piece->getType() == tile::kColourBomb && piece->getState() == tile::state::kResting) ++bonusBombCount;
    }
}

void GameScene::addingRemainMark(float) {
    const int moves = getMoveCNT();
    auto startFiring = [this] {
        unschedule(kConversionKey);
        bonusStarting = false;
        refillBonusColors();
        schedule([this](float dt) { runRemainMark(dt); }, kFirstWaveInterval, kFiringKey);
    };
    if (remainPieceCells.empty()) {
        if (moveLabel) moveLabel->setString("0");
        startFiring();
        return;
    }
    const std::size_t pick = static_cast<std::size_t>(std::rand()) % remainPieceCells.size();
    const int cell = remainPieceCells[pick];
    remainPieceCells.erase(remainPieceCells.begin() + static_cast<std::ptrdiff_t>(pick));
    GameCoin* piece = getCoinById(cell);
    // Only a piece that is still a resting plain piece turns into a stripe.
    if (getStateforAct(piece) == 1 && piece->getState() == tile::state::kResting) {
        bonusCells.push_back(cell);
        const int colour = remarkType(piece->getType());
        setNewCoin(piece, colour + (std::rand() % 2 == 1 ? tile::kColumnStripeOffset : tile::kRowStripeOffset));
        AddSpineEff(piece, 23);
        AddMark(piece, kStripeBonus);
        decreaseMoveCNT();
    }
    if (moves == 0) startFiring();
}

void GameScene::runRemainMark(float) {
    while (!bonusCells.empty()) {
        const GameCoin* piece = getCoinById(bonusCells.front());
        if (piece->getState() != tile::state::kEmpty && piece->getState() != tile::state::kClaimed) break;
        bonusCells.erase(bonusCells.begin());
    }
    if (bonusCells.empty()) {
        unschedule(kFiringKey);
        bonusRunning = false;
        return;
    }
    const int cell = bonusCells.front();
    bonusCells.erase(bonusCells.begin());
    GameCoin* piece = getCoinById(cell);
    const int code = piece->getType();
    if (tile::isRowStripe(code)) {
        AddSpineEff(piece, 24);
        action_1301(cell);
    } else if (tile::isColumnStripe(code)) {
        AddSpineEff(piece, 24);
        action_1311(cell);
    } else if (tile::isAreaBomb(code)) {
        AddSpineEff(piece, 24);
        action_1321(cell);
    } else if (tile::isButterfly(code)) {
        butterflyCell = cell;
        butterflyPartner = -1;
        action_1331(0.1f, -1);
    } else if (code == tile::kColourBomb) {
        colorBombCell = cell;
        if (bonusColors.empty()) {
            colorBombPartner = kNoColour;
        } else {
            const std::size_t pick = static_cast<std::size_t>(std::rand()) % bonusColors.size();
            colorBombPartner = bonusColors[pick];
            bonusColors.erase(bonusColors.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        AddSpineEff(piece, 12);
        action_1341byBonus(0.f);
    }
}

void GameScene::action_1341byBonus(float) {
    const int cells = boardWidth * boardHeight;
    if (colorBombCell < 0 || colorBombCell >= cells) return;
    GameCoin* bomb = getCoinById(colorBombCell);
    if (bomb->getType() != tile::kColourBomb) return;

    const int claimTag = colorBombCell == 0 ? kCellZeroTag : colorBombCell;
    bool claimed = false;
    for (int cell = 0; cell < cells; ++cell) {
        GameCoin* piece = getCoinById(cell);
        if (piece->getState() == tile::state::kEmpty || !piece->isVisible() || isThereGrease(cell) >= 0 ||
            tile::isChained(piece->getType()) || isCheckinGlass(cell) >= 0 || piece->getType() != colorBombPartner)
            continue;
        piece->setTag(claimTag);
        piece->setState(tile::state::kClaimed);
        bonusTargets.push_back(cell);
        claimed = true;
    }
    if (claimed) {
        effectFlying = true;
        bonusFlight = true;
        bonusFlyQueue = bonusTargets;
    } else {
        // Nothing of its colour: the bomb simply vanishes.
        bomb->removeAllChildrenWithCleanup(true);
        bomb->setVisible(false);
        bomb->setState(tile::state::kEmpty);
        releaseColourBombGlow(colorBombCell);
    }
    // The beams of a wave's bombs start together once the last bomb has chosen. A count that
    // runs past 0 (a bomb not resting when counted) starts them too.
    --bonusBombCount;
    if (bonusBombCount <= 0) schedule([this](float dt) { cirflybyBonus(dt); }, kBonusBeamInterval, kBonusBeamKey);
}

void GameScene::cirflybyBonus(float) {
    if (bonusFlyQueue.empty()) {
        unschedule(kBonusBeamKey);
        return;
    }
    const std::size_t pick = static_cast<std::size_t>(std::rand()) % bonusFlyQueue.size();
    flyTargetCell = bonusFlyQueue[pick];
    bonusFlyQueue.erase(bonusFlyQueue.begin() + static_cast<std::ptrdiff_t>(pick));
    const int cells = boardWidth * boardHeight;
    if (flyTargetCell < 0 || flyTargetCell >= cells) return;
    const int tag = getCoinById(flyTargetCell)->getTag();
    // A landed beam's piece (negative) or a cleared one (0) gets no beam.
    if (tag <= 0) return;
    const int bombCell = tag == kCellZeroTag ? 0 : tag;
    if (bombCell >= cells) return;
    const int target = flyTargetCell;
    launchBeam(getCoinById(bombCell), target, pe::Vec2(0.f, 36.f), kBonusBeamTime,
               [this, target](GameCoin* landed) { cirflyDonebyBonus(landed, target, 0); });
}

void GameScene::cirflyDonebyBonus(GameCoin* beam, int target, int) {
    shrinkBeam(beam);
    if (target < 0 || target >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(target);
    AddSpineEff(piece, 23);
    AddSpineEff(piece, 33);
    const int tag = piece->getTag();
    piece->setTag(tag * -10);
    if (!isThereCoinbyBonusTag(tag)) procCoinbyBonusTag(tag * -10);
}

bool GameScene::isThereCoinbyBonusTag(int tag) const {
    return std::any_of(bonusTargets.begin(), bonusTargets.end(),
                       [this, tag](int cell) { return getCoinById(cell)->getTag() == tag; });
}

void GameScene::procCoinbyBonusTag(int tag) {
    // When these are the last claimed pieces, every effect piece is stripped below, in this
    // frame: the pooled effects of their clears would never be seen, and are not put on.
    // Clearing the pieces sets no other claimed piece's tag, so the strip does follow (checked below).
    const bool lastClaimed = std::all_of(bonusTargets.begin(), bonusTargets.end(), [this, tag](int cell) {
        const int other = getCoinById(cell)->getTag();
        return other == 0 || other == tag;
    });
    pooledEffectsCut = lastClaimed;
    for (const int cell : bonusTargets) {
        GameCoin* piece = getCoinById(cell);
        if (piece->getTag() != tag) continue;
        DelSingleCoin(cell);
        piece->setTag(0);
    }
    pooledEffectsCut = false;
    const int bombCell = tag == kCellZeroTag * -10 ? 0 : tag / -10;
    if (bombCell >= 0 && bombCell < boardWidth * boardHeight) {
        GameCoin* bomb = getCoinById(bombCell);
        bomb->removeAllChildrenWithCleanup(true);
        bomb->setVisible(false);
        bomb->setState(tile::state::kEmpty);
        releaseColourBombGlow(bombCell);
    }
    // Another bomb is still busy while any claimed piece has a tag.
    if (std::any_of(bonusTargets.begin(), bonusTargets.end(), [this](int cell) { return getCoinById(cell)->getTag() != 0; })) {
        assert(!lastClaimed && "effects were left off pieces that are not stripped");
        return;
    }
    bonusTargets.clear();
    bonusFlight = false;
    effectFlying = false;
    for (GameCoin* piece : effCoinList)
        if (!tile::isButterfly(piece->getType())) piece->removeAllChildrenWithCleanup(true);
}
