/*
 * Decodes PNG data from memory into an RGBA surface and writes a surface out as a PNG file, both
 * through libpng's simplified interface. Decoding goes in two steps: the header is read and its
 * size checked, and only then is the surface allocated and filled. Scoped owners release the
 * surface and libpng's state on each return path. Failures are reported through the error string,
 * which is left untouched on success.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <memory>

namespace pe {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

/// libpng's simplified interface: it reports errors in the image instead of jumping out of
/// the caller, and frees what it holds on png_image_free (safe to call twice).
struct Image {
    png_image image{};
    // libpng rejects an image whose version is not set. The rest must start zeroed, so that the
    // destructor finds nothing to free when no read has begun.
    Image() { image.version = PNG_IMAGE_VERSION; }
    ~Image() { png_image_free(&image); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::string reason(const char* fallback) const {
        return image.message[0] != '\0' ? std::string(image.message) : std::string(fallback);
    }
};

}  // namespace

SDL_Surface* decodePng(const void* data, std::size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "empty file";
        return nullptr;
    }
    Image png;
    if (!png_image_begin_read_from_memory(&png.image, data, size)) {
        error = "not a PNG picture: " + png.reason("unreadable header");
        return nullptr;
    }
    const png_uint_32 width = png.image.width, height = png.image.height;
    // The side limit also keeps the int casts below in range. 32768 x 2048 is exactly 1 << 26
    // pixels and passes; 32768 x 2049 is refused.
    if (width == 0 || height == 0 || width > png_uint_32(kLargestPicture) || height > png_uint_32(kLargestPicture) ||
        static_cast<long long>(width) * height > kMostPicturePixels) {
        error = "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels: too large or empty";
        return nullptr;
    }
    png.image.format = PNG_FORMAT_RGBA;
    // 16-bit files are taken as sRGB like 8-bit ones, not as linear light: no gamma is applied.
    png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = std::string("cannot allocate the pixels: ") + SDL_GetError();
        return nullptr;
    }
    // The stride counts components, which are single bytes in this format, so SDL's pitch in bytes
    // fits as it is. On failure the surface's owner frees the partly filled pixels.
    if (!png_image_finish_read(&png.image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        error = "broken PNG data: " + png.reason("cannot decode");
        return nullptr;
    }
    // Ownership passes to the caller here.
    return surface.release();
}

bool writePng(const SDL_Surface& surface, const std::string& path, std::string& error) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    // Some surfaces give valid pixels only between lock and unlock, so the write has to stay
    // inside this pair.
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    Image png;
    png.image.width = png_uint_32(rgba->w);
    png.image.height = png_uint_32(rgba->h);
    png.image.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&png.image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    if (!written) error = png.reason("cannot write the file");
    return written;
}

}  // namespace pe
