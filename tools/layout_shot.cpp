// Renders layouts through the engine, offscreen, to a PNG: the first layout fills the screen,
// the others are stacked over it behind a dark veil (a dialog over its screen). A review aid for
// tools/engine_layouts.sh; the level-map sheet is loaded first so frames resolve.
//   layout_shot ASSET_DIR OUT.png [--plain] LAYOUT [LAYOUT...]   (--plain: no veil)
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/base/FileUtils.h"
#include "engine/content/LayoutLoader.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

struct ShotApp : pe::Application {
    std::vector<std::string> layouts;
    bool veil = true;
    bool applicationDidFinishLaunching() override {
        pe::Director& director = pe::Director::getInstance();
        director.getView()->setDesignResolutionSize(720.f, 1280.f, pe::ResolutionPolicy::NoBorder);
        pe::SpriteFrameCache::getInstance().addSpriteFramesWithFile("resouces/LevelMap.plist");
        pe::Scene* scene = pe::Scene::create();
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            if (i == 1 && veil) scene->addChild(pe::LayerColor::create(pe::Color4B(0, 0, 0, 150)));
            if (pe::Node* node = pe::LayoutLoader::createNode(layouts[i])) scene->addChild(node);
        }
        director.runWithScene(scene);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: layout_shot ASSET_DIR OUT.png [--plain] LAYOUT [LAYOUT...]\n");
        return 2;
    }
    pe::FileUtils::getInstance().setAssetRoot(argv[1]);
    ShotApp app;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--plain")
            app.veil = false;
        else
            app.layouts.push_back(argv[i]);
    }
    pe::HeadlessDriver driver(pe::HeadlessOptions{.frameSize = pe::Size(720.f, 1280.f), .offscreen = true});
    if (!driver.launch(app)) return 1;
    driver.runFrames(3);
    if (!driver.screenshot(argv[2])) {
        std::fprintf(stderr, "layout_shot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
