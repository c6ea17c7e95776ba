#pragma once
// The pause dialog of a level: the music and sound switches, and home, resume and replay
// buttons whose handlers the game scene attaches.
#include "game/screens/AudioSwitches.h"
#include "game/shell/Popup.h"

class GameSceneSettingsDialog : public Popup {
public:
    /// Null (logged) when "ui/GamePause.csb" cannot be loaded.
    static GameSceneSettingsDialog* create();
    bool init() override;
    /// The audio buttons' pictures and off marks from the current switches.
    void resetState();

    pe::Button* homeButton = nullptr;    // "btnHome"
    pe::Button* replayButton = nullptr;  // "btnReplay"
    pe::Button* resumeButton = nullptr;  // "btnResume"
    pe::Node* root = nullptr;            // the loaded layout (child of the dialog)
    screens::AudioSwitches audio;  // "setting_audio_bk" and "setting_audio_eff"

protected:
    GameSceneSettingsDialog() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
