#pragma once
// What the desktop game installs around a windowed run: the player's settings file as the
// settings store (the profile and the sound switches survive a restart) and the desktop host.
// Both are put back when this goes: the store is flushed first, and a video still playing is
// stopped.
#include <functional>
#include <memory>

#include "hosts/desktop/DesktopHost.h"

namespace pe {
class SettingsStore;
}

namespace pebbleton {

class DesktopServices {
public:
    /// `host`: the desktop host's options (requestExit: the window's quit request). `settingsFile`
    /// empty: the default settings file in the user's data folder. A file that cannot be read is
    /// moved aside with a warning and the game starts from defaults.
    explicit DesktopServices(DesktopHostOptions host, std::filesystem::path settingsFile = {});
    /// The same with `store` as the settings store (a memory store: a throw-away profile).
    DesktopServices(DesktopHostOptions host, std::unique_ptr<pe::SettingsStore> store);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    DesktopHost& host() const { return *host_; }

private:
    DesktopHost* host_;  // owned by the host runtime while installed
    std::unique_ptr<pe::HostRuntime> previousHost_;
    std::unique_ptr<pe::SettingsStore> previousStore_;
};

}  // namespace pebbleton
