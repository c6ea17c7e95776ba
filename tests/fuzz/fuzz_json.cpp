// The shared JSON reader: any bytes give a document or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Json.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pe::JsonParseResult parsed = pe::parseJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok() && parsed.error.empty()) fuzz::fail("refused without a message");
    return 0;
}
