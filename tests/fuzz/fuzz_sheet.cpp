// Sprite sheets (.plist): a sheet file of any bytes adds its frames or is refused with a log line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("sheet.plist", std::string_view(reinterpret_cast<const char*>(data), size));
    pe::LogCapture quiet;
    pe::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path);
    pe::SpriteFrameCache::getInstance().removeAll();
    pe::AutoreleasePool::current().drain();
    return 0;
}
