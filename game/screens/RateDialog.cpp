#include "game/screens/RateDialog.h"

#include "engine/content/Timeline.h"
#include "engine/ui/Button.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {
constexpr const char* kLayout = "ui/RateDlg.csb";
}

RateDialog* RateDialog::create() { return pe::createAutoreleased<RateDialog>(); }

bool RateDialog::init() {
    if (!initWithMask(false, pe::Color4B(0, 0, 0, 180))) return false;
    pe::Node* root = pe::LayoutLoader::createNode(kLayout);
    if (!root) return false;
    addChild(root);
    if (pe::Timeline* timeline = pe::LayoutLoader::createTimeline(kLayout)) {
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
    }
    screens::onClick(screens::findPart<pe::Button>(root, "btnRate", kLayout), [this] {
        GameConfig::getInstance()->clickRateOk();
        HostBridge::rateApp();
        close(nullptr);
    });
    screens::onClick(screens::findPart<pe::Button>(root, "exit", kLayout), [this] { close(nullptr); });
    return true;
}
