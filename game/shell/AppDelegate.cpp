/*
 * Brings the game up and reacts when it leaves or returns to the foreground. Launching prepares
 * the view, records the screen class, sets up sound and then runs the first scene, so scenes are
 * built with the design size and the sound switches already in place. openLevel and a start level
 * share pushLevelScene, which puts a level over the scene that is running.
 */
#include "game/shell/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/ProfileNoticeDialog.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"
#include "game/shell/LogoScene.h"

namespace {

constexpr float kFrameInterval = 0.016666668f;
constexpr float kLevelFadeSeconds = 1.0f;
constexpr int kTallScreen = 2160;
constexpr int kNormalScreen = 1280;

}  // namespace

std::unique_ptr<AppDelegate> AppDelegate::_started;

AppDelegate& AppDelegate::startUp(int startLevel) {
    // Destroys the old object before the new one is built; assigning alone would have both alive
    // for a moment.
    _started.reset();
    _started = std::make_unique<AppDelegate>(startLevel);
    pe::logAt(pe::LogLevel::Debug, "pebbleton: application object created");
    return *_started;
}

bool AppDelegate::applicationDidFinishLaunching() {
    pe::Director& director = pe::Director::getInstance();
    // A view that is already set is kept, so a host can supply its own before launching.
    if (!director.getView()) director.setView(pe::View::create("Pebbleton", pe::Size(kDesignWidth, kDesignHeight)));
    pe::View* view = director.getView();

    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, pe::ResolutionPolicy::NoBorder);
    const pe::Size frame = view->getFrameSize();

    pe::SettingsStore& settings = pe::SettingsStore::getInstance();
    // Zero means nothing is stored yet: both keys are written as -1 and flushed. The line after
    // this block then replaces devResolution with the class of the current screen at each launch,
    // while isdevResolution is left alone.
    if (settings.getIntegerForKey("devResolution", 0) == 0) {
        settings.setIntegerForKey("devResolution", -1);
        settings.setIntegerForKey("isdevResolution", -1);
        settings.flush();
    }
    // A frame 2400 high stores 2160 and one 1920 high stores 1280; exactly 2000 still counts as
    // normal.
    settings.setIntegerForKey("devResolution", frame.height > kTallFrameHeight ? kTallScreen : kNormalScreen);

    HostBridge::hideBanner();
    SoundManager::readSettings();
    SoundManager::preloadSounds();
    SoundManager::preloadFeelSounds();

    if (startLevel_ > 0) {
        // A level asked for at start sits over the level map, as when the player opens it
        // there: leaving it lands on the map. A start level that cannot be shown fails the start.
        pe::Scene* map = LevelMapScene::createScene();
        if (!map) return false;
        // The map has to be running before the level is pushed, since the push keeps the scene
        // below to return to.
        director.runWithScene(map);
        pe::Scene* level = pushLevelScene(startLevel_);
        ProfileNoticeDialog::showPending(level);
        return level != nullptr;
    }
    pe::Scene* logo = LogoScene::createScene();
    if (!logo) return false;
    director.runWithScene(logo);
    ProfileNoticeDialog::showPending(logo);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    pe::Director::getInstance().stopAnimation();
    SoundManager::pauseBgMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    pe::Director::getInstance().startAnimation();
    // Goes through the music switch, so a player who turned music off comes back to silence.
    SoundManager::resumeBgMusic();
}

bool AppDelegate::openLevel(int n) { return pushLevelScene(n) != nullptr; }

pe::Scene* AppDelegate::pushLevelScene(int n) {
    // The level is chosen first because createScene takes no level number; a refused number
    // returns before a scene is built.
    if (!LevelManager::getInstance()->setCurrentLevel(n)) {
        pe::logAt(pe::LogLevel::Warning, "level %d cannot be opened", n);
        return nullptr;
    }
    pe::Scene* scene = GameScene::createScene();
    if (!scene) return nullptr;  // logged by the scene
    pe::Director::getInstance().pushScene(pe::TransitionFade::create(kLevelFadeSeconds, scene));
    // Hands back the game scene rather than the fade around it, so that a dialog can be attached
    // to the level itself.
    return scene;
}
