#pragma once
// The application object: starts the game in the 720 x 1280 design space, records the screen
// class, shows the logo screen (or a level over the level map) with the profile's notice if it
// has one, and pauses the frame loop and the music in the background.
#include <memory>

#include "engine/app/Application.h"

namespace pe {
class Scene;
}

class AppDelegate : public pe::Application {
public:
    static constexpr float kDesignWidth = 720.f;
    static constexpr float kDesignHeight = 1280.f;
    /// Frame heights above this (in pixels) are the tall screen class.
    static constexpr float kTallFrameHeight = 2000.f;

    /// `startLevel` > 0: start on the level map with that level opening over it (for designers);
    /// the start fails when the level cannot be shown.
    explicit AppDelegate(int startLevel = 0) : startLevel_(startLevel) {}

    /// The native start hook: creates the application object, destroying an earlier one.
    static AppDelegate& startUp(int startLevel = 0);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// Makes level n current and pushes its game scene with a 1 s fade over the running scene.
    /// False, with a log line and nothing else changed, when the level cannot be shown.
    static bool openLevel(int n);

private:
    /// openLevel's work; the game scene pushed, or null.
    static pe::Scene* pushLevelScene(int n);

    int startLevel_ = 0;
    static std::unique_ptr<AppDelegate> _started;
};
