#pragma once
// Base64 with the standard alphabet and '=' padding, for byte blobs in text files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pe {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
/// Nothing when `text` is not canonical padded base64 (no spaces, no missing padding).
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace pe
