/*
 * Loads the pause layout through the audio switches and publishes its three named buttons; no
 * click handlers are set here.
 */
#include "game/screens/GameSceneSettingsDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr const char* kLayout = "ui/GamePause.csb";
}

GameSceneSettingsDialog* GameSceneSettingsDialog::create() { return pe::createAutoreleased<GameSceneSettingsDialog>(); }

bool GameSceneSettingsDialog::init() {
    root = audio.loadDialog(*this, kLayout);
    if (!root) return false;
    // A missing button leaves its pointer null while init() still succeeds, so code using these
    // pointers must check them.
    homeButton = screens::findPart<pe::Button>(root, "btnHome", kLayout);
    resumeButton = screens::findPart<pe::Button>(root, "btnResume", kLayout);
    replayButton = screens::findPart<pe::Button>(root, "btnReplay", kLayout);
    return true;
}

void GameSceneSettingsDialog::resetState() { audio.resetState(); }
