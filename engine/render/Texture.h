#pragma once
// A picture in memory: RGBA pixels (an SDL surface) plus, per renderer, the uploaded copy.
// Loaded through TextureCache; shared by every sprite that shows it. Main thread only.
// A picture made from a file may hold only its size until its pixels are first asked for
// (createFromFile), and may let them go again (dropPixels): they are decoded anew from the
// file when next needed. Pixels that were changed in memory are never let go.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
    /// The picture in the file at `fullPath`, `width` x `height` pixels (read from its header),
    /// decoded when its pixels are first asked for. A file that then cannot be decoded logs one
    /// line naming `path` and leaves the picture empty (drawn as nothing, transparent pixels).
    static Texture* createFromFile(std::string fullPath, int width, int height, std::string path = {});
    /// A picture of one colour (generated pictures, tests).
    static Texture* createSolid(int width, int height, Color4B color, std::string path = {});

    int getPixelsWide() const;
    int getPixelsHigh() const;
    /// Size in design units (one pixel = one unit).
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    /// The asset path it was loaded from (or the name it was given); may be empty.
    const std::string& getPath() const { return path_; }
    /// RGBA32 pixels (decoded now when they were not in memory; null when that fails); owned by
    /// the texture. After changing them call pixelsChanged().
    SDL_Surface* getSurface() const;
    /// Whether the pixels are in memory now (a picture made from a file may hold none).
    bool hasPixelsInMemory() const { return surface_ != nullptr; }
    /// The file the pixels would be decoded from when next asked for; empty when they are in
    /// memory, come from no file, or failed to decode.
    const std::string& getPendingDecodeFile() const;
    /// Hands over pixels decoded elsewhere (decodePictureFile of getPendingDecodeFile(), on
    /// any thread), as getSurface would have decoded them: checked against the size from the
    /// file's header, logged and drawn as nothing when they are null (`error` says why) or of
    /// another size. Takes ownership of `decoded`; ignored (freed) when pixels are already in.
    void adoptDecodedPixels(SDL_Surface* decoded, const std::string& error) const;
    /// Frees the pixels when they can be decoded again from the picture's file and were not
    /// changed in memory; true when they were freed. The size stays known.
    bool dropPixels() const;
    /// The pixel at (x, y) from the top-left; transparent black outside the picture.
    Color4B getPixel(int x, int y) const;
    /// Drops the uploaded copy so that the next draw uploads the changed pixels.
    void pixelsChanged() {
        pixelsChangedInMemory_ = true;
        releaseBackend();
    }

    /// Backend slot: the uploaded copy and the renderer that owns it. Only drawing backends
    /// touch these. `releaseBackendHandle` frees `backendHandle` and tells its owner to forget
    /// this texture; it runs when the texture dies or the pixels change.
    /// The slot is a cache beside the pixels, so a const texture can still be uploaded.
    mutable void* backendHandle = nullptr;
    mutable void* backendOwner = nullptr;
    mutable std::function<void(void*)> releaseBackendHandle;
    /// The owner's frame count when the uploaded copy was last drawn.
    mutable std::uint64_t backendLastUse = 0;
    /// Frees the uploaded copy (if any) through releaseBackendHandle and empties the slot.
    void releaseBackend() const;

protected:
    Texture() = default;
    ~Texture() override;

private:
    // The pixels are a cache of the file for a picture made from one, so a const texture may
    // decode or drop them.
    mutable SDL_Surface* surface_ = nullptr;
    std::string path_;
    std::string sourceFile_;  // the file the pixels can be decoded from again; empty: none
    int width_ = 0, height_ = 0;
    bool pixelsChangedInMemory_ = false;
    mutable bool decodeFailed_ = false;
};

/// The picture file at `fullPath` decoded to RGBA32, or null (SDL_GetError says why). Touches
/// nothing shared, so it may run on any thread.
SDL_Surface* decodePictureFile(const std::string& fullPath);
/// The width and height in a PNG file's header; nothing when the file is not a PNG (or is
/// beyond 32768 pixels a side).
std::optional<std::pair<int, int>> pngSizeOf(const std::string& fullPath);

}  // namespace pe
