// Boosters: arming from the buttons, the mask, the strike.
#include "game/board/GameScene.h"

void GameScene::onBoosterButton(int) {}

// Filled in with the boosters: nothing is armed until then.
void GameScene::checkAddActWork() {}
