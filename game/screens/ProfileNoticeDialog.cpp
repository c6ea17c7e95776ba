/*
 * Turns a notice from the settings store into a message with one button. showPending is the way in
 * for a screen: it takes the notice, has create build the dialog and shows it above that screen.
 * With nothing to tell, no dialog is made.
 */
#include "game/screens/ProfileNoticeDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr const char* kLayout = "ui/ProfileNotice.csb";
constexpr int kNoticeZ = 60;  // over the first screen and the dialogs it opens by itself
}  // namespace

std::string ProfileNoticeDialog::messageFor(pe::SettingsNotice notice) {
    switch (notice) {
    case pe::SettingsNotice::SetAside:
        return "Your saved progress could not be read. It has been kept aside, and the game starts afresh.";
    case pe::SettingsNotice::InUse:
        return "Pebbleton is already running. Progress made in this window will not be saved.";
    case pe::SettingsNotice::None:
        break;
    }
    // Reached for None, and for a value outside the enumeration.
    return {};
}

ProfileNoticeDialog* ProfileNoticeDialog::create(pe::SettingsNotice notice) {
    if (notice == pe::SettingsNotice::None) return nullptr;
    return pe::createAutoreleased<ProfileNoticeDialog>(notice);
}

bool ProfileNoticeDialog::init(pe::SettingsNotice notice) {
    pe::Node* root = screens::loadDialogLayout(*this, false, kLayout);
    if (!root) return false;
    screens::setText(screens::findPart(root, "message", kLayout), messageFor(notice));
    screens::onClick(screens::findPart<pe::Button>(root, "btnOk", kLayout), [this] { close(nullptr); });
    return true;
}

ProfileNoticeDialog* ProfileNoticeDialog::showPending(pe::Node* screen) {
    // Tested before takeNotice, so a call without a screen leaves the notice in the store.
    if (!screen) return nullptr;
    // The notice is taken before the layout is loaded; if loading fails, null is returned and the
    // notice is not put back.
    ProfileNoticeDialog* dialog = create(pe::SettingsStore::getInstance().takeNotice());
    if (dialog) dialog->show(screen, kNoticeZ);
    return dialog;
}
