#pragma once
// The level-start dialog on the level map: the level's number and goals, a button that starts
// the level and one that closes the dialog.
#include "game/level/Level.h"
#include "game/shell/Popup.h"

class OpenLevelDialog : public Popup {
public:
    /// Null (logged) when the level is null or the layout "ui/LevelStart.csb" cannot be loaded.
    static OpenLevelDialog* createWithLevel(Level* level);
    bool initWithLevel(Level* level);

    pe::Node* root = nullptr;  // the loaded layout (child of the dialog)

protected:
    OpenLevelDialog() = default;
    /// Pushes the game scene of the current level with a 1 s fade and closes the dialog; when
    /// the level cannot be shown only closes it, leaving the player on the map.
    void startLevel();

private:
    bool starting_ = false;  // the start button was pressed; later clicks do nothing
};
