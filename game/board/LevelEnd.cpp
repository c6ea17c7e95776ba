// Level end: the move and score counters, the pause, success and out-of-moves flows.
// The counters and the back key are in place; the dialogs arrive with the level-end flow.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ui/Text.h"
#include "game/board/GameScene.h"

namespace {

/// The leading decimal number of `text`, 0 when there is none.
int leadingNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

int GameScene::getMoveCNT() const { return moveLabel ? leadingNumber(moveLabel->getString()) : 0; }

int GameScene::getScoreCNT() const { return scoreLabel ? leadingNumber(scoreLabel->getString()) : 0; }

void GameScene::showPauseDialog() {}

void GameScene::onKeyReleased(pe::KeyCode key, pe::Event*) {
    if (key != pe::KeyCode::Back) return;
    if (boosterMask) return;  // closes the booster mask once boosters are in
    if (boosterRunning || inputLocked || levelEnding) return;
    showPauseDialog();
}
