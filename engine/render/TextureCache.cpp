#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace pe {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    if (failed_.contains(path)) return nullptr;

    const std::string fullPath = FileUtils::getInstance().fullPathFor(path);
    const auto bytes = path.empty() ? std::nullopt : readWholeFile(fullPath);
    if (!bytes) {
        if (path.empty()) logAt(LogLevel::Warning, "picture not found: an empty path was asked for");
        else logAt(LogLevel::Warning, "picture not found: %s (looked for %s)", path.c_str(), fullPath.c_str());
        failed_.insert(path);
        return nullptr;
    }
    Texture* texture = Texture::createWithImageData(bytes->data(), bytes->size(), path);  // logs on failure
    if (!texture) {
        failed_.insert(path);
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    const auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (!texture) {
        textures_.erase(key);
        return;
    }
    textures_[key] = texture;
    failed_.erase(key);
}

void TextureCache::removeTextureForKey(const std::string& path) {
    textures_.erase(path);
    failed_.erase(path);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

}  // namespace pe
