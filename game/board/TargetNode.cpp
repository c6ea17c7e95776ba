/*
 * Shows one level goal as a picture with its remaining count, and swaps the count for a completed
 * mark once it falls below one. init builds the display from a layout and adds substitutes for
 * unusable parts, so the later methods can use them without null checks. Code that changes kind or
 * count must call updateState for the change to show. The mark's animation plays once, which the
 * tag on the mark remembers.
 */
#include "game/board/TargetNode.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/Timeline.h"
#include "engine/ui/Text.h"
#include "game/board/TileCodes.h"

namespace {

constexpr const char* kLayout = "ui/TargetNode.csb";

/// The part `name` of the layout as a T; when the layout lacks it (or it is of another kind) a
/// stand-in made by `make` is added to `root`, so the goal keeps working without its looks.
template <class T, class Make>
T* partOrStandIn(pe::Node* root, const char* name, Make make) {
    pe::Node* found = pe::findChildByName(root, name);
    // The cast gives null both for an absent part and for one of another type, so both cases go on
    // to the substitute.
    if (auto* part = dynamic_cast<T*>(found)) return part;
    pe::logAt(pe::LogLevel::Warning, "%s: no usable \"%s\"; the goal display shows without it", kLayout, name);
    T* standIn = make();
    standIn->setName(name);
    if (found) standIn->setPosition(found->getPosition());
    root->addChild(standIn);
    return standIn;
}

}  // namespace

TargetNode* TargetNode::create() { return pe::createAutoreleased<TargetNode>(); }

TargetNode::~TargetNode() = default;

bool TargetNode::init() {
    if (!pe::Node::init()) return false;
    kind = 0;
    count = 0;
    root = pe::LayoutLoader::createNode(kLayout);
    if (!root) root = pe::Node::create();  // logged by the loader
    addChild(root);
    timeline = pe::LayoutLoader::createTimeline(kLayout);
    if (timeline) root->runAction(timeline.get());

    target = partOrStandIn<pe::Sprite>(root, "sp_target", [] { return pe::Sprite::create(); });
    countLabel = partOrStandIn<pe::Text>(root, "lbl_count", [] { return pe::Text::create(); });
    complete = partOrStandIn<pe::Node>(root, "sp_complete", [] { return pe::Node::create(); });
    complete->setVisible(false);
    complete->setTag(kFlagPending);
    displaySize = pe::Size(kDisplaySide, kDisplaySide);
    return true;
}

void TargetNode::updateState() {
    const int picture = kind == tile::kStrawberry ? tile::kStrawberryEffect : kind;
    target->setTexture("candy/" + std::to_string(picture) + ".png");
    const pe::Size size = target->getContentSize();
    // A picture without size would cause a division by zero; its scale is left unchanged.
    if (size.width > 0.f && size.height > 0.f)
        target->setScale(displaySize.width / size.width, displaySize.height / size.height);

    if (count < 1) {
        countLabel->setVisible(false);
        complete->setVisible(true);
        // The tag is not reset when the count rises again, so a second completion shows the mark
        // without replaying the animation.
        if (complete->getTag() == kFlagPending) {
            complete->setTag(kFlagPlayed);
            playFlagAnim();
        }
    } else {
        countLabel->setVisible(true);
        countLabel->setString(std::to_string(count));
        complete->setVisible(false);
    }
}

void TargetNode::playFlagAnim() {
    if (timeline) timeline->play("showFlag", false);
}
