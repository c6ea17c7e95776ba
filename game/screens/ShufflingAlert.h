#pragma once
// The notice shown while a board without possible moves is reshuffled: a short animation that
// closes the alert when it ends. No buttons.
#include "game/shell/Popup.h"

class ShufflingAlert : public Popup {
public:
    /// Time speed of the animation.
    static constexpr float kTimeSpeed = 0.5f;
    /// Seconds after which an alert whose layout has no animation closes anyway.
    static constexpr float kFallbackSeconds = 1.0f;

    /// Null (logged) when "ui/shuf.csb" cannot be loaded.
    static ShufflingAlert* create();
    bool init() override;

protected:
    ShufflingAlert() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);

private:
    void closeOnce();
    bool closing_ = false;
};
