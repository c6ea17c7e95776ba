#pragma once
// Pictures by asset path, loaded once. A missing or undecodable picture logs one line naming
// the path and yields null; each failing path is logged once (later requests fail silently).
// Main-thread singleton; the cache holds one reference to every texture it returns.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace pe {

class TextureCache {
public:
    static TextureCache& getInstance();
    /// The picture at asset path `path` (resolved by FileUtils), loaded on first use; null
    /// when it cannot be read or decoded.
    Texture* addImage(const std::string& path);
    /// Loads every picture of `paths` that is not in the cache yet, as addImage would one after
    /// another (the same textures, keys and log lines, in the order of `paths`), decoding up to
    /// `threads` of them at a time on worker threads. Returns when all are in.
    void preloadImages(const std::vector<std::string>& paths, unsigned threads);
    /// A texture already in the cache, or null (no loading, no log).
    Texture* getTextureForKey(const std::string& path) const;
    /// Adds a texture made elsewhere (label text, generated pictures) under `key`, replacing
    /// what was there; a null texture removes the key.
    void addTexture(const std::string& key, Texture* texture);
    void removeTextureForKey(const std::string& path);
    /// Drops every texture and forgets the failed paths (they are tried and logged again).
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }
    /// When on, addImage reads only the size of a PNG file and its pixels are decoded when first
    /// drawn (Texture::createFromFile): a screen pays only for the pictures it shows. A file
    /// whose header reads but whose pixels do not then logs when first drawn, not here.
    /// Default off: every picture is decoded (and checked) when added.
    void setDecodeOnFirstUse(bool on) { decodeOnFirstUse_ = on; }
    bool isDecodingOnFirstUse() const { return decodeOnFirstUse_; }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;
    bool decodeOnFirstUse_ = false;
};

}  // namespace pe
