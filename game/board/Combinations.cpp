// Combinations: two special pieces swapped together and their combined patterns.
// Filled in with the special combinations; until then the swapped pair only changes places.
#include "engine/scene/Action.h"
#include "game/board/GameScene.h"

void GameScene::moveCoinbyAct(GameCoin* piece, const pe::Vec2& target, int, int, int, int) {
    piece->stopAllActions();
    piece->setState(3);
    piece->runAction(pe::Sequence::create(pe::MoveTo::create(0.15f, target), pe::CallFunc::create([piece] {
                                              piece->setState(0);
                                          })));
}
