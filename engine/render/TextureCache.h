#pragma once
// Pictures by asset path, loaded once. A missing or undecodable picture logs one line naming
// the path and yields null (each failing path is logged once).
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace pe {

class TextureCache {
public:
    static TextureCache& getInstance();
    Texture* addImage(const std::string& path);
    Texture* getTextureForKey(const std::string& path) const;
    /// Adds a texture made elsewhere (label text, generated pictures) under `key`.
    void addTexture(const std::string& key, Texture* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;
};

}  // namespace pe
