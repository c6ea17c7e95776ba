// Heads-up display: the scene's set-up, the layout around the board, booster counts and the
// frame drawn around the board.
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kLayout = "ui/GameSceneMain.csb";
constexpr const char* kUnlitStar = "resources/common/markstar_0.png";
constexpr int kFrameZ = 10;
constexpr int kBoosterTypes = 3;

// Numbered clockwise from 1 because drawLineWork uses corner - 1 both as a table index and as a
// count of quarter turns: BottomRight, 3, reads entry 2 and turns a corner picture by 180 degrees.
enum Corner : int { TopLeft = 1, TopRight = 2, BottomRight = 3, BottomLeft = 4 };

}  // namespace

// The level to play must be current in LevelManager beforehand, since init() fails without one.
// Null means there is no scene to show, so callers test for it before handing the result to the
// director, as replaceWithLevel does.
pe::Scene* GameScene::createScene() {
    pe::Scene* scene = pe::Scene::create();
    GameScene* layer = pe::createAutoreleased<GameScene>();
    if (!layer) {
        pe::logAt(pe::LogLevel::Warning, "the game scene cannot be set up; staying on the current screen");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

// Looks up the parts the HUD depends on and goes on after a missing one, so a single attempt logs
// them all. A false result makes init() fail before mainUi is attached to the scene.
bool GameScene::loadHud() {
    mainUi = pe::LayoutLoader::createNode(kLayout);
    if (!mainUi) return false;  // logged by the loader

    bool complete = true;
    // Hands the pointer back unchanged, so a lookup can be checked and stored in one expression. A
    // node of the wrong type counts as missing too, because the dynamic_cast at the call has
    // already turned it into null.
    auto need = [&](auto* found, const std::string& name) {
        if (!found) {
            pe::logAt(pe::LogLevel::Warning, "%s: no usable \"%s\"", kLayout, name.c_str());
            complete = false;
        }
        return found;
    };
    auto child = [&](const std::string& name) { return pe::findChildByName(mainUi, name); };

    for (int i = 0; i < 3; ++i) {
        const std::string name = "markstar_" + std::to_string(i);
        starMarks[static_cast<std::size_t>(i)] = need(dynamic_cast<pe::Sprite*>(child(name)), name);
    }
    starBar = need(child("markbar"), "markbar");
    scoreLabel = need(dynamic_cast<pe::Text*>(child("scoreCnt")), "scoreCnt");
    moveLabel = need(dynamic_cast<pe::Text*>(child("moveCnt")), "moveCnt");
    for (int t = 0; t < kBoosterTypes; ++t) {
        const std::string name = "burstbut_" + std::to_string(t + 1);
        pe::Node* button = need(dynamic_cast<pe::Button*>(child(name)), name);
        // Each booster button has its own child called burstCnt, so the search starts at the
        // button and not at mainUi. Without the button the label is set to null and only the
        // button is logged.
        boosterCountLabels[static_cast<std::size_t>(t)] =
            button ? need(dynamic_cast<pe::Text*>(pe::findChildByName(button, "burstCnt")), name + "/burstCnt") : nullptr;
    }
    // Only its presence is checked here; the pointer is not kept.
    need(child("target_parent"), "target_parent");
    return complete;
}

bool GameScene::init() {
    if (!pro::ScaledLayer::init()) return false;

    auto* keys = pe::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pe::KeyCode key, pe::Event* event) { onKeyReleased(key, event); };
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    // Fetched ahead of the layout work: the title below reads level->number without another test.
    level = LevelManager::getInstance()->currentLevel;
    if (!level) {
        pe::logAt(pe::LogLevel::Warning, "game scene: there is no current level to play");
        return false;
    }

    SoundManager::playBgMusic(SoundManager::GamePlayMusic);

    const pe::Size design = pe::Director::getInstance().getWinSize();
    winWidth = static_cast<int>(design.width);
    winHeight = static_cast<int>(design.height);

    // From here on the star marks, the star bar and the booster buttons are known to exist, which
    // is why the code below uses them without null checks.
    if (!loadHud()) return false;
    addChild(mainUi);

    for (pe::Sprite* star : starMarks) star->setTexture(kUnlitStar);

    starBar->setScaleX(0.f);

    // Not among the parts loadHud() insists on, so a layout without this button still gives a
    // playable level.
    if (auto* pause = dynamic_cast<pe::Button*>(pe::findChildByName(mainUi, "settingbut"))) {
        pause->addClickEventListener([this](pe::Widget*) {
            SoundManager::playFeelSound(SoundManager::ButtonClick);
            // The click sound has already played, so a refused press is still heard. The Back key
            // tests the same flags, except that with a booster mask up it closes the mask instead
            // of being ignored.
            if (boosterRunning || inputLocked || levelEnding || boosterMask) return;
            showPauseDialog();
        });
    }

    armedBooster = -1;
    boosterMask = nullptr;

    for (int t = 0; t < kBoosterTypes; ++t) {
        // The static_cast relies on loadHud(), which found this same name with a dynamic_cast to
        // Button.
        auto* button = static_cast<pe::Button*>(pe::findChildByName(mainUi, "burstbut_" + std::to_string(t + 1)));
        // t is captured by value: the handler runs long after the loop variable is gone.
        button->addClickEventListener([this, t](pe::Widget*) {
            SoundManager::playFeelSound(SoundManager::ButtonClick);
            onBoosterButton(t);
        });
    }

    setActNumfromData();

    // A transparent container of the design size. Not a colour layer: ours passes its colour and
    // opacity on to its children, and a fully transparent one would hide the tiles and the frame.
    tileLayer = pe::Layer::create();
    tileLayer->setContentSize(design);
    addChild(tileLayer);

    char title[32];
    std::snprintf(title, sizeof title, "Level %d", level->number);
    screens::setLabelText(pe::findChildByName(mainUi, "lbl_Level"), title);

    effectClock = pe::SkeletonClock::create();  // before the effect skeletons and the scene's update
    addChild(effectClock);

    levelFeatures.clear();
    initGameCoin();

    auto* touches = pe::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](pe::Touch* touch, pe::Event* event) { return onTouchBegan(touch, event); };
    touches->onTouchMoved = [this](pe::Touch* touch, pe::Event* event) { onTouchMoved(touch, event); };
    touches->onTouchEnded = [this](pe::Touch* touch, pe::Event* event) { onTouchEnded(touch, event); };
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);

    scheduleUpdate();
    setUpFeel();
    return true;
}

void GameScene::onEnterTransitionDidFinish() {
    pro::ScaledLayer::onEnterTransitionDidFinish();
    // Waits for the transition to end, so after replaceWithLevel's one-second fade the banner
    // comes up once the board is fully shown.
    HostBridge::showBanner();
}

// The loop index serves as label position and as BoosterType value, so the buttons burstbut_1 to
// burstbut_3 must stay in the order of that enum.
void GameScene::setActNumfromData() {
    GameConfig* profile = GameConfig::getInstance();
    for (int t = 0; t < kBoosterTypes; ++t) {
        if (pe::Text* label = boosterCountLabels[static_cast<std::size_t>(t)])
            label->setString(std::to_string(profile->getBoosterTotal(static_cast<BoosterType>(t))));
    }
}

// Looks at every corner of each filled cell and its two neighbours there: both absent gives a
// rounded corner, one absent a straight edge, both present nothing. For a filled cell 0 with
// filled cells to its right and below, TopLeft gets kind 0, TopRight kind 1 along the top,
// BottomLeft kind 1 along the left, and BottomRight nothing.
void GameScene::drawLine() {
    // The column needs its own range test: on a board 9 wide, row 1 and column -1 would give index
    // 8, the last cell of row 0. The tests come first so that getCoinById sees only cells on the
    // board.
    auto counts = [this](int row, int column) {
        return row >= 0 && row < boardHeight && column >= 0 && column < boardWidth &&
               getCoinById(row * boardWidth + column)->getType() != 0;
    };
    for (int i = 0; i < static_cast<int>(coinList.size()); ++i) {
        if (getCoinById(i)->getType() == 0) continue;
        const int row = i / boardWidth, column = i % boardWidth;
        for (const int corner : {TopLeft, TopRight, BottomRight, BottomLeft}) {
            const bool top = corner == TopLeft || corner == TopRight;
            const bool left = corner == TopLeft || corner == BottomLeft;
            const bool vertical = counts(top ? row - 1 : row + 1, column);
            const bool horizontal = counts(row, left ? column - 1 : column + 1);
            if (!vertical && !horizontal) drawLineWork(corner, 0, i);
            else if (horizontal && !vertical) drawLineWork(corner, top ? 1 : 2, i);  // edge along top / bottom
            else if (vertical && !horizontal) drawLineWork(corner, top ? 2 : 1, i);  // edge along left / right
        }
    }
    drawFrameCaps();
}

void GameScene::drawLineWork(int corner, int kind, int cell) {
    // Keeps corner - 1 within the four entries of the tables below.
    if (!tileLayer || corner < TopLeft || corner > BottomLeft || kind < 0 || kind > 2) return;
    const pe::Vec2 centre = getCoinPos(cell);
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    const int C = cellSize, h = cellSize / 2;
    const bool top = corner == TopLeft || corner == TopRight;
    // kind 1 is the horizontal edge at the top corners and the vertical edge at the bottom ones.
    const bool outer = kind == 0;
    // Kind 1 at TopLeft and kind 2 at BottomRight are both horizontal; kind 2 at TopLeft and kind
    // 1 at BottomRight are vertical.
    const bool horizontalEdge = !outer && ((kind == 1) == top);

    struct Placement {
        int x, y;
    };
    Placement at{};
    if (outer) {
        // Positions are the picture's pivot, its lower left corner before turning. With cellSize
        // 80, h is 40 and the TopRight pivot lies at cy + 46, 6 above the cell's top edge; turned
        // by 90 degrees, the picture extends right and down from there.
        const Placement corners[] = {{cx - 6 - h, cy + static_cast<int>(coinScale * 40) - 2 - h},
                                     {cx, cy + C + 6 - h},
                                     {cx + C + 6 - h, cy},
                                     {cx, cy - 6 - h}};
        at = corners[corner - 1];
    } else if (horizontalEdge) {
        // A side is made of two pieces, one from each of its corners: the left one starts at the
        // cell's left edge, the right one 2 before the centre.
        const Placement edges[] = {{cx - h, cy + C - h}, {cx - 2, cy + C - h}, {cx - 2, cy - 6 - h}, {cx - h, cy - 6 - h}};
        at = edges[corner - 1];
    } else {
        const Placement edges[] = {{cx - 6 - h, cy + C - h}, {cx + C - h, cy + C - h}, {cx + C - h, cy + 2}, {cx - 6 - h, cy + 2}};
        at = edges[corner - 1];
    }

    pe::Sprite* piece = pe::Sprite::create(outer ? "candy/3005.png" : "candy/3006.png");
    if (!piece) return;  // missing picture, logged by the cache: the board simply has no frame there
    if (outer) {
        piece->setScale(coinScale);
        piece->setRotation(90.f * static_cast<float>(corner - 1));
    } else {
        piece->setRotation(horizontalEdge ? 0.f : 90.f);
    }
    // The offsets in the tables count from this corner, and the rotation turns about it; another
    // anchor would shift every piece.
    piece->setAnchorPoint(pe::Vec2(0.f, 0.f));
    piece->setPosition(float(at.x), float(at.y));
    tileLayer->addChild(piece, kFrameZ);
}
