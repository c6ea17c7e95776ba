#pragma once
// The level map's audio settings: music and sound switches and a close button.
#include "game/screens/AudioSwitches.h"
#include "game/shell/Popup.h"

class SettingsDialog : public Popup {
public:
    /// Null (logged) when "ui/AudioSettings.csb" cannot be loaded.
    static SettingsDialog* create();
    bool init() override;
    /// The buttons' pictures and off marks from the current switches.
    void resetState();

    pe::Node* root = nullptr;  // the loaded layout (child of the dialog)
    screens::AudioSwitches audio;  // "setting_audio_bk" and "setting_audio_eff"

protected:
    SettingsDialog() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
