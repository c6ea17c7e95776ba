// Boosters: arming from the buttons, the mask, the strike.
#include "game/board/GameScene.h"

void GameScene::onBoosterButton(int) {}
