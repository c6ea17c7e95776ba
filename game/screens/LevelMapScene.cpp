/*
 * Shows the levels on a vertically scrolling map that repeats a few background segments instead of
 * building one for each stretch of levels. buildMap() stacks the segments above a fixed base
 * picture; together they form one cycle with levelsPerCycle levels and a height of cycleHeight.
 * Scrolling moves the segment at one end to the other and renumbers its buttons, while
 * getOffsetForLevel() computes a level's place from the cycle alone. refresh() sizes the map from
 * the player's progress, scrolls to the current level and redraws the buttons. A click carries its
 * level number in the button's tag to onSelectLevel(), which loads the level and opens its dialog.
 */
#include "game/screens/LevelMapScene.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/content/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/OpenLevelDialog.h"
#include "game/screens/RateDialog.h"
#include "game/screens/SettingsDialog.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"
#include "game/shell/LogoScene.h"

namespace {

constexpr const char* kSheet = "resouces/LevelMap.plist";
constexpr const char* kMapLayout = "ui/LevelSelectScene.csb";
constexpr const char* kOverlayLayout = "ui/LeveLMapScene.csb";
constexpr const char* kMarkerLayout = "ui/nextlevel.csb";
constexpr const char* kComingSoonCloud = "resources/levelMap/cloud_comingsoon.png";
constexpr int kSegmentCount = 4;
constexpr float kMapCentreX = 360.f;
constexpr float kMarkerSpeed = 0.8f;
constexpr float kMarkerDrop = 50.f;
constexpr float kLockGap = 100.f;
constexpr float kPopWindowDelay = 0.3f;
constexpr int kDialogZ = 4;

/// Places `node` (in its parent's space) so that its box is centred on `centreX` and its
/// bottom edge lies at `bottomY`, whatever its anchor.
void placeBottomAt(pe::Node* node, float centreX, float bottomY) {
    // Shifts the node by the distance between its box and the target. If the box bottom is at 30
    // and bottomY is 100, the node moves up by 70, wherever its anchor lies.
    const pe::Rect box = node->getBoundingBox();
    node->setPosition(node->getPositionX() + centreX - box.getMidX(), node->getPositionY() + bottomY - box.getMinY());
}

float boxHeight(const pe::Node* node) { return node ? node->getBoundingBox().size.height : 0.f; }

}  // namespace

// =================================================================================================
// LevelButton
// =================================================================================================

LevelButton* LevelButton::create(pe::Node* templateNode) { return pe::createAutoreleased<LevelButton>(templateNode); }

// Only the button is required. The labels and the star may be absent, and setLevel() checks each
// before using it. A template without a button makes create() fail, and BgSegment then skips it.
bool LevelButton::init(pe::Node* templateNode) {
    if (!pe::Node::init() || !templateNode) return false;
    button = dynamic_cast<pe::Button*>(pe::findChildByName(templateNode, "button"));
    if (!button) return false;
    template_ = templateNode;
    label = pe::findChildByName(templateNode, "label");
    lockedLabel = pe::findChildByName(templateNode, "lockedLabel");
    star = pe::findChildByName(templateNode, "star");
    return true;
}

// Buttons are reused for other levels as segments move, so each path must undo what an earlier
// level left behind, such as a hidden label, a dimmed number or a disabled button.
void LevelButton::setLevel(int n) {
    // Numbers outside the range occur when a segment reaches past the last level; its surplus
    // templates are hidden.
    if (n < kFirstLevel || n > kLastLevel) {
        template_->setVisible(false);
        return;
    }
    template_->setVisible(true);
    // The top level itself is open: with a top level of 12, level 12 can be played and 13 is
    // locked.
    const bool locked = n > GameConfig::getInstance()->getTopLevel();
    if (lockedLabel) {
        // A locked level still shows which it is, in the lock's grey (the level's own label
        // stays hidden).
        lockedLabel->setVisible(locked);
        if (locked) screens::setText(lockedLabel.get(), screens::decimal(n));
    }
    if (locked) {
        button->setEnabled(false);
        if (label) label->setVisible(false);
        if (star) star->setVisible(false);
        return;
    }
    button->setVisible(true);
    button->setEnabled(true);
    // The tag is how the level number reaches onSelectLevel(), which receives only the clicked
    // node.
    button->setTag(n);
    if (label) {
        label->setVisible(true);
        // Restores full opacity, since the same label may have been dimmed for an unavailable
        // level before.
        label->setOpacity(255);
        screens::setText(label.get(), screens::decimal(n));
    }
    const int stars = GameConfig::getInstance()->getLevelStar(n);
    if (star) {
        if (stars >= 1 && stars <= 3) {
            star->setVisible(true);
            screens::showPicture(star.get(), "resources/levelMap/star" + std::to_string(stars) + ".png");
        } else {
            star->setVisible(false);
        }
    }
    // This check comes after the button was enabled above, because it has to override that.
    if (availability_ && !availability_(n)) {
        // Unlocked but missing from the level files: the number stays, dimmed, and the button
        // takes no click.
        button->setEnabled(false);
        if (label) label->setOpacity(kUnavailableOpacity);
    }
}

// Meaningful only once setLevel() has shown an unlocked level, as no other path writes the tag.
int LevelButton::getLevel() const { return button->getTag(); }

void LevelButton::setListener(std::function<void(pe::Ref*)> handler) {
    button->addClickEventListener([handler = std::move(handler)](pe::Widget* sender) {
        SoundManager::playFeelSound(SoundManager::ButtonClick);
        if (handler) handler(sender);
    });
}

// =================================================================================================
// BgSegment
// =================================================================================================

BgSegment::BgSegment(int index_, pe::Node* node_, const std::function<void(pe::Ref*)>& listener,
                     const LevelButton::Availability& availability)
    : index(index_), node(node_) {
    // The order of the templates fixes the numbering, since refresh() gives button k the level
    // firstLevel + k. Without a "level" group the picture's direct children are tried as
    // templates; children without a button are then expected and pass without a warning.
    pe::Node* levelGroup = node->getChildByName("level");
    const std::vector<pe::Node*> templates = (levelGroup ? levelGroup : node.get())->getChildren();
    for (pe::Node* templateNode : templates) {
        LevelButton* button = LevelButton::create(templateNode);
        if (!button) {
            if (levelGroup)
                pe::logAt(pe::LogLevel::Warning, "%s: level template \"%s\" has no button; left out", kMapLayout,
                          templateNode->getName().c_str());
            // A skipped template takes no place in the list, so the level numbers run on without a
            // gap.
            continue;
        }
        button->setListener(listener);
        button->setAvailability(availability);
        buttons.pushBack(button);
    }
    if (!levelGroup) return;
    if (pe::Node* decorations = node->getChildByName("ani")) {
        for (pe::Node* child : decorations->getChildren())
            animations.emplace_back(pe::RefPtr<pe::Node>(child), pe::RefPtr<pe::Timeline>(screens::attachedTimeline(child)));
    }
}

void BgSegment::setScale(float s) { node->setScale(s); }

float BgSegment::getHeight() const { return boxHeight(node.get()); }

// Redraws the buttons only when the first level changed or the caller forces it, as after a change
// in progress or availability that leaves the numbers alone. The decorations are looked after on
// every call.
void BgSegment::refresh(bool force) {
    if (firstLevel > 0 && (force || firstLevel != shownFirstLevel)) {
        for (std::size_t k = 0; k < buttons.size(); ++k) buttons[k]->setLevel(firstLevel + int(k));
        shownFirstLevel = firstLevel;
    }
    for (auto& [decoration, timeline] : animations) {
        if (!timeline) continue;
        // The timeline counts as running only if the action found under its tag is this same
        // object, not another one with an equal tag.
        const bool runsOnNode = decoration->getActionByTag(timeline->getTag()) == timeline.get();
        if (runsOnNode && timeline->isPlaying()) continue;
        // A decoration busy with some other action is left alone; its timeline is not started on
        // top of that action.
        if (!runsOnNode && decoration->getNumberOfRunningActions() != 0) continue;
        timeline->gotoFrameAndPlay(0, true);
        // A timeline that is still on the node but has stopped only needs the restart above;
        // running it a second time would add it twice.
        if (!runsOnNode) decoration->runAction(timeline.get());
    }
}

// =================================================================================================
// LevelMapScene
// =================================================================================================

LevelMapScene* LevelMapScene::_instance = nullptr;

pe::Scene* LevelMapScene::createScene() {
    pe::Scene* scene = pe::Scene::create();
    auto* map = new LevelMapScene();
    // Published before init(), so code called during the setup can already find the map. If init()
    // fails, the destructor run by the delete below clears it again.
    _instance = map;
    if (map->init()) {
        map->autorelease();
        scene->addChild(map);
    } else {
        pe::logAt(pe::LogLevel::Error, "level map: cannot be set up; the screen stays empty");
        delete map;
    }
    scene->setName("levelmap");
    return scene;
}

// A new map registers itself in createScene() while the old one may still be alive, so the old one
// must not clear the newer pointer.
LevelMapScene::~LevelMapScene() {
    if (_instance == this) _instance = nullptr;
}

bool LevelMapScene::init() {
    if (!pro::ScaledLayer::init()) return false;
    pe::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    // A map that cannot be built is logged but does not fail the scene, so the coin bar, the
    // settings and the Back key are still set up.
    if (!buildMap()) pe::logAt(pe::LogLevel::Error, "%s: the map cannot be built; it shows no levels", kMapLayout);
    buildOverlay();

    auto* keys = pe::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pe::KeyCode key, pe::Event* event) { onKeyReleased(key, event); };
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// Takes the segments out of the loaded layout and stacks them in the scroll view. The result is
// false when the layout or its base is missing, or when no segment has a level button.
bool LevelMapScene::buildMap() {
    const pe::Director& director = pe::Director::getInstance();
    const pe::Size visible = director.getVisibleSize();
    setContentSize(visible);

    scrollView = pe::ScrollView::create(pe::Size(kViewWidth, kViewHeight));
    scrollView->setDirection(pe::ScrollView::Direction::Vertical);
    scrollView->setDelegate(this);
    scrollView->setAnchorPoint(pe::Vec2(0.f, 0.f));
    scrollView->setPosition(0.f, 0.f);
    addChild(scrollView);

    pe::Node* layout = pe::LayoutLoader::createNode(kMapLayout);
    if (!layout) return false;
    // Keeps the layout alive while its parts are taken out; what was not detached is released with
    // it when the function ends.
    pe::RefPtr<pe::Node> keepLayout(layout);

    pe::RefPtr<pe::Node> base = screens::detach(screens::findPart(layout, "seg0", kMapLayout));
    if (!base) return false;
    const float baseWidth = base->getContentSize().width;
    // The base sets one scale for all map parts so that it fills the visible width: a 1080 wide
    // base on a 720 wide view gives about 0.67. A width of zero falls back to 1, avoiding a
    // division by zero.
    mapScale = baseWidth > 0.f ? visible.width / baseWidth : 1.f;
    base->setScale(mapScale);
    scrollView->addChild(base.get());
    placeBottomAt(base.get(), kMapCentreX, 0.f);
    baseHeight = boxHeight(base.get());

    float top = baseHeight;
    levelsPerCycle = 0;
    const auto select = [this](pe::Ref* sender) { onSelectLevel(sender); };
    const auto available = [this](int n) { return isLevelAvailable(n); };
    for (int i = 1; i <= kSegmentCount; ++i) {
        pe::RefPtr<pe::Node> picture = screens::detach(screens::findPart(layout, "seg" + std::to_string(i), kMapLayout));
        if (!picture) continue;
        // Scaling comes before placing, because placeBottomAt() and getHeight() measure the scaled
        // box.
        picture->setScale(mapScale);
        scrollView->addChild(picture.get());
        placeBottomAt(picture.get(), kMapCentreX, top);
        // The index is the place among the segments actually found, so a missing picture leaves no
        // gap. getOffsetForLevel() relies on the indexes running from 0 to count - 1.
        auto segment = std::make_unique<BgSegment>(int(segments.size()), picture.get(), select, available);
        // Segments with 5, 6 and 4 buttons start at levels 1, 6 and 12.
        segment->firstLevel = levelsPerCycle + 1;
        levelsPerCycle += segment->buttonCount();
        top += segment->getHeight();
        segments.push_back(std::move(segment));
    }
    // The base is left out of the cycle, as it stays at the bottom and never repeats. Callers of
    // getOffsetForLevel() add baseHeight for that reason.
    cycleHeight = top - baseHeight;
    // recycleOffset is the scroll position from which recycleSegments() measures. It drops by a
    // segment's height when one moves to the top and rises when one moves to the bottom.
    recycleOffset = -cycleHeight / 3.f;

    pe::RefPtr<pe::Node> lock = screens::detach(screens::findPart<pe::Sprite>(layout, "maplock", kMapLayout));
    if (lock) {
        // The cast holds because findPart() has already checked that the part is a sprite.
        mapLock = static_cast<pe::Sprite*>(lock.get());
        mapLock->setScale(mapScale);
        mapLock->setVisible(true);
        scrollView->addChild(mapLock, 2);
    }

    if (!scrollView->getInnerContainer()->getChildByName("nextlevel")) {
        nextLevelMark = pe::LayoutLoader::createNode(kMarkerLayout);
        if (nextLevelMark) {
            nextLevelMark->setName("nextlevel");
            if (pe::Timeline* timeline = screens::playLayoutTimeline(nextLevelMark, kMarkerLayout, true))
                timeline->setTimeSpeed(kMarkerSpeed);
            scrollView->addChild(nextLevelMark, 10);
            nextLevelMark->setScale(mapScale);
        }
    }
    return levelsPerCycle > 0;
}

void LevelMapScene::buildOverlay() {
    const pe::Vec2 origin = pe::Director::getInstance().getVisibleOrigin();
    pe::Node* layout = pe::LayoutLoader::createNode(kOverlayLayout);
    if (!layout) return;
    pe::RefPtr<pe::Node> keepLayout(layout);

    // The bar is kept by this reference between leaving the layout and being added to the scene.
    if (pe::RefPtr<pe::Node> coinBar = screens::detach(screens::findPart(layout, "coin_bar", kOverlayLayout))) {
        const pe::Vec2 at(coinBar->getPositionX() + origin.x, coinBar->getPositionY() - origin.y);
        addChildLayout(coinBar.get(), pro::ScaleMode::None, at, pro::VerticalAnchor::None, pro::HorizontalAnchor::None, 1);
        screens::onClick(screens::findPart<pe::Button>(coinBar.get(), "btn_buy", kOverlayLayout), [this] {
            if (CoinShopDialog* shop = CoinShopDialog::create()) shop->show(this, kDialogZ);
        });
        coinLabel = screens::findPart(coinBar.get(), "lbl_coin", kOverlayLayout);
    }
    if (pe::RefPtr<pe::Node> settings = screens::detach(screens::findPart(layout, "level_setting", kOverlayLayout))) {
        const pe::Vec2 at(settings->getPositionX(), settings->getPositionY() - origin.y);
        addChildLayout(settings.get(), pro::ScaleMode::None, at, pro::VerticalAnchor::None, pro::HorizontalAnchor::None, 1);
        // If the settings part is not a widget the cast gives null, and onClick() then attaches
        // nothing.
        screens::onClick(dynamic_cast<pe::Widget*>(settings.get()), [this] {
            if (SettingsDialog* dialog = SettingsDialog::create()) dialog->show(this, kDialogZ);
        });
    }
    // Comes last because coinLabel is known only after the coin bar has been handled.
    updateCoin();
}

void LevelMapScene::updateCoin() { screens::setText(coinLabel, screens::decimal(GameConfig::getInstance()->getGold())); }

// Gives x in the scroll view's space but y only as the scaled height above the segment's origin.
// Leaving out the segment's current y keeps the result valid wherever recycling has moved it.
pe::Vec2 LevelMapScene::templatePlace(const BgSegment& segment, const LevelButton& button) const {
    pe::Node* templateNode = button.getTemplate();
    pe::Vec2 local = templateNode->getPosition();
    // Carries the position up through any groups between the template and the segment, such as
    // "level", whose own offset and scale would otherwise be lost.
    for (pe::Node* a = templateNode->getParent(); a && a != segment.node.get(); a = a->getParent())
        local = a->getNodeToParentTransform().apply(local);
    const float x = segment.node->getNodeToParentTransform().apply(local).x;
    return {x, local.y * segment.node->getScaleY()};
}

// The returned y is measured from the top of the base picture. With four segments of 5 levels,
// level 27 is one full cycle plus k = 7: the first segment takes 5 and adds its height, leaving k
// = 2, the second button of the next segment. Level 40 gives k = 0 and is handled as the end of
// the second cycle. Numbers below 1 count as 1, and a map without levels gives zero.
pe::Vec2 LevelMapScene::getOffsetForLevel(int n, int* segmentOut, float* xOut) const {
    if (levelsPerCycle <= 0 || segments.empty()) return {};
    n = std::max(n, 1);
    const int count = int(segments.size());
    int k = n % levelsPerCycle;
    float y = float(n / levelsPerCycle) * cycleHeight;
    int place = 0;
    float x = 0.f;
    if (k != 0) {
        // Recycling rotates the list, so the segment that starts a cycle is found by its index and
        // not by its position.
        int start = 0;
        while (start < count && segments[std::size_t(start)]->index != 0) ++start;
        if (start == count) start = 0;
        place = start;
        for (int step = 0; step < count; ++step) {
            place = (start + step) % count;
            const BgSegment& segment = *segments[std::size_t(place)];
            // k is smaller than levelsPerCycle, the sum of all button counts, so the walk stops at
            // a segment that holds the level.
            if (segment.buttonCount() >= k) break;
            k -= segment.buttonCount();
            y += segment.getHeight();
        }
        const BgSegment& segment = *segments[std::size_t(place)];
        const pe::Vec2 at = templatePlace(segment, *segment.buttons[std::size_t(k - 1)]);
        x = at.x;
        y += at.y;
    } else {
        int last = 0;
        while (last < count && segments[std::size_t(last)]->index != count - 1) ++last;
        if (last == count) last = count - 1;
        place = last;
        // The last level of a cycle is the last button of its last segment (or of the nearest
        // segment below it that has buttons).
        for (int step = 0; step < count && segments[std::size_t(place)]->buttonCount() == 0; ++step) {
            // y starts at the top edge of the cycle, so each segment without buttons is stepped
            // over by subtracting its height.
            y -= segments[std::size_t(place)]->getHeight();
            place = (place + count - 1) % count;
        }
        const BgSegment& segment = *segments[std::size_t(place)];
        if (segment.buttonCount() > 0) {
            const pe::Vec2 at = templatePlace(segment, *segment.buttons.back());
            x = at.x;
            // y is the segment's top edge here; subtracting the height and adding the button's own
            // height gives the button's place.
            y -= segment.getHeight() - at.y;
        }
    }
    if (segmentOut) *segmentOut = place;
    if (xOut) *xOut = x;
    return {x, y};
}

// Scrolls so that the level lies at kLevelScreenY, as far as the ends of the map allow. The inner
// container must already have its final size, because the upper limit is taken from it.
void LevelMapScene::gotoLevel(int n) {
    if (!scrollView) return;
    const float y = getOffsetForLevel(n).y + baseHeight;
    float d = y - kLevelScreenY;
    if (d < 0.f) d = 0.f;
    else d = std::max(0.f, std::min(d, scrollView->getInnerContainerSize().height - kViewHeight));
    // A far jump moves all segments by whole cycles at once instead of one by one. With
    // cycleHeight 3000, recycleOffset -1000 and d = 7500 the sum is 6500, so m = 2: the segments
    // rise by 6000, their levels by two cycles, and recycleOffset becomes -7000.
    if (cycleHeight > 0.f && recycleOffset + d > cycleHeight) {
        const int m = int((recycleOffset + d) / cycleHeight);
        for (auto& segment : segments) {
            segment->node->setPositionY(segment->node->getPositionY() + float(m) * cycleHeight);
            segment->firstLevel += m * levelsPerCycle;
        }
        recycleOffset -= float(m) * cycleHeight;
    }
    // Scrolling up the map is a negative content offset, hence the minus sign.
    scrollView->setContentOffset(pe::Vec2(0.f, -d), false);
}

// The order matters: the container size must be set before gotoLevel(), which clamps against it,
// and the buttons are redrawn after gotoLevel() may have changed their first levels.
void LevelMapScene::refresh(bool force) {
    if (!scrollView) return;
    const pe::Size visible = pe::Director::getInstance().getVisibleSize();
    const int top = GameConfig::getInstance()->getTopLevel();
    // The map opens in blocks of kBlockSize levels. Subtracting 1 first keeps a top level equal to
    // kBlockSize inside the first block; one level more opens the second.
    int blockEnd = ((top - 1) / kBlockSize) * kBlockSize + kBlockSize;
    // A block ending at or within one level of the last level is stretched to the last level, and
    // the lock then shows the coming-soon cloud.
    if (top > LevelButton::kLastLevel || blockEnd > LevelButton::kLastLevel - 2) {
        blockEnd = LevelButton::kLastLevel;
        screens::showPicture(mapLock, kComingSoonCloud);
    }
    const int h = int(getOffsetForLevel(blockEnd).y + baseHeight);
    // Half a screen of extra height leaves room above the block's last level for the lock.
    scrollView->setInnerContainerSize(pe::Size(visible.width, float(h) + visible.height / 2.f));
    if (mapLock) mapLock->setPosition(kMapCentreX, float(h) + boxHeight(mapLock) / 2.f + kLockGap);

    // Past the last level (all of them won) the map stays on the last one.
    const int current = std::min(top, LevelButton::kLastLevel);
    gotoLevel(current);
    for (auto& segment : segments) segment->refresh(force);
    if (nextLevelMark) {
        const pe::Vec2 at = getOffsetForLevel(current);
        nextLevelMark->setPosition(at.x, at.y + baseHeight - kMarkerDrop);
    }
}

void LevelMapScene::scrollViewDidScroll(pe::ScrollView*) { recycleSegments(); }

// Keeps the segments around the visible part of the map. With cycleHeight 3000 and baseHeight 200,
// D is 800. From recycleOffset -1000, scrolling to -1900 gives b = 900, so a lowest segment 750
// high moves to the top, leaving recycleOffset at -1750 and b at 150. Scrolling back to -900 gives
// b = -850 and moves it down again.
void LevelMapScene::recycleSegments() {
    if (!scrollView || segments.empty() || cycleHeight <= 0.f) return;
    const pe::Vec2 offset = scrollView->getContentOffset();
    // A positive offset would show the space below the base, so the view is put back to the
    // bottom.
    if (offset.y > 0.f) {
        scrollView->setContentOffset(pe::Vec2(0.f, 0.f), false);
        return;
    }
    float b = recycleOffset - offset.y;
    const float D = cycleHeight / 3.f - baseHeight;
    if (b > 0.f) {
        while (b >= D) {
            std::unique_ptr<BgSegment> lowest = std::move(segments.front());
            segments.erase(segments.begin());
            const BgSegment& highest = *segments.back();
            const float height = lowest->getHeight();
            // A segment without height would leave b unchanged and the loop would not end, so it
            // is put back and the loop left.
            if (height <= 0.f) {
                segments.push_back(std::move(lowest));
                break;
            }
            const pe::Rect highestBox = highest.node->getBoundingBox();
            placeBottomAt(lowest->node.get(), highestBox.getMidX(), highestBox.getMaxY());
            // The numbering continues from the segment below: one starting at level 16 with 5
            // buttons is followed by 21.
            lowest->firstLevel = highest.firstLevel == 0 ? 1 : highest.firstLevel + highest.buttonCount();
            lowest->refresh(false);
            recycleOffset -= height;
            b -= height;
            segments.push_back(std::move(lowest));
        }
    } else if (b < 0.f && -b >= D) {
        // The segment that starts at level 1 stays directly on the base, so nothing is moved below
        // it.
        while (segments.front()->firstLevel > 1) {
            std::unique_ptr<BgSegment> highest = std::move(segments.back());
            segments.pop_back();
            const BgSegment& lowest = *segments.front();
            const float height = highest->getHeight();
            if (height <= 0.f) {
                segments.push_back(std::move(highest));
                break;
            }
            const pe::Rect lowestBox = lowest.node->getBoundingBox();
            placeBottomAt(highest->node.get(), lowestBox.getMidX(), lowestBox.getMinY() - height);
            highest->firstLevel = lowest.firstLevel - highest->buttonCount();
            highest->refresh(false);
            recycleOffset += height;
            b += height;
            segments.insert(segments.begin(), std::move(highest));
            if (-b < D) break;
        }
    }
}

// Answers from the cache first, so the file system is asked at most once for each level.
// onSelectLevel() can later turn an entry to false, and this function does not look again.
bool LevelMapScene::isLevelAvailable(int n) {
    const auto known = availability_.find(n);
    if (known != availability_.end()) return known->second;
    // Only whether its file is there: reading a level file costs milliseconds, too much for
    // every button that scrolls into view. A level that is there but cannot be read is found
    // when it is chosen, and shown as unavailable from then on.
    const LevelManager* levels = LevelManager::getInstance();
    // While an override is set, every level number leads to that one file. The const reference
    // also keeps a temporary name alive until the end of the function.
    const std::string& file =
        levels->getLevelFileOverride().empty() ? LevelManager::levelFileName(n) : levels->getLevelFileOverride();
    const bool available = pe::FileUtils::getInstance().isFileExist(file);
    availability_[n] = available;
    return available;
}

void LevelMapScene::onSelectLevel(pe::Ref* sender) {
    const auto* node = dynamic_cast<pe::Node*>(sender);
    if (!node) return;
    const int n = node->getTag();
    LevelManager* levels = LevelManager::getInstance();
    // Must succeed before the dialog is created, since the dialog is built from the currentLevel
    // loaded here.
    if (!levels->setCurrentLevel(n)) {
        pe::logAt(pe::LogLevel::Warning, "level map: level %d cannot be loaded; it is shown as unavailable", n);
        availability_[n] = false;
        // Forced, because the first levels have not changed and an ordinary refresh would leave
        // the buttons as they were.
        for (auto& segment : segments) segment->refresh(true);
        return;
    }
    OpenLevelDialog* dialog = OpenLevelDialog::createWithLevel(levels->currentLevel.get());
    if (!dialog) return;
    // The dialog slides to the origin, then bounces up 45 and back down 45, so it ends exactly at
    // the origin after 0.95 seconds.
    auto* drop = pe::Sequence::create(pe::MoveTo::create(0.65f, pe::Vec2(0.f, 0.f)),
                                      pe::MoveBy::create(0.15f, pe::Vec2(0.f, 45.f)),
                                      pe::MoveBy::create(0.15f, pe::Vec2(0.f, -45.f)));
    dialog->show(this, kDialogZ, drop);
}

void LevelMapScene::onEnter() {
    pro::ScaledLayer::onEnter();
    // Forced, since the top level, the stars or the block may differ from the last time while the
    // segments' first levels are the same.
    refresh(true);
    SoundManager::playBgMusic(SoundManager::MenuMusic);
    HostBridge::hideBanner();
}

void LevelMapScene::onEnterTransitionDidFinish() {
    pro::ScaledLayer::onEnterTransitionDidFinish();
    GameConfig* profile = GameConfig::getInstance();
    if (profile->shouldRequestRating()) {
        if (RateDialog* dialog = RateDialog::create()) dialog->show(this, kDialogZ);
        // Recorded even when the dialog could not be created, so a failed layout counts as a
        // request as well.
        profile->setRateAbsDays();
    }
    // The callback captures nothing from the map and runs once, 0.3 seconds after the transition.
    scheduleOnce([](float) { HostBridge::showPopWindow(); }, kPopWindowDelay, "showPopWindow");
}

// Back returns to the logo scene; if that scene cannot be created, the map simply stays.
void LevelMapScene::onKeyReleased(pe::KeyCode key, pe::Event*) {
    if (key != pe::KeyCode::Back) return;
    if (pe::Scene* logo = LogoScene::createScene()) pe::Director::getInstance().replaceScene(logo);
}
