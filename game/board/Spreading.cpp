// Spreading: green devils and grease spread, roasters close, mice and monkeys climb.
// Filled in with the spreading and climbing blockers; until then these steps do nothing.
#include <algorithm>

#include "game/board/GameScene.h"

void GameScene::procforGreenDevil() {}
void GameScene::resetState_OnOff() {}
void GameScene::initState_OnOff() {}
void GameScene::procforGrease() {}
bool GameScene::workforBubbleTarArry() { return true; }
void GameScene::createBubbleTarArry() {}
bool GameScene::workforMonkeyTarArry() { return true; }
void GameScene::createMonkeyTarArry() {}
void GameScene::workforBubbleCreamTarArry() {}
void GameScene::workBubbleTartoTar(int) {}

bool GameScene::isThereAllBubbleSelet() const {
    return !selectList.empty() && std::all_of(selectList.begin(), selectList.end(), [](const GameCoin* piece) {
        return hasMouse(piece);
    });
}
