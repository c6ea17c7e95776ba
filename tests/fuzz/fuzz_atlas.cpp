// Skeleton atlases: an atlas file of any bytes reads or is refused, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/skeleton/SkeletonData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pe::LogCapture quiet;
    (void)pe::parseSkeletonAtlas(std::string(reinterpret_cast<const char*>(data), size), "fuzz/skeleton.atlas");
    return 0;
}
