#pragma once
// A picture in memory: RGBA pixels (an SDL surface) plus, per renderer, the uploaded copy.
// Loaded through TextureCache; shared by every sprite that shows it.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace pe {

class Texture : public Ref {
public:
    /// Takes ownership of `surface` (converted to RGBA32); null when surface is null.
    static Texture* createWithSurface(SDL_Surface* surface, std::string path = {});
    /// Decodes a PNG held in memory; null (logged) when it is not a picture.
    static Texture* createWithImageData(const void* data, std::size_t size, std::string path = {});

    int getPixelsWide() const;
    int getPixelsHigh() const;
    /// Size in design units (one pixel = one unit).
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    const std::string& getPath() const { return path_; }
    SDL_Surface* getSurface() const { return surface_; }

    /// Backend slot: the uploaded copy and the renderer that owns it (managed by the backend).
    void* backendHandle = nullptr;
    void* backendOwner = nullptr;
    std::function<void(void*)> releaseBackendHandle;

protected:
    Texture() = default;
    ~Texture() override;

private:
    SDL_Surface* surface_ = nullptr;
    std::string path_;
};

}  // namespace pe
