/*
 * Builds the rating popup from its layout, starts the layout's timeline and wires two buttons, one
 * of which leaves a lasting mark in the profile.
 */
#include "game/screens/RateDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {
constexpr const char* kLayout = "ui/RateDlg.csb";
}

RateDialog* RateDialog::create() { return pe::createAutoreleased<RateDialog>(); }

bool RateDialog::init() {
    pe::Node* root = screens::loadDialogLayout(*this, false, kLayout);
    if (!root) return false;
    screens::playLayoutTimeline(root, kLayout, false);
    screens::onClick(screens::findPart<pe::Button>(root, "btnRate", kLayout), [this] {
        // The answer is stored and flushed before the host call, so it does not depend on what
        // that call does.
        GameConfig::getInstance()->clickRateOk();
        HostBridge::rateApp();
        close(nullptr);
    });
    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { close(nullptr); });
    return true;
}
