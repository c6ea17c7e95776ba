// Level files: lint and the level manager read any text without crashing, and a file in which
// the manager finds no problem loads every level it holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/LevelLint.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = "fuzz-levels.json";
    pe::LogCapture quiet;
    (void)pebbleton::sim::LevelLint::checkFileText(text, file);
    const bool clean = LevelManager::findFileProblems(text, 1).empty();
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok() || !parsed.document.IsArray()) {
        if (clean) fuzz::fail("a file that is no JSON array was found without problems");
        return 0;
    }
    const int levels = std::min<int>(static_cast<int>(parsed.document.Size()), LevelManager::kLevelsPerFile);
    for (int n = 1; n <= levels; ++n) {
        const auto level = LevelManager::levelFromText(n, file, text);
        if (level) (void)pebbleton::sim::LevelLint::checkLevel(*level);
        if (!level && clean) fuzz::fail("level " + std::to_string(n) + " was found without problems but does not load");
    }
    return 0;
}
