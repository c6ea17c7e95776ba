// A profile that cannot be read: the file is set aside whole, the game starts afresh, and the
// player is told once on the first screen, whichever it is (the logo, or a level asked for at
// start); OK closes the notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/app/HeadlessDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "engine/host/HostRuntime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/screens/ProfileNoticeDialog.h"
#include "game/services/GameConfig.h"
#include "game/shell/AppDelegate.h"
#include "hosts/common/ScriptedHost.h"

namespace pebbleton {
namespace {

namespace fs = std::filesystem;

// Seconds the headless driver runs after a launch, before a test looks for notices.
constexpr double kSeconds = 3.0;
// Well-formed JSON whose "gold" entry is declared an integer but holds text. The failure is thus
// in the content of one value, while the whole file has to be set aside.
constexpr const char* kBroken = R"({"format": "pebbleton-settings", "version": 1, "values": {"gold": {"type": "integer", "value": "lots"}}})";

// One way to start the game; the name becomes the suffix of the test's name.
struct StartCase {
    const char* name;
    int level;  // 0: the logo screen
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

// Can start and stop the whole game several times within one test on the same settings file, as
// separate runs would.
class ProfileNoticeTest : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pebbleton-notice-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so the pattern is a
        // writable string and holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        pe::Director::getInstance().reset();
        GameConfig::destroyInstance();
        pe::AudioEngine::setInstance(std::make_unique<pe::NullAudio>());
        ScriptedHost::install();
        LevelManager::getInstance()->currentLevel = nullptr;
    }
    void TearDown() override {
        // Stopping comes first, while the configuration, host and audio that the running game uses
        // still exist.
        stop();
        GameConfig::destroyInstance();
        pe::HostRuntime::setInstance(nullptr);
        pe::AudioEngine::setInstance(nullptr);
        pe::SettingsStore::setInstance(nullptr);
        fs::remove_all(folder_);
    }

    /// Starts the game on the profile in the folder and runs a few seconds.
    void start() {
        // The earlier run must release its store, and the lock with it, before the same file is
        // opened again. On the first start there is nothing to stop.
        stop();
        auto store = std::make_unique<pe::JsonFileSettingsStore>(settings());
        // Taken before ownership moves to SettingsStore, and valid until stop clears the instance.
        store_ = store.get();
        pe::SettingsStore::setInstance(std::move(store));
        // Dropped after the new store is in place, so that the next getInstance builds the profile
        // from this store instead of keeping values of the last run in memory.
        GameConfig::destroyInstance();
        driver_ = std::make_unique<pe::HeadlessDriver>();
        app_ = std::make_unique<AppDelegate>(GetParam().level);
        ASSERT_TRUE(driver_->launch(*app_));
        driver_->runFor(kSeconds);
    }
    void stop() {
        // Goes from the users to the used: scenes first, then the driver, then objects waiting in
        // the autorelease pool, and the application after them. Draining later could destroy nodes
        // once the application is gone.
        pe::Director::getInstance().reset();
        driver_.reset();
        pe::AutoreleasePool::current().drain();
        app_.reset();
        LevelManager::getInstance()->currentLevel = nullptr;
        pe::SettingsStore::setInstance(nullptr);  // the store goes, and its lock with it
        // The store was destroyed on the line above, so the pointer would dangle.
        store_ = nullptr;
    }

    fs::path settings() const { return folder_ / "settings.json"; }
    /// The notices on the scene on screen.
    static std::vector<ProfileNoticeDialog*> notices() {
        pe::Scene* scene = pe::Director::getInstance().getRunningScene();
        // While a transition plays, the running scene is the transition itself, and the notice
        // hangs on the scene coming in.
        if (auto* transition = dynamic_cast<pe::TransitionScene*>(scene)) scene = transition->getInScene();
        std::vector<ProfileNoticeDialog*> found;
        // Only direct children are searched. No running scene gives an empty list, the same answer
        // as a scene without a notice.
        if (scene)
            for (pe::Node* child : scene->getChildren())
                if (auto* notice = dynamic_cast<ProfileNoticeDialog*>(child)) found.push_back(notice);
        return found;
    }
    static void tap(const pe::Node* node) {
        // Aims at the middle of the node: for a size of 100 by 40 the local point is (50, 20),
        // turned into world coordinates because touches are dispatched in those. Began and Ended
        // share the touch id 0 and the point, so they form one tap without movement.
        const pe::Size size = node->getContentSize();
        const pe::Vec2 at = node->convertToWorldSpace(pe::Vec2(size.width / 2, size.height / 2));
        auto& dispatcher = pe::Director::getInstance().getEventDispatcher();
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Began, 0, at});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Ended, 0, at});
    }

    fs::path folder_;
    pe::JsonFileSettingsStore* store_ = nullptr;
    std::unique_ptr<pe::HeadlessDriver> driver_;
    std::unique_ptr<AppDelegate> app_;
};

TEST_P(ProfileNoticeTest, AnUnreadableProfileIsSetAsideAndThePlayerToldOnce) {
    // Binary mode keeps the bytes as they are for the comparison with the file set aside, and the
    // temporary stream closes before the game starts.
    std::ofstream(settings(), std::ios::binary) << kBroken;
    const pe::LogCapture quiet;
    start();

    // Set aside whole, and a fresh start.
    const fs::path aside = store_->corruptFileMovedTo();
    // The path is needed by the next check, so an empty one ends the test here.
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(pe::readWholeFile(aside.string()), std::string(kBroken));
    EXPECT_EQ(GameConfig::getInstance()->getGold(), 50);

    // Told on the first screen; OK closes it.
    const std::vector<ProfileNoticeDialog*> shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    const auto* message = dynamic_cast<pe::Text*>(pe::findChildByName(shown[0], "message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), ProfileNoticeDialog::messageFor(pe::SettingsNotice::SetAside));
    tap(pe::findChildByName(shown[0], "btnOk"));
    // Gives the dialog time to close, since the tap need not remove it within the same call.
    driver_->runFor(1.0);
    EXPECT_TRUE(notices().empty());

    // The next start reads the fresh profile and says nothing.
    GameConfig::getInstance()->changeGold(5);
    start();
    EXPECT_TRUE(store_->corruptFileMovedTo().empty());
    EXPECT_EQ(GameConfig::getInstance()->getGold(), 55);
    EXPECT_TRUE(notices().empty());
}

// The same story is run with the logo (level 0) and with level 2 as the first screen.
INSTANTIATE_TEST_SUITE_P(FirstScreens, ProfileNoticeTest,
                         testing::Values(StartCase{"Logo", 0}, StartCase{"StartLevel", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileNoticeMessageTest, EachNoticeHasWordsAndNoneHasNone) {
    EXPECT_NE(ProfileNoticeDialog::messageFor(pe::SettingsNotice::SetAside), "");
    EXPECT_NE(ProfileNoticeDialog::messageFor(pe::SettingsNotice::InUse), "");
    EXPECT_EQ(ProfileNoticeDialog::messageFor(pe::SettingsNotice::None), "");
    // With nothing to tell, no dialog is made, so a caller of create must expect null.
    EXPECT_EQ(ProfileNoticeDialog::create(pe::SettingsNotice::None), nullptr);
}

}  // namespace
}  // namespace pebbleton
