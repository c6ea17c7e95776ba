#pragma once
// The sprite of every board item: a piece in the piece layer, an overlay (glass, snow, cake ...),
// an effect piece or an auxiliary piece. It carries its tile code, its phase in the turn engine
// and the cell it belongs to.
#include <string>

#include "engine/render/Sprite.h"

class GameCoin : public pe::Sprite {
public:
    /// A coin of type 0 and state 0 showing the picture `path`; null when the picture cannot be
    /// loaded (the texture cache logs the path).
    static GameCoin* spriteWithFile(const std::string& path);
    /// A coin of type 0 and state 0 without a picture (it draws nothing).
    static GameCoin* create();

    virtual int getType() const { return type; }
    virtual void setType(int code) { type = code; }
    virtual int getState() const { return state; }
    virtual void setState(int phase) { state = phase; }
    virtual int getIndex() const { return index; }
    virtual void setIndex(int cell) { index = cell; }

    int type = 0;   // tile code
    int state = 0;  // 0 resting, 1 empty, 2 selected, 3 moving, 4 converging, 6 claimed by the bonus
    int index = 0;  // cell index

protected:
    GameCoin() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
