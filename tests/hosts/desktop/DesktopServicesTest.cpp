/*
 * Checks that the desktop services put their own host and settings store in place while they live
 * and restore the earlier ones when they go. Gold spent in one scope is read back from the
 * settings file in the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/SettingsStore.h"
#include "engine/host/HostRuntime.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"
#include "hosts/desktop/DesktopServices.h"

namespace pebbleton {
namespace {

namespace fs = std::filesystem;

TEST(DesktopServicesTest, TheProfileLivesInTheSettingsFileAcrossRuns) {
    const fs::path folder = fs::path(testing::TempDir()) / "pebbleton-desktop-services";
    fs::remove_all(folder);
    const fs::path settings = folder / "settings.json";
    DesktopHostOptions host;
    host.analyticsLog = folder / "analytics.jsonl";
    // Only the address is kept, to compare identity after the scope ends.
    pe::HostRuntime* before = &pe::HostRuntime::getInstance();
    {
        const DesktopServices services(host, settings);
        EXPECT_EQ(&pe::HostRuntime::getInstance(), &services.host());
        EXPECT_TRUE(HostBridge::hasRewardVideoAds());
        // A new profile has 50 gold, so 20 are left; the second scope must find 20, not 50.
        GameConfig::getInstance()->changeGold(-30);
    }
    EXPECT_EQ(&pe::HostRuntime::getInstance(), before) << "the previous host is back";
    EXPECT_FALSE(HostBridge::hasRewardVideoAds());
    EXPECT_EQ(GameConfig::getInstance()->getGold(), 50) << "the profile of the store put back";
    {
        const DesktopServices services(host, settings);
        EXPECT_EQ(GameConfig::getInstance()->getGold(), 20) << "the next run reads the file";
    }
    GameConfig::destroyInstance();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace pebbleton
