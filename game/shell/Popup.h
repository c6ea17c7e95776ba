#pragma once
// The base of every modal dialog: a dimming mask, a touch block over everything below, closing
// with the back key, show and close animations, and callbacks for the dialog's owner.
#include <functional>

#include "engine/base/Color.h"
#include "engine/scene/Action.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"

class Popup : public pe::Layer {
public:
    static Popup* create();
    static Popup* createWithMask(bool showMask, const pe::Color4B& colour);
    /// The base initialisation every dialog calls from its own; always true.
    bool initWithMask(bool showMask, const pe::Color4B& colour);

    /// Adds the popup to `parent` and plays `action` (the default drop-in when null), after
    /// `delay` seconds when `delayed`, then onShow().
    void show(pe::Node* parent, int zOrder = 40, pe::FiniteTimeAction* action = nullptr, bool delayed = false,
              float delay = 1.0f);
    /// Plays `action` (the default lift-out when null), then leaves the parent and calls onClose().
    void close(pe::FiniteTimeAction* action = nullptr);

    virtual void onShow();
    virtual void onClose();
    virtual void onBeforeShow();
    virtual pe::FiniteTimeAction* getDefaultShowAction();
    virtual pe::FiniteTimeAction* getDefaultCloseAction();

    void onEnterTransitionDidFinish() override;

    pe::LayerColor* mask = nullptr;  // child at z-order -10000, kept alive by the popup
    bool closedByKey = false;
    std::function<void()> showCallback;
    std::function<void()> closeCallback;

protected:
    Popup() = default;
    /// Key releases that reach the popup: back and backspace close it; all stop here.
    virtual void onKeyReleased(pe::KeyCode key, pe::Event* event);
    virtual bool onTouchBegan(pe::Touch* touch, pe::Event* event);

private:
    bool listenersRegistered_ = false;
};
