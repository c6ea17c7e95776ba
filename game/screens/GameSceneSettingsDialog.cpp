#include "game/screens/GameSceneSettingsDialog.h"

#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr const char* kLayout = "ui/GamePause.csb";
}

GameSceneSettingsDialog* GameSceneSettingsDialog::create() { return pe::createAutoreleased<GameSceneSettingsDialog>(); }

bool GameSceneSettingsDialog::init() {
    if (!initWithMask(true, pe::Color4B(0, 0, 0, 180))) return false;
    root = pe::LayoutLoader::createNode(kLayout);
    if (!root) return false;
    addChild(root);
    audio.attach(root, kLayout);
    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { close(nullptr); });
    resetState();
    homeButton = screens::findPart<pe::Button>(root, "btnHome", kLayout);
    resumeButton = screens::findPart<pe::Button>(root, "btnResume", kLayout);
    replayButton = screens::findPart<pe::Button>(root, "btnReplay", kLayout);
    return true;
}

void GameSceneSettingsDialog::resetState() { audio.resetState(); }
