#pragma once
// Shown when a level is lost: continue with more moves for 15 coins or a rewarded video, replay,
// or leave. The dialog only records the choice in two marks and closes; whoever showed it acts
// on them in its close callback.
#include "game/services/RewardDispatch.h"
#include "game/shell/Popup.h"

class OutOfMovesDialog : public Popup {
public:
    /// Coins that buy more moves.
    static constexpr int kContinuePrice = 15;

    /// A new dialog with both marks clear, registered as `_instance`; null (logged) when
    /// "ui/FailBuy.csb" cannot be loaded.
    static OutOfMovesDialog* create();
    bool init() override;
    /// The coin balance into "lblCoin".
    void updateCoin();
    /// The reward of the continue video: continue, and close.
    void onRewardedVideoFinish();

    bool continueChosen = false;  // paid, or watched the video
    bool replayChosen = false;    // pressed replay

    /// The dialog while it exists, or null.
    static OutOfMovesDialog* _instance;

protected:
    OutOfMovesDialog() = default;
    ~OutOfMovesDialog() override;
    /// Once a choice is made the dialog is closing: further keys are swallowed.
    void onKeyReleased(pe::KeyCode key, pe::Event* event) override;

private:
    /// "failBuy_but": 15 coins for more moves, or the coin shop when the balance is lower.
    void buyMoves();
    /// Closes once; later choices (a second tap while the dialog slides out) do nothing.
    void finish();

    pe::Node* coinLabel = nullptr;  // "lblCoin" (child of the layout)
    bool closing_ = false;
    RewardDispatch::Registration reward_;  // the continue video's reward, until a choice is made
};
