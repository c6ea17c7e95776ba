#pragma once
// A picture in memory: RGBA pixels (an SDL surface) plus, per renderer, the uploaded copy.
// Loaded through TextureCache; shared by every sprite that shows it. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace pe {

class Texture : public Ref {
public:
    /// Takes ownership of `surface` and converts it to RGBA32 (byte order R, G, B, A); null
    /// when `surface` is null or cannot be converted. Returns an autoreleased texture.
    static Texture* createWithSurface(SDL_Surface* surface, std::string path = {});
    /// Decodes a picture (PNG) held in memory; null (logged with `path`) when it is not one.
    static Texture* createWithImageData(const void* data, std::size_t size, std::string path = {});
    /// Copies `width` x `height` RGBA pixels, rows top to bottom, 4 bytes per pixel in the order
    /// R, G, B, A (straight alpha); null when a dimension is not positive or `pixels` is null.
    static Texture* createWithPixels(const std::uint8_t* pixels, int width, int height, std::string path = {});
    /// A picture of one colour (generated pictures, tests).
    static Texture* createSolid(int width, int height, Color4B color, std::string path = {});

    int getPixelsWide() const;
    int getPixelsHigh() const;
    /// Size in design units (one pixel = one unit).
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    /// The asset path it was loaded from (or the name it was given); may be empty.
    const std::string& getPath() const { return path_; }
    /// RGBA32 pixels; owned by the texture. After changing them call pixelsChanged().
    SDL_Surface* getSurface() const { return surface_; }
    /// The pixel at (x, y) from the top-left; transparent black outside the picture.
    Color4B getPixel(int x, int y) const;
    /// Drops the uploaded copy so that the next draw uploads the changed pixels.
    void pixelsChanged() { releaseBackend(); }

    /// Backend slot: the uploaded copy and the renderer that owns it. Only drawing backends
    /// touch these. `releaseBackendHandle` frees `backendHandle` and tells its owner to forget
    /// this texture; it runs when the texture dies or the pixels change.
    /// The slot is a cache beside the pixels, so a const texture can still be uploaded.
    mutable void* backendHandle = nullptr;
    mutable void* backendOwner = nullptr;
    mutable std::function<void(void*)> releaseBackendHandle;
    /// Frees the uploaded copy (if any) through releaseBackendHandle and empties the slot.
    void releaseBackend() const;

protected:
    Texture() = default;
    ~Texture() override;

private:
    SDL_Surface* surface_ = nullptr;
    std::string path_;
};

}  // namespace pe
