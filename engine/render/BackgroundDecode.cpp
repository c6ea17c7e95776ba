#include "engine/render/BackgroundDecode.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <unordered_set>

namespace pe {

struct BackgroundDecode::Work {
    struct Item {
        RefPtr<Texture> texture;
        std::string file;
        SDL_Surface* decoded = nullptr;
        std::string error;
    };
    std::vector<Item> items;  // fixed before the helpers start; each helper writes its own items
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> helpers;

    void decodeAll() {
        for (std::size_t k = next++; k < items.size(); k = next++) {
            Item& item = items[k];
            item.decoded = decodePictureFile(item.file);
            if (!item.decoded) item.error = SDL_GetError();
        }
    }
};

BackgroundDecode::BackgroundDecode(const std::vector<const Texture*>& textures, unsigned threads)
    : work_(std::make_unique<Work>()) {
    std::unordered_set<const Texture*> seen;
    for (const Texture* texture : textures) {
        if (!texture || !seen.insert(texture).second) continue;
        const std::string& file = texture->getPendingDecodeFile();
        if (file.empty()) continue;
        // Retaining changes only the count: the picture itself is handed its pixels as getSurface would.
        work_->items.push_back(Work::Item{RefPtr<Texture>(const_cast<Texture*>(texture)), file, nullptr, {}});
    }
    const std::size_t helpers = std::min<std::size_t>(threads, work_->items.size());
    for (std::size_t k = 0; k < helpers; ++k)
        work_->helpers.emplace_back([work = work_.get()] {
            work->decodeAll();
            // SDL frees its per-thread storage (the error text) only for threads it started.
            SDL_TLSCleanup();
        });
}

BackgroundDecode::~BackgroundDecode() { finish(); }

std::size_t BackgroundDecode::size() const { return work_->items.size(); }

std::vector<RefPtr<Texture>> BackgroundDecode::finish() {
    if (work_->helpers.empty()) work_->decodeAll();  // no helpers: here and now
    for (std::thread& helper : work_->helpers) helper.join();
    work_->helpers.clear();
    std::vector<RefPtr<Texture>> given;
    for (Work::Item& item : work_->items) {
        item.texture->adoptDecodedPixels(item.decoded, item.error);
        if (item.texture->hasPixelsInMemory()) given.push_back(std::move(item.texture));
    }
    work_->items.clear();
    return given;
}

}  // namespace pe
