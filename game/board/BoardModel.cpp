// Board model: geometry, cell positions, creating and re-dressing board sprites.

#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr float kTallScreenScale = 0.915f;
constexpr int kBaseCell = 76;

/// Scale, rotation, anchor of the ice cakes 1661..1666: they span several cells from the
/// top-left one.
struct IceCakeShape {
    float scaleX, scaleY;  // in units of coinScale
    float rotation;
    pe::Vec2 anchor;
};
constexpr IceCakeShape kIceCakeShapes[] = {
    {1, 2, -90, {0.f, 1.f}},    // 1661: 2 x 1
    {2, 2, -90, {0.5f, 1.f}},   // 1662: 2 x 2
    {3, 3, -90, {0.7f, 1.f}},   // 1663: 3 x 3
    {1, 2, 0, {0.f, 0.5f}},     // 1664: 1 x 2
    {2, 2, 0, {0.f, 0.5f}},     // 1665: 2 x 2
    {3, 3, 0, {0.f, 0.7f}},     // 1666: 3 x 3
};

}  // namespace

BoardGeometry GameScene::geometryFor(int boardWidth, int boardHeight, int devResolution) {
    struct Row {
        int width, height;  // height 0: any other height
        BoardGeometry geometry;
    };
    static constexpr Row kRows[] = {
        {6, 6, {980, 1.15f, 87}}, {6, 8, {1040, 1.15f, 87}}, {6, 9, {1055, 1.08f, 82}}, {6, 0, {1000, 1.2f, 91}},
        {7, 6, {970, 1.15f, 87}}, {7, 8, {1040, 1.15f, 87}}, {7, 9, {1065, 1.08f, 82}}, {7, 0, {1000, 1.2f, 91}},
        {8, 6, {970, 1.15f, 87}}, {8, 8, {1010, 1.08f, 82}}, {8, 9, {1045, 1.07f, 81}}, {8, 0, {1000, 1.15f, 87}},
    };
    BoardGeometry geometry{1000, 1.0f, kBaseCell};
    for (const Row& row : kRows) {
        if (row.width == boardWidth && (row.height == boardHeight || row.height == 0)) {
            geometry = row.geometry;
            break;
        }
    }
    if (devResolution > kTallScreenResolution) {
        geometry.coinScale *= kTallScreenScale;
        geometry.cellSize = static_cast<int>(kBaseCell * geometry.coinScale);
    }
    return geometry;
}

std::string GameScene::coinPicture(int code) {
    // Short enough to stay in the string itself: no allocation (pieces are re-dressed often).
    std::string path = "candy/";
    path += std::to_string(code);
    path += ".png";
    return path;
}

namespace {

/// The sprite shows the whole of `texture` at its own size, as setTexture leaves it.
bool showsWhole(const GameCoin& coin, const pe::Texture& texture) {
    const pe::Rect whole(pe::Vec2(), texture.getContentSize());
    return coin.getTextureRect() == whole && coin.getContentSize() == whole.size;
}

}  // namespace

pe::Texture* GameScene::findCoinTexture(int code) {
    // A picture that cannot be loaded is logged by the cache on this first request only, as it
    // would be on any later one.
    pe::Texture* texture = nullptr;
    if (const auto found = coinTextures.find(code); found != coinTextures.end()) {
        texture = found->second.get();
    } else {
        texture = pe::TextureCache::getInstance().addImage(coinPicture(code));
        coinTextures.emplace(code, texture);
    }
    const std::size_t plain = static_cast<unsigned>(code) - static_cast<unsigned>(tile::kFirstPlain);
    if (plain < plainTextures.size()) plainTextures[plain] = texture;  // held by coinTextures
    return texture;
}

GameCoin* GameScene::createGameCoin(const pe::Vec2& position, int code, int state, int index) {
    int picture = code;
    if (code == tile::kHiddenCoin) picture = tile::kFirstPlain;
    else if (tile::isIceCake(code)) picture = tile::kIceCakeGoal;

    GameCoin* coin = GameCoin::spriteWithFile(coinPicture(picture));
    if (!coin) {
        // The cache has logged the missing picture; an empty coin keeps the cell's place.
        coin = GameCoin::create();
        coin->setContentSize(pe::Size(float(cellSize) / coinScale, float(cellSize) / coinScale));
    }
    coin->setVisible(code != tile::kHiddenCoin);
    coin->setPosition(position);
    coin->setScale(coinScale);
    coin->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    if (tile::isIceCake(code)) {
        const IceCakeShape& shape = kIceCakeShapes[code - tile::kFirstIceCake];
        coin->setScale(shape.scaleX * coinScale, shape.scaleY * coinScale);
        coin->setRotation(shape.rotation);
        coin->setAnchorPoint(shape.anchor);
        coin->setPosition(position.x - float(cellSize / 2), position.y - float(cellSize / 2));
    }
    coin->setState(state);
    coin->setType(code == tile::kStrawberryEffect ? tile::kStrawberry : code);
    coin->setIndex(index);
    addChild(coin);
    return coin;
}

void GameScene::setNewCoin(GameCoin* coin, int code) {
    if (!coin) return;
    if (code == -1) {
        const int colour = tile::kFirstPlain + std::rand() % tile::kRandomColours;
        coin->setType(colour);
        coin->setLocalZOrder(10);
        coin->setState(tile::state::kResting);
    } else {
        coin->setType(code);
    }
    coin->setRotation(0.f);  // the scale is set below
    if (pe::Texture* texture = coinTexture(coin->getType())) {
        // Some new pieces take the picture they already show (same texture, whole of it).
        if (coin->getTexture() != texture || !showsWhole(*coin, *texture)) coin->setTexture(texture);
    } else {
        // Never show the old picture under a new code: draw nothing, keep the box.
        const pe::Size box = coin->getContentSize();
        coin->setTexture(static_cast<pe::Texture*>(nullptr));
        coin->setContentSize(box);
    }
    coin->setVisible(true);
    // Most pieces re-dressed here have the scale, the anchor and no children already: left as
    // they are (the node's transform with them).
    if (coin->getScaleX() != coinScale || coin->getScaleY() != coinScale) coin->setScale(coinScale);
    if (!coin->getChildren().empty()) coin->removeAllChildrenWithCleanup(true);
    if (const pe::Vec2 middle(0.5f, 0.5f); coin->getAnchorPoint() != middle) coin->setAnchorPoint(middle);
}

void GameScene::resetGameInfo() {
    selectList.clear();
    selectCount = 0;
    touchedCell = -1;
}
