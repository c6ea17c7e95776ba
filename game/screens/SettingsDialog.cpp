#include "game/screens/SettingsDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr const char* kLayout = "ui/AudioSettings.csb";
}

SettingsDialog* SettingsDialog::create() { return pe::createAutoreleased<SettingsDialog>(); }

bool SettingsDialog::init() {
    if (!initWithMask(true, pe::Color4B(0, 0, 0, 180))) return false;
    root = pe::LayoutLoader::createNode(kLayout);
    if (!root) return false;
    addChild(root);
    audio.attach(root, kLayout);
    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { close(nullptr); });
    resetState();
    return true;
}

void SettingsDialog::resetState() { audio.resetState(); }
