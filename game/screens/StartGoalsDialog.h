#pragma once
// The goals of a level flashed over the new board; the game scene removes it after its little
// animation. Also home of the goal row the level dialogs share.
#include "game/level/Level.h"
#include "game/shell/Popup.h"

class StartGoalsDialog : public Popup {
public:
    /// Null (logged) when the level is null or the layout "ui/StartGoals.csb" cannot be loaded.
    static StartGoalsDialog* createWithLevel(Level* level);
    bool initWithLevel(Level* level);

    /// Replaces what `targetParent` holds by one goal display per goal of `level`, centred with
    /// a pitch of 111. A null parent does nothing.
    static void fillGoalRow(pe::Node* targetParent, const Level& level);
    /// x of goal i of n in the row.
    static float goalRowX(int i, int n);

protected:
    StartGoalsDialog() = default;
};
