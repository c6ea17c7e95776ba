#pragma once
// The music and effects buttons of the two settings dialogs: each toggles its switch and shows
// it with its picture and an off mark ("Image_4") that is visible while the switch is off.
#include <string>

namespace pe {
class Button;
class Node;
}  // namespace pe

namespace screens {

class AudioSwitches {
public:
    /// Finds "setting_audio_bk" and "setting_audio_eff" under `root` (logging what is missing
    /// against `layoutFile`) and makes their clicks toggle the switches.
    void attach(pe::Node* root, const std::string& layoutFile);
    /// Pictures and off marks from the current switches.
    void resetState();

    pe::Button* musicButton = nullptr;
    pe::Button* effectsButton = nullptr;

private:
    pe::Node* musicOffMark = nullptr;
    pe::Node* effectsOffMark = nullptr;
};

}  // namespace screens
