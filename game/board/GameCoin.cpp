/*
 * Builds coin and highlight sprites, handed out autoreleased so a caller must retain what it
 * keeps, and draws a coin squashed without changing its node.
 */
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

SelectHighlight* SelectHighlight::create(const std::string& path) {
    auto* highlight = new SelectHighlight();
    // The plain init runs only after the picture fails, so null needs both to fail.
    if (!highlight->initWithFile(path) && !highlight->init()) {
        highlight->release();
        return nullptr;
    }
    highlight->setVisible(false);
    highlight->autorelease();
    return highlight;
}

void GameCoin::draw(pe::Renderer& renderer, const pe::RenderState& state) {
    if (drawSquash == 0.f) {
        pe::Sprite::draw(renderer, state);
        return;
    }
    // The foot of a piece's shape lies about an eighth of the picture above its bottom edge.
    const pe::Size size = getContentSize();
    const float cx = size.width / 2.f, foot = size.height * 0.12f;
    const float sx = 1.f + 0.6f * drawSquash, sy = 1.f - drawSquash;
    pe::RenderState squashed = state;
    // The offsets keep the point (cx, foot) still: at height 100 and drawSquash 0.1, y becomes
    // 0.9y + 1.2, so 12 stays 12 and 100 drops to 91.2.
    squashed.nodeToWorld = state.nodeToWorld * pe::AffineTransform{sx, 0.f, 0.f, sy, cx - sx * cx, foot - sy * foot};
    pe::Sprite::draw(renderer, squashed);
}
