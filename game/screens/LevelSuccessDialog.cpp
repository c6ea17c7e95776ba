/*
 * Builds the dialog for a won level from its layout in a single pass. The numbers are filled in
 * and the coins go to the profile, then each star gets its timeline and the three buttons are
 * looked up for the game scene to wire. The last level swaps the way on for a closing title and
 * line. Levels above 4 also ask for a delayed full-screen advertisement, timed by the number of
 * stars.
 */
#include "game/screens/LevelSuccessDialog.h"

#include "engine/base/Random.h"
#include "engine/content/Timeline.h"
#include "engine/scene/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {

constexpr const char* kLayout = "ui/CompleteUI.csb";
constexpr float kStarTimeSpeed = 5.5f;
/// Levels up to this one get their full-screen advertisement from the frame loop instead.
constexpr int kLastLevelWithoutDialogAd = 4;
/// The closing line: between the coins and the buttons, in the caption colour.
constexpr float kClosingY = 440.f;
constexpr float kClosingFontSize = 28.f;
const pe::Color4B kClosingColour(110, 58, 22, 255);

}  // namespace

LevelSuccessDialog* LevelSuccessDialog::createWithLevel(int level, int score, int stars, int coins) {
    auto* dialog = new LevelSuccessDialog();
    if (!dialog->initWithLevel(level, score, stars, coins)) {
        // Not autoreleased yet, so the failed dialog still belongs to this function.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LevelSuccessDialog::initWithLevel(int level, int score, int stars, int coins) {
    pe::Node* root = screens::loadDialogLayout(*this, true, kLayout);
    if (!root) return false;

    screens::setText(screens::findPart(root, "levelNum", kLayout), screens::decimal(level));
    screens::setText(screens::findPart(root, "scoreNum", kLayout), screens::decimal(score));
    screens::setText(screens::findPart(root, "goldNum", kLayout), screens::decimal(coins));
    // Paid during init, not when a button is pressed: leaving the dialog by any route keeps the
    // coins, and a second init of the same win would pay them again.
    if (coins != 0) GameConfig::getInstance()->changeGold(coins);

    for (int k = 1; k <= 3; ++k) prepareStar(root, k, stars);

    homeButton = screens::findPart<pe::Button>(root, "complete_exit", kLayout);
    replayButton = screens::findPart<pe::Button>(root, "replay", kLayout);
    nextButton = screens::findPart<pe::Button>(root, "upLevel", kLayout);
    // Must follow the lookup of nextButton, which closeTheSet hides through that pointer.
    if (level >= LevelManager::kLastLevel) closeTheSet(root);

    if (level > kLastLevelWithoutDialogAd) {
        // The wait grows with the stars so that the last one has started first: with three stars
        // it is at least 0.5 + 0.9 = 1.4 s, while star 3 starts at 0.9 s.
        const float delay = 0.5f + 0.3f * pe::random01() + kStarInterval * float(stars);
        AdsControl::delayFullAds(delay, 0);
    }
    return true;
}

void LevelSuccessDialog::prepareStar(pe::Node* root, int k, int stars) {
    pe::Node* star = screens::findPart(root, "star" + std::to_string(k), kLayout);
    if (!star) return;
    pe::RefPtr<pe::Timeline> timeline(screens::attachedTimeline(star));
    if (!timeline) {
        // Without its animation the star can still show whether it was won.
        star->setVisible(k <= stars);
        return;
    }
    timeline->setTimeSpeed(kStarTimeSpeed);
    // Clears whatever the star is already running before its timeline is attached again; the
    // RefPtr keeps the timeline alive meanwhile.
    star->stopAllActions();
    star->runAction(timeline.get());
    if (k > stars) {
        star->setVisible(false);
        return;
    }
    timeline->gotoFrameAndPause(0);  // unlit until its turn
    pe::Node* trigger = pe::Node::create();
    root->addChild(trigger);
    // The delay runs on a helper node, apart from the star's own actions. Star 1 starts after 0.3
    // s, star 2 after 0.6 s. The callback holds its own reference to the timeline.
    trigger->runAction(pe::Sequence::create(pe::DelayTime::create(kStarInterval * float(k)),
                                            pe::CallFunc::create([timeline] { timeline->gotoFrameAndPlay(0, false); })));
}

void LevelSuccessDialog::closeTheSet(pe::Node* root) {
    if (nextButton) {
        nextButton->setVisible(false);
        nextButton->setEnabled(false);
        // Code that wires the buttons has to test this pointer for null.
        nextButton = nullptr;
    }
    if (pe::Node* title = pe::findChildByName(root, "title")) screens::setText(title, kClosingTitle);
    pe::Text* text = pe::Text::create(kClosingText, pe::Text::kDefaultFont, kClosingFontSize);
    text->setTextColor(kClosingColour);
    text->setTextHorizontalAlignment(pe::TextHAlignment::Center);
    text->setName("closing");
    text->setPosition(pe::Vec2(360.f, kClosingY));
    root->addChild(text);
    closingMessage = text;
}
