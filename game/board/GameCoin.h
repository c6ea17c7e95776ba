#pragma once
// The sprite of every board item: a piece in the piece layer, an overlay (glass, snow, cake ...),
// an effect piece or an auxiliary piece. It carries its tile code, its phase in the turn engine
// and the cell it belongs to.
#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Action.h"
#include "game/board/FallAndBounce.h"

/// How many coins of a set are in each state, kept up to date by the coins themselves
/// (GameCoin::setState): the frame procedure asks "is any piece moving / empty" several times a
/// frame, and a count answers without walking the board.
class CoinStateCount {
public:
    int count(int state) const { return byState_[slot(state)]; }
    void add(int state, int n) { byState_[slot(state)] += n; }

private:
    static constexpr std::size_t kStates = 8;  // 0..7; any other state shares the last slot
    static std::size_t slot(int state) { return state >= 0 && state < int(kStates) ? std::size_t(state) : kStates; }
    std::array<int, kStates + 1> byState_{};
};

/// A selection highlight, one per cell. While given a count, it keeps it counting the
/// highlights that show, so that hiding them all reads none of them when none shows (every
/// clear asks). The count must outlive the membership.
class SelectHighlight final : public pe::Sprite {
public:
    /// A hidden highlight showing the picture `path`, or drawing nothing when it cannot be loaded
    /// (the texture cache logs the path).
    static SelectHighlight* create(const std::string& path);

    void setVisible(bool visible) override {
        if (shown_ && visible != isVisible()) *shown_ += visible ? 1 : -1;
        pe::Sprite::setVisible(visible);
    }
    /// Counts this highlight in `shown` from now on while it shows (null: in none).
    void countShownIn(int* shown) {
        if (shown_ && isVisible()) --*shown_;
        shown_ = shown;
        if (shown_ && isVisible()) ++*shown_;
    }

private:
    int* shown_ = nullptr;
};

class GameCoin final : public pe::Sprite {
public:
    /// A coin of type 0 and state 0 showing the picture `path`; null when the picture cannot be
    /// loaded (the texture cache logs the path).
    static GameCoin* spriteWithFile(const std::string& path);
    /// A coin of type 0 and state 0 without a picture (it draws nothing).
    static GameCoin* create();

    virtual int getType() const { return type; }
    virtual void setType(int code) { type = code; }
    virtual int getState() const { return state; }
    virtual void setState(int phase) {
        if (stateCount_) {
            stateCount_->add(state, -1);
            stateCount_->add(phase, 1);
        }
        state = phase;
    }
    /// Counts this coin's state in `count` from now on (null: in none); the count must outlive
    /// the membership.
    void countStateIn(CoinStateCount* count) {
        if (stateCount_) stateCount_->add(state, -1);
        stateCount_ = count;
        if (stateCount_) stateCount_->add(state, 1);
    }
    virtual int getIndex() const { return index; }
    virtual void setIndex(int cell) { index = cell; }

    /// Draws the picture squashed by `drawSquash` (0 none, 0.1 a tenth lower and a little wider),
    /// about the middle of its foot: presentation only, the node's transform, box and children
    /// stay as they are, so nothing the game or a touch reads changes.
    void draw(pe::Renderer& renderer, const pe::RenderState& state) override;

    float drawSquash = 0.f;  // the landing squash (BoardFeel)
    int type = 0;   // tile code
    int state = 0;  // 0 resting, 1 empty, 2 selected, 3 moving, 4 converging, 6 claimed by the bonus;
                    // written through setState, which keeps the board's count of states
    int index = 0;  // cell index
    /// Drawing only: on its way to a goal counter, so drawn outside the board's clip. No rule
    /// reads it.
    bool flyingToGoal = false;

    /// The fall-and-bounce of this piece, plain and eased, made on its first fall and run again
    /// for the next ones (GameScene::moveCoin_black) with a new end and time.
    std::array<pe::RefPtr<FallAndBounce>, 2> falls;
    bool fallEnding = false;  // the end call of a kept fall runs: that fall cannot start again now

private:
    CoinStateCount* stateCount_ = nullptr;

protected:
    GameCoin() = default;
    ~GameCoin() override { countStateIn(nullptr); }
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
