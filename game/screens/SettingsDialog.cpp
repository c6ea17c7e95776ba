/*
 * Thin popup that leaves loading and refreshing to its audio member; init fails when no layout
 * root comes back.
 */
#include "game/screens/SettingsDialog.h"

namespace {
constexpr const char* kLayout = "ui/AudioSettings.csb";
}

SettingsDialog* SettingsDialog::create() { return pe::createAutoreleased<SettingsDialog>(); }

bool SettingsDialog::init() {
    root = audio.loadDialog(*this, kLayout);
    return root != nullptr;
}

void SettingsDialog::resetState() { audio.resetState(); }
