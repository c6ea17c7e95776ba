// Touch: picking pieces, the swap and its outcome.
#include "game/board/GameScene.h"

bool GameScene::onTouchBegan(pe::Touch*, pe::Event*) {
    touchArmed = true;
    return true;
}

void GameScene::onTouchMoved(pe::Touch*, pe::Event*) {}

void GameScene::onTouchEnded(pe::Touch*, pe::Event*) {}
