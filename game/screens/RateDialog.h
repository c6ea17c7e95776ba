#pragma once
// The rating request: "btnRate" records that the player rated (the request is not shown again)
// and lets the host take the rating; "exit" only closes, so the request comes back later.
#include "game/shell/Popup.h"

class RateDialog : public Popup {
public:
    /// Null (logged) when "ui/RateDlg.csb" cannot be loaded.
    static RateDialog* create();
    bool init() override;

protected:
    RateDialog() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
