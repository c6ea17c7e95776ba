// The profile store: a settings file of any bytes is read or moved aside whole (the player's file
// is never lost); then every value the store holds saves and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz::scratch() / "profile";
    std::error_code ignored;
    // Each input starts from an empty folder, so a file moved aside by an earlier run cannot
    // affect this one.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.json";
    // Needs the folder made above; the name resolves to the same path as file.
    fuzz::writeInput("profile/settings.json", text);

    pe::LogCapture quiet;
    std::map<std::string, pe::SettingsValue> held;
    {
        // The inner scope destroys this store before a second one opens the same file.
        pe::JsonFileSettingsStore store(file);
        if (!store.corruptFileMovedTo().empty()) {
            if (pe::readWholeFile(store.corruptFileMovedTo().string()) != std::string(text))
                fuzz::fail("the unreadable profile was not kept whole");
            if (!store.keys().empty()) fuzz::fail("values kept from an unreadable profile");
        }
        // Gives even an empty profile something to save. It runs before held is filled, so if the
        // input already has this key, held gets the 7.
        store.setIntegerForKey("fuzz.added", 7);
        for (const std::string& key : store.keys()) held[key] = *store.getValueForKey(key);
        if (!store.flush()) fuzz::fail("the profile could not be saved");
    }
    pe::JsonFileSettingsStore reread(file);
    if (!reread.corruptFileMovedTo().empty()) fuzz::fail("a saved profile did not read back");
    // The loop below only looks up held keys, so an extra key in the reread store would pass it;
    // equal counts rule that out.
    if (reread.keys().size() != held.size()) fuzz::fail("the saved profile holds another number of values");
    for (const auto& [key, value] : held)
        if (reread.getValueForKey(key) != value) fuzz::fail("the value of '" + key + "' changed on the round trip");
    return 0;
}
