// Butterflies: the square test, target choice, flights and landings.
// Filled in with the butterflies; until then no square counts and a butterfly does not fly.
#include "game/board/GameScene.h"

bool GameScene::checkButterfly(int) { return false; }

void GameScene::action_1331(float, int) {}
