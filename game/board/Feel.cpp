// The scene's side of the board's feel (BoardFeel): it is set up with the scene and draws the
// whole scene from a shaken origin while a shake runs (GameScene::visit draws with shakenState).
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"

namespace {

constexpr int kFeelZ = 20;  // over the pieces (5, 10) and their overlays (9), under the dialogs (40)

}  // namespace

void GameScene::setUpFeel() {
    if (feel) return;
    feel = BoardFeel::create(this);
    if (feel) addChild(feel, kFeelZ);
}

pe::RenderState GameScene::shakenState(const pe::RenderState& parentState) const {
    const pe::Vec2 offset = feel ? feel->shakeOffset() : pe::Vec2();
    if (offset.x == 0.f && offset.y == 0.f) return parentState;
    // Only the drawing moves: every node keeps its place, so touches and cells are untouched.
    pe::RenderState shaken = parentState;
    shaken.nodeToWorld = parentState.nodeToWorld * pe::AffineTransform::translation(offset.x, offset.y);
    return shaken;
}
