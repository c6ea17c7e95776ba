#pragma once
// Shown when a level is won: the level, the score, the stars lighting up one after the other and
// the coins earned, which are added to the profile as the dialog opens. Its three buttons are
// wired by the game scene. Winning the last level closes the set: the title and a closing line
// say so, and the next-level button is hidden (there is no level after it).
#include "game/shell/Popup.h"

namespace pe {
class Button;
}

class LevelSuccessDialog : public Popup {
public:
    /// Seconds between the stars lighting up.
    static constexpr float kStarInterval = 0.3f;

    /// Null (logged) when "ui/CompleteUI.csb" cannot be loaded; nothing is paid then.
    static LevelSuccessDialog* createWithLevel(int level, int score, int stars, int coins);
    bool initWithLevel(int level, int score, int stars, int coins);

    pe::Button* homeButton = nullptr;    // "complete_exit"
    pe::Button* replayButton = nullptr;  // "replay"
    pe::Button* nextButton = nullptr;    // "upLevel"; null after the last level
    /// The closing line shown after the last level, or null.
    pe::Node* closingMessage = nullptr;

    static constexpr const char* kClosingTitle = "All levels done!";
    static constexpr const char* kClosingText = "You have played every level of Pebbleton.\nThank you for playing!";

protected:
    LevelSuccessDialog() = default;

private:
    /// Star k (1..3) of the layout: lit after kStarInterval x k seconds when k <= stars, else
    /// hidden.
    void prepareStar(pe::Node* root, int k, int stars);
    /// The closing title and line instead of a way on, after the last level.
    void closeTheSet(pe::Node* root);
};
