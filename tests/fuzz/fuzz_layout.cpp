// Layouts (.csb): a layout file of any bytes builds its node tree or is refused with a log line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/content/LayoutLoader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("layout.csb", std::string_view(reinterpret_cast<const char*>(data), size));
    pe::LogCapture quiet;
    pe::LayoutLoader::purgeCache();
    {
        const pe::RefPtr<pe::Node> node(pe::LayoutLoader::createNode(path));
        const pe::RefPtr<pe::Timeline> timeline(pe::LayoutLoader::createTimeline(path));
    }
    pe::LayoutLoader::purgeCache();
    pe::AutoreleasePool::current().drain();
    return 0;
}
