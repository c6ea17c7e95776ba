#pragma once
// PNG pictures read and written with libpng (the game ships PNG only). Reading gives 8-bit
// RGBA whatever the file holds (palette, grey, 16 bits, transparency), as stored: no gamma
// is applied. Bad or truncated data gives a reason, never a crash.
#include <cstddef>
#include <string>

struct SDL_Surface;

namespace pe {

/// Pictures wider or higher than this are refused before any memory is taken for them.
inline constexpr int kLargestPicture = 1 << 15;
/// So are pictures of more pixels than this (8192 x 8192, 256 MB decoded): a broken header
/// within the side limit must not make a decode ask for gigabytes.
inline constexpr long long kMostPicturePixels = 1LL << 26;

/// The picture in `data` as a new RGBA32 surface (the caller frees it), or null with the reason
/// in `error`.
SDL_Surface* decodePng(const void* data, std::size_t size, std::string& error);

/// Writes `surface` (any format) to `path` as a PNG with alpha; false with the reason in
/// `error`.
bool writePng(const SDL_Surface& surface, const std::string& path, std::string& error);

}  // namespace pe
