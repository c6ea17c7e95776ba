// Belts: at the end of a turn every belt cell carries the piece standing on it one cell on in its
// belt's direction; a belt running off the board's edge feeds the piece back in at the opposite
// edge of the same row or column. Only the piece layer moves: overlays and the belt pictures stay.
#include <algorithm>

#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/level/BeltCircuit.h"

namespace {

constexpr float kStraightTime = 0.5f;  // a move to the neighbouring cell
constexpr float kExitTime = 0.2f;      // over the edge, one cell size out
constexpr float kEntryTime = 0.3f;     // from one cell size outside the opposite edge onto the cell

/// One cell size in the belt's direction, in design units (y grows upwards, rows downwards).
pe::Vec2 stepOf(BeltCircuit::Direction direction, float cellSize) {
    switch (direction) {
        case BeltCircuit::Direction::Right: return {cellSize, 0.f};
        case BeltCircuit::Direction::Left: return {-cellSize, 0.f};
        case BeltCircuit::Direction::Down: return {0.f, -cellSize};
        case BeltCircuit::Direction::Up: return {0.f, cellSize};
        case BeltCircuit::Direction::None: break;
    }
    return {0.f, 0.f};
}

}  // namespace

void GameScene::workforVelt() {
    // Every move starts in this frame and both paths take the same time, so all the pieces land
    // together and the board array is whole again when the last one lands.
    const int cells = std::min(static_cast<int>(beltCodes.size()), static_cast<int>(coinList.size()));
    for (int cell = 0; cell < cells; ++cell) {
        const int code = beltCodes[static_cast<std::size_t>(cell)];
        if (code != 0) moveVelt(cell, code);
    }
}

void GameScene::moveVelt(int cell, int code) {
    if (!BeltCircuit::isBeltCode(code) || cell < 0 || cell >= static_cast<int>(coinList.size())) return;
    GameCoin* piece = getCoinById(cell);
    const bool wasCleared = piece->getState() == tile::state::kEmpty;
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    if (piece->getTag() == kHintTag) piece->setTag(-1);
    if (wasCleared) beltClearedRiders.push_back(piece);

    const auto done = [this, piece, cell, code, wasCleared](int edge) {
        return pe::CallFunc::create([=, this] { moveVeltDone(piece, cell, code, edge, wasCleared); });
    };
    if (!BeltCircuit::runsOffEdge(cell, code, boardWidth, boardHeight)) {
        const int destination = BeltCircuit::destinationOf(cell, code, boardWidth, boardHeight);
        piece->runAction(pe::Sequence::create(pe::MoveTo::create(kStraightTime, getCoinPos(destination)), done(0)));
        return;
    }
    // Out through the edge the belt points at.
    const pe::Vec2 out = piece->getPosition() + stepOf(BeltCircuit::directionOf(code), static_cast<float>(cellSize));
    piece->runAction(pe::Sequence::create(pe::MoveTo::create(kExitTime, out), done(1)));
}

void GameScene::moveVeltDone(GameCoin* piece, int cell, int code, int edge, bool wasCleared) {
    piece->stopAllActions();
    piece->setState(wasCleared ? tile::state::kEmpty : tile::state::kResting);
    const int destination = BeltCircuit::destinationOf(cell, code, boardWidth, boardHeight);
    if (destination < 0 || destination >= static_cast<int>(coinList.size())) return;

    if (edge == 1) {
        // In again from one cell size outside the opposite edge, moving the belt's way.
        piece->setState(tile::state::kMoving);
        piece->stopAllActions();
        const pe::Vec2 target = getCoinPos(destination);
        piece->setPosition(target - stepOf(BeltCircuit::directionOf(code), static_cast<float>(cellSize)));
        piece->runAction(pe::Sequence::create(
            pe::MoveTo::create(kEntryTime, target),
            pe::CallFunc::create([=, this] { moveVeltDone(piece, cell, code, 0, wasCleared); })));
        return;
    }

    // The source cell's entry is left alone: the piece moving onto it overwrites it.
    coinList.replace(static_cast<std::size_t>(destination), piece);
    piece->setIndex(destination);
    if (wasCleared) {
        // A cleared piece rides hidden and stays cleared.
        piece->setVisible(false);
        beltClearedRiders.erase(std::remove(beltClearedRiders.begin(), beltClearedRiders.end(), piece),
                                beltClearedRiders.end());
    }
    if (tile::isCream(piece->getType())) WorkCreamComp(piece);
}

bool GameScene::isClearedBeltRider(const GameCoin* piece) const {
    return std::find(beltClearedRiders.begin(), beltClearedRiders.end(), piece) != beltClearedRiders.end();
}
