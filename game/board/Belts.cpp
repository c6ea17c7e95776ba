// Belts: conveyor belts carry the pieces on them one cell on at the end of a turn.
// Filled in with the conveyor belts; until then the belt step does nothing.
#include "game/board/GameScene.h"

void GameScene::workforVelt() {}
