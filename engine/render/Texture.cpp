/*
 * Holds a picture's RGBA pixels and the slot for its uploaded copy. The factories that start from
 * pixels or PNG bytes end in createWithSurface and have their surface at once; createFromFile
 * stores just a path and a size. For those, getSurface decodes on demand or adoptDecodedPixels
 * takes a surface decoded elsewhere, and dropPixels can empty it again. surface_, sourceFile_ and
 * decodeFailed_ together decide whether a decode is still due.
 */
#include "engine/render/Texture.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/PngFile.h"

namespace pe {

Texture::~Texture() {
    releaseBackend();
    // May be null when the pixels were dropped or not yet decoded; SDL_FreeSurface ignores null.
    SDL_FreeSurface(surface_);
}

void Texture::releaseBackend() const {
    if (!backendHandle) return;
    // Move the slot out first: the callback may be the owner forgetting this texture.
    void* handle = std::exchange(backendHandle, nullptr);
    backendOwner = nullptr;
    auto release = std::move(releaseBackendHandle);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. With the
    // slot already clear, a callback that calls releaseBackend again returns at the first check,
    // and the local copy keeps the running callable alive.
    releaseBackendHandle = nullptr;
    if (release) release(handle);
}

// Ownership passes in on every path: the surface is adopted, or freed once its conversion has been
// tried, so callers must not free it afterwards. sourceFile_ stays empty, which makes dropPixels
// refuse these textures.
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
    texture->width_ = rgba->w;
    texture->height_ = rgba->h;
    texture->path_ = std::move(path);
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithImageData(const void* data, std::size_t size, std::string path) {
    if (!data || size == 0) {
        logAt(LogLevel::Error, "picture %s: empty file", path.c_str());
        return nullptr;
    }
    std::string error;
    SDL_Surface* surface = decodePng(data, size, error);
    if (!surface) {
        logAt(LogLevel::Error, "picture %s: cannot decode: %s", path.c_str(), error.c_str());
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
    // Copied row by row because SDL may pad its rows: the source advances by width * 4 bytes, the
    // surface by its pitch.
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * surface->pitch, pixels + y * rowBytes, rowBytes);
    return createWithSurface(surface, std::move(path));
}

Texture* Texture::createSolid(int width, int height, Color4B color, std::string path) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // A null rectangle fills the whole surface, and the alpha is written as given, not blended.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return createWithSurface(surface, std::move(path));
}

// The file is not opened here. The given size is what callers see from now on, and
// adoptDecodedPixels compares the decoded picture with it.
Texture* Texture::createFromFile(std::string fullPath, int width, int height, std::string path) {
    if (fullPath.empty() || width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture();
    texture->sourceFile_ = std::move(fullPath);
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = std::move(path);
    texture->autorelease();
    return texture;
}

SDL_Surface* Texture::getSurface() const {
    // decodeFailed_ makes a failure final, so a broken file is not read and logged again at each
    // draw.
    if (surface_ || sourceFile_.empty() || decodeFailed_) return surface_;
    SDL_Surface* decoded = decodePictureFile(sourceFile_);
    adoptDecodedPixels(decoded, decoded ? std::string() : std::string(SDL_GetError()));
    return surface_;
}

const std::string& Texture::getPendingDecodeFile() const {
    static const std::string none;
    // Both arms are const std::string lvalues, so a reference to one of them is returned and no
    // temporary is made.
    return surface_ || decodeFailed_ ? none : sourceFile_;
}

void Texture::adoptDecodedPixels(SDL_Surface* decoded, const std::string& error) const {
    // The same conditions as in getSurface: a surface that arrives after the pixels were decoded
    // another way is surplus and is freed here.
    if (surface_ || sourceFile_.empty() || decodeFailed_) {
        SDL_FreeSurface(decoded);
        return;
    }
    // Sprite frames were checked against the size from the header. If a 64x64 file had become
    // 32x32, a frame at [48, 0, 16, 16] would lie outside its pixels.
    if (!decoded || decoded->w != width_ || decoded->h != height_) {
        if (decoded)
            logAt(LogLevel::Error, "picture %s: the file is now %dx%d, not %dx%d as when it was first read; drawn as nothing",
                  path_.c_str(), decoded->w, decoded->h, width_, height_);
        else
            logAt(LogLevel::Error, "picture %s: cannot decode: %s; drawn as nothing", path_.c_str(), error.c_str());
        SDL_FreeSurface(decoded);
        decodeFailed_ = true;
        return;
    }
    surface_ = decoded;
}

bool Texture::dropPixels() const {
    if (!surface_ || sourceFile_.empty() || pixelsChangedInMemory_) return false;
    // Pointers obtained earlier from getSurface dangle after this. The null surface_ is what makes
    // the next getSurface decode again; the uploaded copy is left alone.
    SDL_FreeSurface(std::exchange(surface_, nullptr));
    return true;
}

SDL_Surface* decodePictureFile(const std::string& fullPath) {
    const std::optional<std::string> bytes = readWholeFile(fullPath);
    if (!bytes || bytes->empty()) {
        SDL_SetError("cannot read %s", fullPath.c_str());
        return nullptr;
    }
    std::string error;
    SDL_Surface* surface = decodePng(bytes->data(), bytes->size(), error);
    // Passed through "%s" so that a percent sign in the message is not read as a format. SDL keeps
    // the error per thread, so it must be read on the thread that decoded.
    if (!surface) SDL_SetError("%s", error.c_str());
    return surface;
}

std::optional<std::pair<int, int>> pngSizeOf(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    unsigned char header[24] = {};
    // These 24 bytes cover the signature (8), the first chunk's length and type (4 + 4), and the
    // width and height (4 + 4); a shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return std::nullopt;
    const auto bigEndian = [&](int at) {
        // Most significant byte first: 00 00 01 00 gives 256. The bytes are widened to unsigned
        // before the shift, as a high byte moved up 24 places would not fit a signed int.
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) | (std::uint32_t(header[at + 2]) << 8) |
               std::uint32_t(header[at + 3]);
    };
    const std::uint32_t width = bigEndian(16), height = bigEndian(20);
    constexpr auto kLargest = std::uint32_t(kLargestPicture);  // beyond any picture a renderer takes
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return std::pair{int(width), int(height)};
}

int Texture::getPixelsWide() const { return width_; }
int Texture::getPixelsHigh() const { return height_; }

Color4B Texture::getPixel(int x, int y) const {
    // getSurface comes first because it may decode and set surface_, which the rest of the line
    // reads.
    if (!getSurface() || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace pe
