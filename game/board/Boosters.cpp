// Boosters: arming from the buttons, the mask with its two sliding panels, the strike on the
// chosen cell and what each booster does there.
#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/screens/BoosterInfo.h"
#include "game/screens/BoosterShopDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"

namespace {

constexpr const char* kMaskLayout = "ui/BoosterMasker.csb";
constexpr int kMaskZ = 20;
constexpr int kShopZ = 40;
constexpr float kPanelSlideTime = 0.5f;
constexpr float kDesignWidth = 720.f;
constexpr float kStrikeTime = 2.1f;
constexpr float kRainbowGlowTime = 1.0f;
constexpr const char* kStrikeKey = "AddActRun";
constexpr const char* kRainbowKey = "action_1341byAddAct";

constexpr int kStrikeEffect = 100;
constexpr int kCrossEffect = 3;
constexpr int kColourBombGlow = 12;
constexpr pe::Size kDescriptionSize{420.f, 200.f};

bool isBoosterType(int type) { return booster_info::isValid(static_cast<BoosterType>(type)); }

/// The Rainbow Bomb takes its colour from a plain piece or a special piece other than the
/// colour bomb.
bool givesRainbowColour(int code) {
    return tile::isPlain(code) || tile::inRange(code, tile::kFirstRowStripe, tile::kLastButterfly);
}

}  // namespace

void GameScene::onBoosterButton(int type) {
    if (boosterRunning || inputLocked || !isBoosterType(type)) return;
    const auto booster = static_cast<BoosterType>(type);
    if (GameConfig::getInstance()->getBoosterTotal(booster) > 0) {
        showBoosterMask(type);
        return;
    }
    if (BoosterShopDialog* shop = BoosterShopDialog::createWithBoosterType(booster)) shop->show(this, kShopZ);
}

void GameScene::showBoosterMask(int type) {
    if (boosterMask || armedBooster != -1) {
        if (boosterMask) boosterMask->removeFromParent();
        boosterMask = nullptr;
        armedBooster = -1;
        return;
    }
    if (!isBoosterType(type)) return;  // nothing to close, nothing to arm
    const auto booster = static_cast<BoosterType>(type);
    armedBooster = type;

    const pe::Director& director = pe::Director::getInstance();
    const pe::Size visible = director.getVisibleSize();
    const pe::Vec2 origin = director.getVisibleOrigin();
    // A plain transparent container rather than a colour layer of alpha 0: ours passes its
    // opacity on to its children and would hide the panels. It claims no touches, so the board
    // below stays touchable.
    pe::Layer* mask = pe::Layer::create();
    mask->setContentSize(pe::Size(visible.width + origin.x, visible.height + origin.y));
    addChild(mask, kMaskZ);
    boosterMask = mask;

    pe::Node* layout = pe::LayoutLoader::createNode(kMaskLayout);
    if (!layout) return;  // logged by the loader: the booster is armed without its panels
    const pe::RefPtr<pe::Node> top = screens::detach(screens::findPart(layout, "panel_top", kMaskLayout));
    const pe::RefPtr<pe::Node> bottom = screens::detach(screens::findPart(layout, "panel_bottom", kMaskLayout));
    const float scale = visible.width / kDesignWidth;

    if (top) {
        top->setScale(scale);
        top->setPosition(origin.x, origin.y + visible.height);
        mask->addChild(top.get());
        const float height = top->getBoundingBox().size.height;
        top->runAction(pe::MoveTo::create(kPanelSlideTime, pe::Vec2(origin.x, origin.y + visible.height - height)));

        screens::onClick(screens::findPart<pe::Button>(top.get(), "btnClose", kMaskLayout),
                         [this] { showBoosterMask(-1); });
        screens::showPicture(screens::findPart(top.get(), "ig_booster", kMaskLayout), booster_info::picture(booster));
        if (pe::Node* banner = screens::findPart(top.get(), "Image_8", kMaskLayout))
            screens::setText(screens::findPart(banner, "lbl_boostertitle", kMaskLayout), booster_info::title(booster));
        if (auto* description = screens::findPart<pe::Text>(top.get(), "lblDescription", kMaskLayout)) {
            description->ignoreContentAdaptWithSize(false);
            description->setContentSize(kDescriptionSize);
            description->setString(booster_info::description(booster));
        }
    }
    if (bottom) {
        bottom->setScale(scale);
        const float height = bottom->getBoundingBox().size.height;
        bottom->setPosition(origin.x, origin.y - height);
        mask->addChild(bottom.get());
        bottom->runAction(pe::MoveTo::create(kPanelSlideTime, origin));
    }
}

void GameScene::checkAddActWork() {
    if (levelEnding || boosterRunning) return;
    if (touchedCell < 0 || touchedCell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(touchedCell);
    const int code = piece->getType();
    if (code == tile::kHole || piece->getState() == tile::state::kEmpty || !piece->isVisible()) return;
    if (armedBooster == -1) return;
    if (armedBooster == static_cast<int>(BoosterType::RainbowBomb) &&
        (!givesRainbowColour(code) || isThereGrease(touchedCell) != -1 || isCheckinGlass(touchedCell) != -1))
        return;
    if (code == tile::kFixedBlock || code == tile::kColourBomb || piece->getState() != tile::state::kResting) return;

    // One strike animation serves all three boosters.
    AddSpineEff(hammerCoin, kStrikeEffect);
    hammerCoin->setPosition(piece->getPosition());

    inputLocked = true;
    boosterRunning = true;
    hintIdleTime = 0.f;
    moveCheckTime = 0.f;
    settleTime = 0.f;
    endCheckTime = 0.f;
    // The strike keeps its own booster: the mask may be closed before it lands.
    strikeBooster = armedBooster;
    scheduleOnce([this](float dt) { AddActRun(dt); }, kStrikeTime, kStrikeKey);
}

void GameScene::AddActRun(float) {
    const int type = strikeBooster;
    strikeBooster = -1;
    const int cell = touchedCell;
    if (isBoosterType(type) && cell >= 0 && cell < boardWidth * boardHeight) {
        GameCoin* piece = getCoinById(cell);
        switch (static_cast<BoosterType>(type)) {
        case BoosterType::Hammer:
            hammerStrike = true;
            noMoveYet = false;
            DelSingleCoin(cell);
            inputLocked = true;
            greenDevilDone = false;  // green devils may spread after the strike, even when hit
            break;
        case BoosterType::CrossBomb:
            noMoveYet = false;
            inputLocked = true;
            AddSpineEff(piece, kCrossEffect);
            stripePairCells = {cell, cell};
            action_13011311(0.f);
            break;
        case BoosterType::RainbowBomb:
            noMoveYet = false;
            inputLocked = true;
            colorBombCell = cell;
            colorBombPartner = piece->getType();
            AddSpineEff(piece, kColourBombGlow);
            colorBombMode = tile::isSpecial(colorBombPartner) ? 1 : 0;
            scheduleOnce([this](float dt) { action_1341byAddAct(dt); }, kRainbowGlowTime, kRainbowKey);
            break;
        }
        GameConfig::getInstance()->changeBoosterTotal(static_cast<BoosterType>(type), -1);
    } else {
        boosterRunning = false;  // nothing to strike: the board must not stay locked
    }
    showBoosterMask(-1);
    setActNumfromData();
}
