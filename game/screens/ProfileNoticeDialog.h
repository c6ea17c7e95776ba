#pragma once
// Told once, on the first screen: the saved profile could not be read and was set aside (the
// game starts afresh and the old file is kept), or another copy of the game is running with the
// same profile (this one saves nothing). "btnOk" closes it.
#include <string>

#include "engine/content/SettingsStore.h"
#include "game/shell/Popup.h"

class ProfileNoticeDialog : public Popup {
public:
    /// The player's words for `notice`; empty for None.
    static std::string messageFor(pe::SettingsNotice notice);

    /// Null for None, or (logged) when "ui/ProfileNotice.csb" cannot be loaded.
    static ProfileNoticeDialog* create(pe::SettingsNotice notice);
    using Popup::init;
    bool init(pe::SettingsNotice notice);

    /// Takes the settings store's notice, if any, and shows it over `screen`; the dialog shown,
    /// else null.
    static ProfileNoticeDialog* showPending(pe::Node* screen);

protected:
    ProfileNoticeDialog() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
