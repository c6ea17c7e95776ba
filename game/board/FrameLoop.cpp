// Frame loop: the per-frame procedure and its phase flags.
#include "game/board/GameScene.h"

void GameScene::update(float) {}
