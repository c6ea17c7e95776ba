#pragma once
// The engine demo both executables show until the game's own screens arrive: a title with an
// outline, candies bobbing and one spinning (coloured squares when the pictures are missing), and
// a button that plays a sound effect. It uses only the engine's public interfaces.
#include <functional>
#include <string>

#include "engine/app/Application.h"

namespace pe {
class Scene;
}

namespace pebbleton {

struct EngineDemoOptions {
    /// Plays a sound effect by asset path; empty: silent.
    std::function<void(const std::string&)> playEffect{};
    /// Shown under the title (e.g. "level 3", "seed 7").
    std::string caption{};
};

/// The asset the button plays.
inline constexpr const char* kEngineDemoEffect = "sound/match_arr.mp3";

/// A new demo scene (autoreleased). Expects the 720 x 1280 design resolution.
pe::Scene* createEngineDemoScene(const EngineDemoOptions& options = {});

/// The application that shows the demo: installs a view titled "Pebbleton" when the driver has
/// not, sets the 720 x 1280 no-border design resolution and the 1/60 s frame interval, and runs
/// the demo scene; its button plays through the current AudioEngine unless options say
/// otherwise. Background stops the frame loop and pauses the audio; foreground restarts both.
class EngineDemoApp : public pe::Application {
public:
    explicit EngineDemoApp(EngineDemoOptions options = {});
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    EngineDemoOptions options_;
};

}  // namespace pebbleton
