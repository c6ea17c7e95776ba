#pragma once
// Input as the platform queues it and as listeners receive it. Touch locations are in design
// units of the running scene's world space (y up).
#include <functional>
#include <variant>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace pe {

class Node;

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Backspace = 7,
    Escape = 8,
    Enter = 35,
    Space = 59,
    Other = 1000,
};

struct TouchInput {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    int id = 0;
    Vec2 location;  // design units
};

struct KeyInput {
    KeyCode code = KeyCode::None;
    bool pressed = false;  // false: released
};

using InputEvent = std::variant<TouchInput, KeyInput>;

class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

/// Passed with every callback; a key listener may stop it from reaching listeners below.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node of the listener that is handling the event.
    Node* getCurrentTarget() const { return currentTarget_; }

private:
    friend class EventDispatcher;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

protected:
    friend class EventDispatcher;
    Node* node_ = nullptr;  // not retained; removed when the node is cleaned up
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;
    std::uint64_t fixedPriority_ = 0;  // 0: scene-graph priority
};

/// One touch at a time: the listener whose onTouchBegan returns true receives the rest of that
/// touch. With swallowing on, a claimed touch reaches no listener below it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool claimed_ = false;
    int claimedTouchId_ = -1;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

/// Scrolling wheel (desktop): delta in design units, positive = content moves up.
class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    std::function<void(Vec2 location, float scrollY, Event*)> onScroll;
};

}  // namespace pe
