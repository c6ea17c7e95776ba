/*
 * Swaps in a settings store and a desktop host for the object's lifetime, keeps the ones they
 * replace, and puts those back on destruction.
 */
#include "hosts/desktop/DesktopServices.h"

#include "engine/base/Log.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "game/services/GameConfig.h"

namespace pebbleton {

DesktopServices::DesktopServices(DesktopHostOptions host, std::filesystem::path settingsFile)
    : DesktopServices(std::move(host), std::make_unique<pe::JsonFileSettingsStore>(std::move(settingsFile))) {}

DesktopServices::DesktopServices(DesktopHostOptions host, std::unique_ptr<pe::SettingsStore> store) {
    previousStore_ = pe::SettingsStore::setInstance(std::move(store));
    GameConfig::destroyInstance();  // a profile read earlier came from the other store

    auto desktop = std::make_unique<DesktopHost>(std::move(host));
    // Taken before the move empties `desktop`; the runtime owns the host from then on.
    host_ = desktop.get();
    previousHost_ = pe::HostRuntime::setInstance(std::move(desktop));
}

// The order matters: the flush needs this object's store still installed, and the cached
// GameConfig goes before the earlier store returns.
DesktopServices::~DesktopServices() {
    pe::SettingsStore::getInstance().flush();
    pe::HostRuntime::setInstance(std::move(previousHost_));  // destroys the desktop host
    GameConfig::destroyInstance();
    pe::SettingsStore::setInstance(std::move(previousStore_));
}

}  // namespace pebbleton
