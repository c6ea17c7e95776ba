// Colour bomb: targets, beams and their resolution.
// Filled in with the colour bomb; until then a swapped colour bomb stays on the board and the
// turn goes on.
#include "game/board/GameScene.h"

void GameScene::action_1341(float) {
    if (GameCoin* glow = getEffCoinByIndex(colorBombCell, 1341)) {
        glow->removeAllChildrenWithCleanup(true);
        glow->setVisible(false);
        glow->setState(0);
        glow->setIndex(-1);
    }
    effectRunning = false;
}
