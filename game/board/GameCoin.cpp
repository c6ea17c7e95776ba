#include "game/board/GameCoin.h"

GameCoin* GameCoin::spriteWithFile(const std::string& path) {
    auto* coin = new GameCoin();
    if (!coin->initWithFile(path)) {
        coin->release();
        return nullptr;
    }
    coin->autorelease();
    return coin;
}

GameCoin* GameCoin::create() { return pe::createAutoreleased<GameCoin>(); }
