#pragma once
// The level map: a vertically scrolling picture of background segments with one button per
// level, the stars won on each, a lock cloud above the last unlocked block of twenty levels, a
// marker on the player's current level, a coin bar with a shop button and a settings button.
//
// Only the four segment pictures above the bottom one exist, with their buttons; as the player
// scrolls they are moved up or down and renumbered, so the map reaches level 2000 with a fixed
// number of nodes. Content coordinates: y from the bottom of the bottom picture "seg0", which
// is `baseHeight` tall; "offsets" of levels are measured from its top.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/shell/ScaledLayer.h"

namespace pe {
class Button;
class Sprite;
class Timeline;
}  // namespace pe

/// Controls one level button of a segment: the template node's children "button", "label" (a
/// digit atlas) and "star". The level it stands for is the button's tag.
class LevelButton : public pe::Node {
public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 2000;
    /// Opacity of the number of a level that cannot be played (missing from the level files).
    static constexpr std::uint8_t kUnavailableOpacity = 110;
    using Availability = std::function<bool(int level)>;

    /// Null (logged) when `templateNode` has no child "button" that is a button.
    static LevelButton* create(pe::Node* templateNode);
    using pe::Node::init;
    bool init(pe::Node* templateNode);

    /// Shows level n: hidden outside 1..2000; locked (disabled, no star, its number only in the
    /// grey "lockedLabel" when the template has one) above the profile's top level; otherwise enabled with its number and the stars won. An unlocked
    /// level that cannot be played stays disabled with a dimmed number.
    void setLevel(int n);
    int getLevel() const;
    /// The button's click handler; it receives the button.
    void setListener(std::function<void(pe::Ref* sender)> handler);
    /// Tells setLevel which levels can be played (none set: all of them).
    void setAvailability(Availability availability) { availability_ = std::move(availability); }

    pe::Node* getTemplate() const { return template_.get(); }

    pe::RefPtr<pe::Button> button;
    pe::RefPtr<pe::Node> label;
    pe::RefPtr<pe::Node> lockedLabel;  // optional "lockedLabel": the grey number of a locked level
    pe::RefPtr<pe::Node> star;

protected:
    LevelButton() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);

private:
    pe::RefPtr<pe::Node> template_;
    Availability availability_;
};

/// One recycled segment picture and its buttons.
class BgSegment {
public:
    /// Builds the buttons from `node`'s child "level" (or from `node`'s own children when it has
    /// none) and, with a "level" group, the decorations of its "ani" group.
    BgSegment(int index, pe::Node* node, const std::function<void(pe::Ref*)>& listener,
              const LevelButton::Availability& availability);
    virtual ~BgSegment() = default;

    void setScale(float s);
    /// Renumbers the buttons from firstLevel when forced or when it changed, and starts the
    /// decoration animations that are not playing.
    void refresh(bool force);
    /// Height on the map (scaled).
    float getHeight() const;
    int buttonCount() const { return static_cast<int>(buttons.size()); }

    const int index;        // place in the layout file, 0..3
    int shownFirstLevel = 0;  // the first level the buttons show now
    int firstLevel = 0;       // the first level they must show
    pe::RefPtr<pe::Node> node;
    pe::RefVector<LevelButton> buttons;
    std::vector<std::pair<pe::RefPtr<pe::Node>, pe::RefPtr<pe::Timeline>>> animations;
};

class LevelMapScene : public pro::ScaledLayer, public pe::ScrollViewDelegate {
public:
    /// Width of a block of levels unlocked together under one lock cloud.
    static constexpr int kBlockSize = 20;
    static constexpr float kViewWidth = 720.f;
    static constexpr float kViewHeight = 1280.f;
    /// A level is scrolled to a third of the screen above the bottom.
    static constexpr float kLevelScreenY = 426.66666f;

    /// A scene named "levelmap" holding a new map (recorded as `_instance`); the scene stays
    /// empty when the map cannot be built.
    static pe::Scene* createScene();
    bool init() override;

    /// The profile's coins into the coin bar.
    void updateCoin();
    /// Lock cloud, content size, scroll position, button numbers and marker from the profile.
    void refresh(bool force);
    /// Scrolls so that level n sits a third of the screen above the bottom.
    void gotoLevel(int n);
    /// Position of level n's button: x in content coordinates, y above the top of "seg0".
    /// `segmentOut` receives the place in `segments` of the segment holding it.
    pe::Vec2 getOffsetForLevel(int n, int* segmentOut = nullptr, float* xOut = nullptr) const;
    /// A level button was clicked: makes its level current and opens the level-start dialog.
    void onSelectLevel(pe::Ref* sender);
    /// Whether level n's level file is there (asked once per level and map); false too for a
    /// level that could not be read when it was chosen.
    bool isLevelAvailable(int n);

    void scrollViewDidScroll(pe::ScrollView* view) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// The map while it exists, or null.
    static LevelMapScene* _instance;

    pe::ScrollView* scrollView = nullptr;
    std::vector<std::unique_ptr<BgSegment>> segments;  // lowest on screen first
    pe::Node* coinLabel = nullptr;                     // "lbl_coin" of the coin bar
    float mapScale = 1.f;
    float baseHeight = 0.f;
    float cycleHeight = 0.f;
    int levelsPerCycle = 0;
    float recycleOffset = 0.f;
    pe::Sprite* mapLock = nullptr;     // "maplock"
    pe::Node* nextLevelMark = nullptr; // "nextlevel"

protected:
    LevelMapScene() = default;
    ~LevelMapScene() override;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);

private:
    bool buildMap();
    void buildOverlay();
    /// The x of a template of `segment` in content coordinates and its y above the segment's
    /// bottom (both scaled).
    pe::Vec2 templatePlace(const BgSegment& segment, const LevelButton& button) const;
    /// Moves segments up while the view has scrolled past the recycle point, down while it
    /// has scrolled back below it (never below level 1).
    void recycleSegments();
    void onKeyReleased(pe::KeyCode key, pe::Event* event);

    std::unordered_map<int, bool> availability_;
};
