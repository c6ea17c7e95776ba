#include "engine/render/Texture.h"

#include <cstring>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"

namespace pe {

Texture::~Texture() {
    releaseBackend();
    SDL_FreeSurface(surface_);
}

void Texture::releaseBackend() const {
    if (!backendHandle) return;
    // Move the slot out first: the callback may be the owner forgetting this texture.
    void* handle = std::exchange(backendHandle, nullptr);
    backendOwner = nullptr;
    auto release = std::move(releaseBackendHandle);
    releaseBackendHandle = nullptr;
    if (release) release(handle);
}

Texture* Texture::createWithSurface(SDL_Surface* surface, std::string path) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            logAt(LogLevel::Error, "picture %s: cannot convert to RGBA: %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    auto* texture = new Texture();
    texture->surface_ = rgba;
    texture->path_ = std::move(path);
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithImageData(const void* data, std::size_t size, std::string path) {
    if (!data || size == 0) {
        logAt(LogLevel::Error, "picture %s: empty file", path.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        logAt(LogLevel::Error, "picture %s: cannot decode: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    return createWithSurface(surface, std::move(path));
}

Texture* Texture::createWithPixels(const std::uint8_t* pixels, int width, int height, std::string path) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logAt(LogLevel::Error, "picture %s: cannot allocate %dx%d: %s", path.c_str(), width, height, SDL_GetError());
        return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    auto* destination = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * surface->pitch, pixels + y * rowBytes, rowBytes);
    return createWithSurface(surface, std::move(path));
}

Texture* Texture::createSolid(int width, int height, Color4B color, std::string path) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return createWithSurface(surface, std::move(path));
}

int Texture::getPixelsWide() const { return surface_ ? surface_->w : 0; }
int Texture::getPixelsHigh() const { return surface_ ? surface_->h : 0; }

Color4B Texture::getPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace pe
