#pragma once
// What the engine's widget and content tests share: the fixed step, a fresh director with empty
// picture caches, and pictures made in memory and cached under asset paths.
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace pe::test {

/// The headless driver's fixed step.
constexpr float kDt = 0.016666668f;

/// Nothing running, the autorelease pool drained, the texture and sprite-frame caches empty.
inline void resetEngineAndCaches() {
    Director::getInstance().reset();
    AutoreleasePool::current().drain();
    TextureCache::getInstance().removeAllTextures();
    SpriteFrameCache::getInstance().removeAll();
}

/// A one-colour picture of `width` x `height` cached under `path`.
inline Texture* picture(const std::string& path, int width, int height, Color4B color = {255, 255, 255, 255}) {
    Texture* texture = Texture::createSolid(width, height, color, path);
    TextureCache::getInstance().addTexture(path, texture);
    return texture;
}

inline void frames(int count) {
    for (int i = 0; i < count; ++i) Director::getInstance().mainLoop(kDt);
}

}  // namespace pe::test
