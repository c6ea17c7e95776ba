/*
 * Builds the opening screen from a layout file and connects its two ways out: the play button goes
 * to the level map and the back key is passed to the host. The layout is required, while the
 * timeline and the button are optional, so an incomplete layout still gives a visible screen.
 */
#include "game/shell/LogoScene.h"

#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/screens/LevelMapScene.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"

namespace {
constexpr const char* kLayout = "ui/LogoScene.csb";
}

pe::Scene* LogoScene::createScene() {
    pe::Scene* scene = pe::Scene::create();
    if (LogoScene* layer = pe::createAutoreleased<LogoScene>()) scene->addChild(layer);
    scene->setName("LogoScene");
    return scene;
}

bool LogoScene::init() {
    if (!pe::Layer::init()) return false;

    pe::Node* layout = pe::LayoutLoader::createNode(kLayout);
    if (!layout) return false;  // logged by the loader
    addChild(layout);

    if (pe::Timeline* timeline = pe::LayoutLoader::createTimeline(kLayout)) {
        timeline->gotoFrameAndPlay(0, true);
        layout->runAction(timeline);
    }

    // The cast gives null both for a missing node and for one of another type, so either case ends
    // in the warning below and the screen stays up.
    if (auto* play = dynamic_cast<pe::Button*>(pe::findChildByName(layout, "btnPlay")))
        play->addClickEventListener([this](pe::Widget*) {
            SoundManager::playFeelSound(SoundManager::ButtonClick);
            onPlay();
        });
    else
        pe::logAt(pe::LogLevel::Warning, "%s: no button \"btnPlay\"", kLayout);

    auto* keys = pe::EventListenerKeyboard::create();
    keys->onKeyReleased = [](pe::KeyCode key, pe::Event*) {
        if (key == pe::KeyCode::Back) HostBridge::exitCP();
    };
    // Binding the listener to this layer ties its life and priority to the layer's place in the
    // scene, so a popup above can take the back key first.
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void LogoScene::onPlay() {
    // A further click while a scene change is pending is dropped; otherwise it would build a
    // second map and replace the scene again.
    if (pe::Director::getInstance().isSceneChangePending()) return;
    pe::Director::getInstance().replaceScene(LevelMapScene::createScene());
}
