#pragma once
// UTF-8 <-> UTF-16, for Java strings: JNI's own "UTF" functions use a modified UTF-8 that
// differs from the real one for characters outside the basic plane and for U+0000.
// Malformed input never fails: each bad byte or unpaired surrogate becomes U+FFFD.
#include <string>
#include <string_view>

namespace pe {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace pe
