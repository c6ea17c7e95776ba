/*
 * Shows a level's number and goals and starts the game from the map. Init reads the level once to
 * fill the layout and does not keep the pointer. Both buttons play the click sound; the start
 * button then goes through startLevel, which pushes the game scene and closes the dialog.
 */
#include "game/screens/OpenLevelDialog.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/StartGoalsDialog.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kLayout = "ui/LevelStart.csb";
constexpr float kFadeSeconds = 1.0f;

pe::Button* findButton(pe::Node* root, const char* name) {
    auto* button = dynamic_cast<pe::Button*>(pe::findChildByName(root, name));
    // Also reached when the child exists but is not a button, as the cast then gives null; callers
    // skip the wiring.
    if (!button) pe::logAt(pe::LogLevel::Warning, "%s: no button \"%s\"", kLayout, name);
    return button;
}

}  // namespace

OpenLevelDialog* OpenLevelDialog::createWithLevel(Level* level) {
    auto* dialog = new OpenLevelDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool OpenLevelDialog::initWithLevel(Level* level) {
    if (!level) return false;
    root = screens::loadDialogLayout(*this, true, kLayout);
    if (!root) return false;

    if (!screens::setLabelText(pe::findChildByName(root, "levelNum"), std::to_string(level->number)))
        pe::logAt(pe::LogLevel::Warning, "%s: no text \"levelNum\"", kLayout);
    if (pe::Button* start = findButton(root, "levelstart_but"))
        start->addClickEventListener([this](pe::Widget*) {
            SoundManager::playFeelSound(SoundManager::ButtonClick);
            startLevel();
        });
    if (pe::Button* exit = findButton(root, "levelexitbut"))
        exit->addClickEventListener([this](pe::Widget*) {
            SoundManager::playFeelSound(SoundManager::ButtonClick);
            close(nullptr);
        });
    StartGoalsDialog::fillGoalRow(pe::findChildByName(root, "target_parent"), *level);
    return true;
}

void OpenLevelDialog::startLevel() {
    // The dialog can still receive clicks while it closes, and a second one would push another
    // game scene.
    if (starting_) return;
    starting_ = true;
    // No level is passed on, so the chosen level must already be the current one. The push leaves
    // the map scene on the stack beneath the game.
    if (pe::Scene* scene = GameScene::createScene())
        pe::Director::getInstance().pushScene(pe::TransitionFade::create(kFadeSeconds, scene));
    close(nullptr);
}
