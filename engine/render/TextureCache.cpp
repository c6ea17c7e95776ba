/*
 * Keeps one texture per asset path and remembers the paths that failed. addImage looks in
 * textures_ and failed_ before it touches a file, then stores its outcome in one of them.
 * preloadImages decodes on several threads, but the maps are read and changed on the calling
 * thread alone.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <thread>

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
    if (decodeOnFirstUse_ && !path.empty()) {
        if (const auto size = pngSizeOf(fullPath)) {
            // Not null here: pngSizeOf has opened the file and gives sizes of at least 1, so
            // createFromFile has no reason to refuse.
            Texture* texture = Texture::createFromFile(fullPath, size->first, size->second, path);
            textures_[path] = texture;
            return texture;
        }
        // Not a PNG header (or no file): decoded now, failing as usual.
    }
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

// Works in three steps: pick the paths, decode them in parallel, then register them in order.
// Pictures decoded here hold their pixels at once, even when decodeOnFirstUse_ is on.
void TextureCache::preloadImages(const std::vector<std::string>& paths, unsigned threads) {
    std::vector<std::string> wanted, fullPaths;
    for (const std::string& path : paths) {
        if (path.empty() || textures_.contains(path) || failed_.contains(path)) continue;
        // A path listed twice is not in textures_ yet, so it has to be caught here or it would be
        // decoded twice.
        if (std::find(wanted.begin(), wanted.end(), path) != wanted.end()) continue;
        wanted.push_back(path);
        fullPaths.push_back(FileUtils::getInstance().fullPathFor(path));
    }
    if (wanted.empty()) return;
    std::vector<SDL_Surface*> decoded(wanted.size(), nullptr);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands out each index once, and every thread writes its own elements
        // of a vector that does not grow, so no lock is needed.
        for (std::size_t k = next++; k < wanted.size(); k = next++) decoded[k] = decodePictureFile(fullPaths[k]);
    };
    std::vector<std::thread> workers;
    // The calling thread decodes too, hence the minus one: 4 threads for 3 pictures give min(3, 2)
    // = 2 helpers, and 0 threads count as 1 and give none. The early return above keeps
    // wanted.size() - 1 from wrapping.
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, threads) - 1, wanted.size() - 1);
    // SDL frees its per-thread storage (the error text a failed decode sets) only for threads it
    // started itself: these free theirs before they end.
    for (std::size_t k = 0; k < helpers; ++k) workers.emplace_back([&work] {
        work();
        SDL_TLSCleanup();
    });
    work();
    // The workers use this function's locals by reference, so they must end before the results are
    // read or the function returns.
    for (std::thread& worker : workers) worker.join();
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        Texture* texture = decoded[k] ? Texture::createWithSurface(decoded[k], wanted[k]) : nullptr;
        if (texture) {
            textures_[wanted[k]] = texture;
        } else {
            addImage(wanted[k]);  // fails again, and says why, as it would have
        }
    }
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
    // addImage finds the texture first, so an old failure would matter only after its removal;
    // forgetting it lets the path be tried again then.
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
