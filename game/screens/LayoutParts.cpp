/*
 * Reads and writes layout parts whose concrete type is known only at run time, by trying one
 * dynamic_cast after another. The remaining functions load a layout into a popup, move parts out
 * of a layout, and find or start its timelines. They keep no state of their own, and most accept
 * null, so the result of findPart() can be passed on unchecked; playLayoutTimeline() needs a real
 * root.
 */
#include "game/screens/LayoutParts.h"

#include "engine/content/Timeline.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/services/SoundManager.h"
#include "game/shell/Popup.h"

namespace screens {

// dynamic_cast of null gives null, so a null label falls through every cast to the false at the
// end.
bool setLabelText(pe::Node* label, const std::string& text) {
    if (auto* t = dynamic_cast<pe::Text*>(label)) t->setString(text);
    else if (auto* atlas = dynamic_cast<pe::TextAtlas*>(label)) atlas->setString(text);
    else if (auto* plain = dynamic_cast<pe::Label*>(label)) plain->setString(text);
    else return false;
    return true;
}

void setText(pe::Node* label, const std::string& text) {
    if (setLabelText(label, text)) return;
    if (auto* button = dynamic_cast<pe::Button*>(label)) button->setTitleText(text);
}

std::string getText(const pe::Node* label) {
    if (auto* t = dynamic_cast<const pe::Text*>(label)) return t->getString();
    if (auto* atlas = dynamic_cast<const pe::TextAtlas*>(label)) return atlas->getString();
    if (auto* plain = dynamic_cast<const pe::Label*>(label)) return plain->getString();
    if (auto* button = dynamic_cast<const pe::Button*>(label)) return button->getTitleText();
    return {};
}

void onClick(pe::Widget* widget, std::function<void()> handler) {
    if (!widget) return;
    // The listener owns the moved handler. The click sound starts before the handler runs, so it
    // does not depend on what the handler does.
    widget->addClickEventListener([handler = std::move(handler)](pe::Widget*) {
        SoundManager::playFeelSound(SoundManager::ButtonClick);
        handler();
    });
}

void showPicture(pe::Node* node, const std::string& name) {
    if (!node) return;
    // The frame cache decides how the name is read: as a frame inside a loaded sheet or as a file
    // path. Sheets must therefore be loaded before this is called.
    const bool isFrame = pe::SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr;
    const pe::TextureResType type = isFrame ? pe::TextureResType::Plist : pe::TextureResType::Local;
    if (auto* image = dynamic_cast<pe::ImageView*>(node)) {
        image->loadTexture(name, type);
    } else if (auto* button = dynamic_cast<pe::Button*>(node)) {
        button->loadTextures(name, name, name, type);
    } else if (auto* sprite = dynamic_cast<pe::Sprite*>(node)) {
        if (isFrame) sprite->setSpriteFrame(name);
        else sprite->setTexture(name);
    }
}

pe::RefPtr<pe::Node> detach(pe::Node* child) {
    // The reference is taken before the removal, because the parent may hold the only other one
    // and the child would then be destroyed.
    pe::RefPtr<pe::Node> kept(child);
    if (child && child->getParent()) child->removeFromParentAndCleanup(false);
    return kept;
}

pe::Timeline* attachedTimeline(pe::Node* node) {
    if (!node) return nullptr;
    // A timeline running on the node is preferred; only without one is the nested layout's own
    // timeline returned, which may not be running.
    if (node->getTag() != pe::Node::kInvalidTag)
        if (auto* running = dynamic_cast<pe::Timeline*>(node->getActionByTag(node->getTag()))) return running;
    if (auto* nested = dynamic_cast<pe::LayoutNode*>(node)) return nested->getTimeline();
    return nullptr;
}

pe::Node* loadDialogLayout(Popup& dialog, bool showMask, const std::string& layoutFile) {
    // The popup is set up before the layout is loaded into it. Alpha 180 of 255 makes the mask
    // about 70 percent opaque.
    if (!dialog.initWithMask(showMask, pe::Color4B(0, 0, 0, 180))) return nullptr;
    pe::Node* root = pe::LayoutLoader::createNode(layoutFile);
    if (!root) return nullptr;
    dialog.addChild(root);
    return root;
}

pe::Timeline* playLayoutTimeline(pe::Node* root, const std::string& layoutFile, bool loop) {
    pe::Timeline* timeline = pe::LayoutLoader::createTimeline(layoutFile);
    if (!timeline) return nullptr;
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, loop);
    return timeline;
}

std::string decimal(int value) { return std::to_string(value); }

}  // namespace screens
