/*
 * Writes small generated pictures to PNG files, reads the bytes back and decodes them again,
 * comparing the pixels. One valid file then serves as raw material: the tests cut it, damage it or
 * patch its header, and expect decodePng() to return null and fill in a reason. crc32() and
 * putBigEndian() exist for the patched headers, whose checksum has to match again so that the
 * claimed size is what gets refused. Files go to the temporary folder and are deleted as soon as
 * their bytes are in memory.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/PngFile.h"

namespace pe {
namespace {

namespace fs = std::filesystem;

// Lets unique_ptr release surfaces through SDL. The deleter is not called for a null pointer, so a
// refused decode can be held in a SurfacePtr as well.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

/// A picture with every alpha value and many colours, in `format`.
SurfacePtr pattern(Uint32 format) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 37, 9, 32, format));
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            // 37 x 9 gives k from 0 to 332, so k % 256 passes through all 256 alpha values before
            // it wraps. A smaller picture would lose some of them.
            const int k = y * surface->w + x;
            // The pitch is in bytes and may be larger than w * 4, so the row is found by bytes
            // first and only then is x counted in whole pixels.
            auto* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
            *pixel = SDL_MapRGBA(surface->format, Uint8(k * 7), Uint8(k * 13 + 5), Uint8(255 - k), Uint8(k % 256));
        }
    return surface;
}

/// The RGBA bytes of `surface`, row after row without padding.
std::vector<Uint8> rgbaBytes(const SDL_Surface& surface) {
    // Converting to one byte order makes surfaces of different formats comparable byte by byte.
    // The conversion makes a new surface; the cast is there because SDL takes a non-const pointer.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGBA32, 0));
    std::vector<Uint8> bytes;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        // Copies w * 4 bytes rather than the pitch, since padding bytes have no defined content
        // and would make equal pictures differ.
        bytes.insert(bytes.end(), row, row + rgba->w * 4);
    }
    return bytes;
}

// The process id keeps test processes running at the same time from overwriting each other's
// files.
fs::path temporaryPng(const char* name) {
    return fs::temp_directory_path() / ("pe-png-" + std::to_string(getpid()) + "-" + name + ".png");
}

// The CRC-32 that PNG chunks carry, computed bit by bit with the reflected polynomial.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // The subtraction turns the low bit into a mask: 1 becomes all ones and applies the
        // polynomial, 0 becomes zero and leaves only the shift.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 40000 becomes 00 00 9C
// 40. The string must already reach to at + 3.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

TEST(PngFileTest, WhatIsWrittenReadsBackAsTheSamePixelsWhateverTheSurfacesFormat) {
    for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_RGBA32), Uint32(SDL_PIXELFORMAT_ARGB8888)}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SurfacePtr original = pattern(format);
        const fs::path file = temporaryPng("round-trip");
        std::string error;
        ASSERT_TRUE(writePng(*original, file.string(), error)) << error;
        const std::optional<std::string> bytes = readWholeFile(file.string());
        // Deleted before the read is checked, so a failed assertion leaves no file behind.
        fs::remove(file);
        ASSERT_TRUE(bytes);
        const SurfacePtr read(decodePng(bytes->data(), bytes->size(), error));
        ASSERT_NE(read, nullptr) << error;
        EXPECT_EQ(read->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(rgbaBytes(*read), rgbaBytes(*original));
    }
}

TEST(PngFileTest, BadDataIsRefusedWithAReason) {
    const SurfacePtr original = pattern(SDL_PIXELFORMAT_RGBA32);
    const fs::path file = temporaryPng("bad");
    std::string error;
    ASSERT_TRUE(writePng(*original, file.string(), error)) << error;
    const std::string good = readWholeFile(file.string()).value();
    fs::remove(file);
    // The patches below reach up to byte 32 and the cuts need data after the header, so a shorter
    // file would make the cases meaningless.
    ASSERT_GT(good.size(), 60u);

    // The header claims 40000 x 40000 pixels, its checksum mended: refused before any
    // allocation for the pixels.
    std::string huge = good;
    // After the 8-byte signature and the 4-byte chunk length, the header chunk's type stands at
    // 12, the width at 16, the height at 20 and the checksum at 29. The checksum covers type and
    // data, 4 + 13 = 17 bytes from 12, and so must be computed after both sizes are patched.
    putBigEndian(huge, 16, 40000);
    putBigEndian(huge, 20, 40000);
    putBigEndian(huge, 29, crc32(huge.substr(12, 17)));
    // Each side within the limit, but 32768 x 32768 pixels in all (4 GiB decoded).
    std::string vast = good;
    putBigEndian(vast, 16, 32768);
    putBigEndian(vast, 20, 32768);
    putBigEndian(vast, 29, crc32(vast.substr(12, 17)));
    std::string flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);  // inside the pixel data

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a and the rest of another kind of file"},
        {"the signature only", good.substr(0, 8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the pixel data", good.substr(0, good.size() / 2)},
        {"a damaged byte in the pixel data", flipped},
        {"too large", huge},
        {"too many pixels", vast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        const SurfacePtr decoded(decodePng(c.bytes.data(), c.bytes.size(), reason));
        EXPECT_EQ(decoded, nullptr);
        EXPECT_FALSE(reason.empty());
    }
    // Refused for its size from the header, before the pixels' memory is asked for, not later
    // by the decoder.
    for (const std::string* header : {&huge, &vast}) {
        // rfind() with position 0 can match only at the start, so this asks whether the reason
        // begins with these words.
        std::string reason;
        const SurfacePtr decoded(decodePng(header->data(), header->size(), reason));
        EXPECT_EQ(reason.rfind("picture of ", 0), 0u) << reason;
    }
}

TEST(PngFileTest, AFileThatCannotBeWrittenSaysWhy) {
    const SurfacePtr original = pattern(SDL_PIXELFORMAT_RGBA32);
    std::string error;
    // The missing parent folder is what makes the write fail, so nothing may create a folder of
    // that name.
    EXPECT_FALSE(writePng(*original, (fs::temp_directory_path() / "pe-no-such-folder" / "x.png").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pe
