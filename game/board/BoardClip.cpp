// Drawing the board inside its frame: pieces entering from above, beams and bursts that run past
// the last row or column, and score pop-ups near the edge would otherwise be drawn over the
// heads-up display and the booster bar. Only drawing is affected: no piece, state or timing.
#include <algorithm>

#include "engine/render/Label.h"
#include "game/board/GameScene.h"

pe::Rect GameScene::boardFrameBounds() const {
    if (!tileLayer || tileLayer->getChildren().empty()) return pe::Rect();
    bool any = false;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    const pe::AffineTransform toLayer = tileLayer->getNodeToParentTransform();
    for (const pe::Node* piece : tileLayer->getChildren()) {
        const pe::Rect box = toLayer.applyToRect(piece->getBoundingBox());
        if (box.size.width <= 0.f || box.size.height <= 0.f) continue;
        if (!any) {
            minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
            any = true;
            continue;
        }
        minX = std::min(minX, box.getMinX());
        minY = std::min(minY, box.getMinY());
        maxX = std::max(maxX, box.getMaxX());
        maxY = std::max(maxY, box.getMaxY());
    }
    return any ? pe::Rect(minX, minY, maxX - minX, maxY - minY) : pe::Rect();
}

const pe::Rect* GameScene::getChildClip(const pe::Node& child, const pe::RenderState& state) {
    bool clipped = false;
    if (const auto* coin = dynamic_cast<const GameCoin*>(&child))
        clipped = !coin->flyingToGoal && coin != moveNoticeCoin.get();
    else if (const auto* label = dynamic_cast<const pe::Label*>(&child))
        clipped = markLabelList.contains(label);
    if (!clipped) return nullptr;

    const std::size_t pieces = tileLayer ? tileLayer->getChildren().size() : 0;
    if (pieces != boardClipPieces) {
        boardClipLocal = boardFrameBounds();
        boardClipPieces = pieces;
    }
    if (boardClipLocal.size.width <= 0.f || boardClipLocal.size.height <= 0.f) return nullptr;  // no board yet
    boardClipWorld = state.nodeToWorld.applyToRect(boardClipLocal);
    return &boardClipWorld;
}
