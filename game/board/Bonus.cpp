// Bonus: the moves left turned into stripes that fire before the level-complete screen.
// Filled in with the end-of-level bonus; until then the moves left are dropped and the bonus
// ends at once, so a won level goes straight on to its completion.
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"

void GameScene::addRemainActID() {}

void GameScene::addingRemainMark(float) {
    unschedule("addingRemainMark");
    bonusStarting = false;
    if (moveLabel) moveLabel->setString("0");
    bonusColors = {1101, 1102, 1103, 1104, 1105};
    schedule([this](float t) { runRemainMark(t); }, 0.15f, "runRemainMark");
}

void GameScene::runRemainMark(float) {
    unschedule("runRemainMark");
    bonusRunning = false;
    bonusFinished = true;
    levelEnding = false;
}
