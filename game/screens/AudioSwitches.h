#pragma once
// The music and effects buttons of the two settings dialogs: each toggles its switch and shows
// it with its picture and an off mark ("Image_4") that is visible while the switch is off.
#include <string>

namespace pe {
class Button;
class Node;
}  // namespace pe

class Popup;

namespace screens {

class AudioSwitches {
public:
    /// Finds "setting_audio_bk" and "setting_audio_eff" under `root` (logging what is missing
    /// against `layoutFile`) and makes their clicks toggle the switches.
    void attach(pe::Node* root, const std::string& layoutFile);
    /// Loads `layoutFile` into `dialog` over the shown dark mask, attaches the switches to it,
    /// shows their state and makes its "exit" button close the dialog; the layout's root, or null
    /// when the popup or the layout cannot be made.
    pe::Node* loadDialog(Popup& dialog, const std::string& layoutFile);
    /// Pictures and off marks from the current switches.
    void resetState();

    pe::Button* musicButton = nullptr;
    pe::Button* effectsButton = nullptr;

private:
    pe::Node* musicOffMark = nullptr;
    pe::Node* effectsOffMark = nullptr;
};

}  // namespace screens
