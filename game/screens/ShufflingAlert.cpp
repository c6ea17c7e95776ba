/*
 * Starts the layout's timeline and closes the popup through closeOnce, called by the timeline's
 * last frame or, when there is no timeline, by a timer.
 */
#include "game/screens/ShufflingAlert.h"

#include "engine/base/Log.h"
#include "engine/content/Timeline.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr const char* kLayout = "ui/shuf.csb";
}

ShufflingAlert* ShufflingAlert::create() { return pe::createAutoreleased<ShufflingAlert>(); }

bool ShufflingAlert::init() {
    pe::Node* root = screens::loadDialogLayout(*this, false, kLayout);
    if (!root) return false;
    pe::Timeline* timeline = screens::playLayoutTimeline(root, kLayout, false);
    if (!timeline) {
        // An alert that never closed would keep the board blocked.
        pe::logAt(pe::LogLevel::Warning, "%s: no animation; the shuffle notice closes after %.1f s", kLayout,
                  double(kFallbackSeconds));
        scheduleOnce([this](float) { closeOnce(); }, kFallbackSeconds, "closeShufflingAlert");
        // Still a success: the timer set above ends the alert.
        return true;
    }
    timeline->setTimeSpeed(kTimeSpeed);
    timeline->setLastFrameCallFunc([this] { closeOnce(); });
    return true;
}

// Both endings come through here. The first call sets closing_ and later ones return, so this
// class calls close at most once.
void ShufflingAlert::closeOnce() {
    if (closing_) return;
    closing_ = true;
    close(nullptr);
}
