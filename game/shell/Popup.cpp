/*
 * Runs a dialog from creation to removal. show places the popup, adds it to a parent and plays an
 * opening action that ends in onShow; close plays a closing action that ends in removal and
 * onClose. Subclasses change the look through the virtual position and action methods, and owners
 * listen through the two callbacks. Input is blocked from the moment the entering transition has
 * finished.
 */
#include "game/shell/Popup.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"

namespace {
constexpr float kDialogDropSeconds = 0.15f;
}

Popup* Popup::create() { return createWithMask(false, pe::Color4B(0, 0, 0, 180)); }

Popup* Popup::createWithMask(bool showMask, const pe::Color4B& colour) {
    auto* popup = new Popup();
    if (!popup->initWithMask(showMask, colour)) {
        // Plain delete is right here because the popup has not been given to the autorelease pool
        // yet.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool Popup::initWithMask(bool showMask, const pe::Color4B& colour) {
    if (!pe::Layer::init()) return false;
    const pe::Size win = pe::Director::getInstance().getWinSize();
    mask = pe::LayerColor::create(colour);
    mask->setPosition(win.width / 2, win.height / 2);
    mask->setScale(4.f);
    mask->setVisible(showMask);
    // The very low z-order draws the mask behind the dialog's own children. As a child it also
    // travels with the popup during the drop and the lift.
    addChild(mask, -10000);
    return true;
}

void Popup::show(pe::Node* parent, int zOrder, pe::FiniteTimeAction* action, bool delayed, float delay) {
    if (!parent) return;
    // Runs before the popup joins the parent, so it is never drawn at its old position first.
    onBeforeShow();
    if (!action) action = getDefaultShowAction();
    // Reached when a subclass returns null as its default: the popup then appears without
    // movement, and onShow still follows.
    if (!action) action = pe::Show::create();
    parent->addChild(this, zOrder);
    auto* done = pe::CallFunc::create([this] { onShow(); });
    if (delayed)
        runAction(pe::Sequence::create(pe::DelayTime::create(delay), action, done));
    else
        runAction(pe::Sequence::create(action, done));
}

void Popup::close(pe::FiniteTimeAction* action) {
    if (!action) action = getDefaultCloseAction();
    if (!action) action = pe::Hide::create();
    auto* leave = pe::CallFunc::create([this] {
        pe::RefPtr<Popup> keepAlive(this);  // removal drops the parent's reference
        removeFromParent();
        // Called after removal, so the owner's callback finds the parent already free of this
        // popup and may open another.
        onClose();
    });
    runAction(pe::Sequence::create(action, leave));
}

void Popup::onShow() {
    if (showCallback) showCallback();
}

void Popup::onClose() {
    if (closeCallback) closeCallback();
}

// Pairs with getDefaultShowAction: in a window 1280 high the popup starts at y = 1280 and the move
// by -1280 ends at 0. A subclass that replaces one of the two has to keep the end position right
// in the other.
void Popup::onBeforeShow() { setPosition(0.f, pe::Director::getInstance().getWinSize().height); }

pe::FiniteTimeAction* Popup::getDefaultShowAction() {
    const float h = pe::Director::getInstance().getWinSize().height;
    return pe::EaseBounceIn::create(pe::MoveBy::create(kDialogDropSeconds, pe::Vec2(0.f, -h)));
}

pe::FiniteTimeAction* Popup::getDefaultCloseAction() {
    const float h = pe::Director::getInstance().getWinSize().height;
    return pe::EaseBounceOut::create(pe::MoveBy::create(kDialogDropSeconds, pe::Vec2(0.f, h)));
}

void Popup::onEnterTransitionDidFinish() {
    pe::Layer::onEnterTransitionDidFinish();
    // A node can enter more than once, for instance when its scene returns after a pushed one; the
    // flag keeps the listeners from being added twice.
    if (listenersRegistered_) return;
    listenersRegistered_ = true;
    auto& dispatcher = pe::Director::getInstance().getEventDispatcher();

    auto* keys = pe::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pe::KeyCode key, pe::Event* event) { onKeyReleased(key, event); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

    auto* touches = pe::EventListenerTouchOneByOne::create();
    // Swallowing works together with onTouchBegan returning true: the touch is claimed and then
    // withheld from listeners further down.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](pe::Touch* touch, pe::Event* event) { return onTouchBegan(touch, event); };
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);
}

void Popup::onKeyReleased(pe::KeyCode key, pe::Event* event) {
    if (key == pe::KeyCode::Back || key == pe::KeyCode::Backspace) {
        // Set before closing so that closeCallback can tell a key from a button.
        closedByKey = true;
        close(nullptr);
    }
    event->stopPropagation();
}

bool Popup::onTouchBegan(pe::Touch*, pe::Event*) { return true; }
