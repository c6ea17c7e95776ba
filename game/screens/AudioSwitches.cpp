/*
 * Keeps two pairs of button and off mark in step with SoundManager's switches. attach finds the
 * parts and wires the clicks; a click toggles the switch in SoundManager, and resetState then
 * redraws both buttons from its flags, so no copy of the state is held here.
 */
#include "game/screens/AudioSwitches.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"
#include "game/services/SoundManager.h"
#include "game/shell/Popup.h"

namespace screens {

namespace {

constexpr const char* kMusicOn = "resources/common/music.png";
constexpr const char* kMusicOff = "resources/common/music1.png";
constexpr const char* kEffectsOn = "resources/common/sound.png";
constexpr const char* kEffectsOff = "resources/common/sound1.png";

void showSwitch(pe::Button* button, pe::Node* offMark, bool on, const char* onPicture, const char* offPicture) {
    if (offMark) offMark->setVisible(!on);
    if (button) {
        const char* picture = on ? onPicture : offPicture;
        button->loadTextures(picture, picture, picture);
    }
}

}  // namespace

void AudioSwitches::attach(pe::Node* root, const std::string& layoutFile) {
    musicButton = findPart<pe::Button>(root, "setting_audio_bk", layoutFile);
    effectsButton = findPart<pe::Button>(root, "setting_audio_eff", layoutFile);
    // Both marks bear the same name, so each is searched for under its own button rather than from
    // the root.
    if (musicButton) musicOffMark = findPart(musicButton, "Image_4", layoutFile);
    if (effectsButton) effectsOffMark = findPart(effectsButton, "Image_4", layoutFile);
    // The handlers capture this, so the object must live as long as the buttons can be clicked.
    onClick(effectsButton, [this] {
        SoundManager::toggleEffectsOn();
        resetState();
    });
    onClick(musicButton, [this] {
        SoundManager::toggleBgMusicOn();
        resetState();
    });
}

pe::Node* AudioSwitches::loadDialog(Popup& dialog, const std::string& layoutFile) {
    pe::Node* root = loadDialogLayout(dialog, true, layoutFile);
    if (!root) return nullptr;
    attach(root, layoutFile);
    onClick(findPart<pe::Button>(root, "exit", layoutFile), [&dialog] { dialog.close(nullptr); });
    // attach only wires the parts; without this call the dialog would not reflect the switches
    // until the first click.
    resetState();
    return root;
}

void AudioSwitches::resetState() {
    showSwitch(musicButton, musicOffMark, SoundManager::_bgMusicOn, kMusicOn, kMusicOff);
    showSwitch(effectsButton, effectsOffMark, SoundManager::_effectsOn, kEffectsOn, kEffectsOff);
}

}  // namespace screens
