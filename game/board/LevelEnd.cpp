// Level end: the move and score counters, the success, out-of-moves and pause dialogs, and the
// ways out of a level: home to the map, the next level, a replay, or on with more moves.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/level/LevelManager.h"
#include "game/screens/GameSceneSettingsDialog.h"
#include "game/screens/LayoutParts.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/LevelRewards.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"

namespace {

constexpr int kDialogZ = 40;
constexpr float kLevelFadeSeconds = 1.0f;
constexpr int kLastLevel = LevelManager::kLastLevel;
/// Moves left at which the five-moves notice plays.
constexpr int kMovesNotice = 5;
/// Moves given by a continue when none are left.
constexpr int kContinueMoves = 5;
/// Rest needed before the end check when no goal piece was in the air at the run-out.
constexpr float kEndCheckDelay = 0.1f;

/// The leading decimal number of `text`, 0 when there is none.
int leadingNumber(const std::string& text) {
    // The counters hold plain digits, read every frame: those are summed up here directly.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (const char c : text) value = value * 10 + (c - '0');
        return value;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

/// The number of the level being played.
int levelNumberOf(const GameScene& scene) {
    if (scene.level) return scene.level->number;
    const LevelManager* levels = LevelManager::getInstance();
    return levels->currentLevel ? levels->currentLevel->number : 0;
}

/// Makes level n current and replaces the running scene with its game scene after a fade.
/// False (logged) when the level cannot be shown; nothing has changed on screen then.
bool replaceWithLevel(int n) {
    if (!LevelManager::getInstance()->setCurrentLevel(n)) {
        pe::logAt(pe::LogLevel::Warning, "level %d cannot be loaded; back to the level map", n);
        return false;
    }
    pe::Scene* scene = GameScene::createScene();
    if (!scene) return false;
    pe::Director::getInstance().replaceScene(pe::TransitionFade::create(kLevelFadeSeconds, scene));
    return true;
}

/// The five-moves-left notice over the board.
constexpr int kMovesNoticeEffect = 101;

/// Starts the level again; when it cannot be read any more the player goes back to the map.
void replay(GameScene& scene) {
    if (!replaceWithLevel(levelNumberOf(scene))) scene.work_home();
}

}  // namespace

int GameScene::getMoveCNT() const { return moveLabel ? leadingNumber(moveLabel->getString()) : 0; }

int GameScene::getScoreCNT() const {
    if (!scoreLabel) return 0;
    if (scorePending && scoreLabel->getString() == pendingScoreBase) return pendingScore;
    return leadingNumber(scoreLabel->getString());
}

void GameScene::increaseScoreCNT(int points) {
    if (!scoreLabel) return;
    scoreLabel->setString(screens::decimal(getScoreCNT() + points));
    scorePending = false;
}

namespace {

/// The pending score starts again from what the score label shows (the first award since the
/// label was last written): out of line, so that the awards after it take a short path.
[[gnu::cold]] void restartPendingScore(int& pending, std::string& base, const std::string& shown) {
    pending = leadingNumber(shown);
    base = shown;
}

}  // namespace

int GameScene::addScoreLater(int points) {
    if (!scoreLabel) return 0;
    const std::string& shown = scoreLabel->getString();
    // Pending points still count while the label shows what it showed when they were added.
    if (!scorePending || shown != pendingScoreBase) restartPendingScore(pendingScore, pendingScoreBase, shown);
    pendingScore += points;
    scorePending = true;
    return pendingScore;
}

void GameScene::flushScoreLabel() {
    if (!scorePending) return;
    scorePending = false;
    if (scoreLabel && scoreLabel->getString() == pendingScoreBase) scoreLabel->setString(screens::decimal(pendingScore));
}

void GameScene::visit(pe::Renderer& renderer, const pe::RenderState& parentState) {
    flushScoreLabel();
    pro::ScaledLayer::visit(renderer, shakenState(parentState));
}

void GameScene::decreaseMoveCNT() {
    const int moves = getMoveCNT();
    if (moves == -1) {
        movesExhausted = true;
        return;
    }
    if (moves != 0) {
        if (moveLabel) moveLabel->setString(screens::decimal(moves - 1));
    } else {
        movesExhausted = true;
    }
    if (!bonusStarting && getMoveCNT() == kMovesNotice) AddSpineEff(moveNoticeCoin.get(), kMovesNoticeEffect);
}

void GameScene::callComplteUI(float) {
    const int n = levelNumberOf(*this);
    const int score = getScoreCNT();
    const int stars = level_rewards::starsForScore(score);
    GameConfig* profile = GameConfig::getInstance();
    const int coins = level_rewards::coinReward(stars, profile->getLevelStar(n));

    LevelSuccessDialog* dialog = LevelSuccessDialog::createWithLevel(n, score, stars, coins);
    if (dialog) {
        dialog->closeCallback = [this, dialog] {
            if (dialog->closedByKey) work_home();
        };
        dialog->show(this, kDialogZ);
        screens::onClick(dialog->homeButton, [this, dialog] {
            dialog->close(nullptr);
            work_home();
        });
        screens::onClick(dialog->replayButton, [this, dialog] {
            dialog->close(nullptr);
            replay(*this);
        });
        screens::onClick(dialog->nextButton, [this, dialog] {
            dialog->close(nullptr);
            work_next();
        });
    } else {
        // Without its dialog the win still counts: pay the coins and return to the map.
        pe::logAt(pe::LogLevel::Error, "level %d won, but the success dialog cannot be shown; back to the map", n);
        if (coins != 0) profile->changeGold(coins);
    }
    profile->onLevelPass(n, score, stars);
    HostBridge::sendUMEvent(n, HostBridge::kLevelWon);
    if (!dialog) work_home();
}

void GameScene::showOutOfMovesDialog() {
    if (OutOfMovesDialog::_instance && OutOfMovesDialog::_instance->getParent() == this) return;  // already up
    const int n = levelNumberOf(*this);
    OutOfMovesDialog* dialog = OutOfMovesDialog::create();
    if (!dialog) {
        pe::logAt(pe::LogLevel::Error, "level %d lost, but the out-of-moves dialog cannot be shown; back to the map", n);
        work_home();
        HostBridge::sendUMEvent(n, HostBridge::kLevelLost);
        return;
    }
    dialog->continueChosen = false;
    dialog->replayChosen = false;
    if (noMovePossible) {
        // More moves could not be played on this board: only replay and leave are offered.
        constexpr const char* kLayout = "ui/FailBuy.csb";
        for (const char* name : {"failBuy_but", "video_but"})
            if (auto* button = screens::findPart<pe::Button>(dialog, name, kLayout)) {
                button->setEnabled(false);
                button->setVisible(false);
            }
        for (const char* name : {"movesBubble", "plus5"})
            if (pe::Node* part = screens::findPart(dialog, name, kLayout)) part->setVisible(false);
        screens::setText(screens::findPart(dialog, "offer", kLayout), "No swap can make a run on this board.");
    }
    dialog->show(this, kDialogZ);
    dialog->closeCallback = [this, dialog, n] {
        if (dialog->continueChosen) {
            work_more();
        } else if (dialog->replayChosen) {
            replay(*this);
        } else {
            work_home();
            HostBridge::sendUMEvent(n, HostBridge::kLevelLost);
        }
    };
}

void GameScene::showPauseDialog() {
    GameSceneSettingsDialog* dialog = GameSceneSettingsDialog::create();
    if (!dialog) return;  // logged by the layout loader; play goes on
    screens::onClick(dialog->homeButton, [this, dialog] {
        work_home();
        dialog->close(nullptr);
    });
    screens::onClick(dialog->replayButton, [this, dialog] {
        dialog->close(nullptr);
        replay(*this);
    });
    screens::onClick(dialog->resumeButton, [dialog] { dialog->close(nullptr); });
    dialog->show(this, kDialogZ);
}

void GameScene::work_home() {
    if (LevelMapScene::_instance) LevelMapScene::_instance->updateCoin();
    pe::Director& director = pe::Director::getInstance();
    if (director.getSceneCount() > 1) {
        director.popScene();
    } else {
        // Opened without the map below it (a level started straight from the logo): the map
        // takes its place.
        director.replaceScene(LevelMapScene::createScene());
    }
}

void GameScene::work_next() {
    const int n = levelNumberOf(*this);
    const int next = n >= kLastLevel ? kLastLevel : n + 1;
    if (!replaceWithLevel(next)) work_home();
}

void GameScene::work_more() {
    if (getMoveCNT() == 0 && moveLabel) moveLabel->setString(screens::decimal(kContinueMoves));
    outOfMovesShown = false;
    movesExhausted = false;
    // The next run-out waits at rest again and looks again for goal pieces still in the air.
    zeroMovesTime = 0.f;
    endCheckDelay = kEndCheckDelay;
    levelEnding = false;
    escapeHappened = false;
    // A monkey that reached the top of its column is taken off the board.
    for (const int cell : columnTopCell) {
        if (cell < 0 || cell >= int(coinList.size())) continue;
        GameCoin* coin = coinList[std::size_t(cell)];
        if (!coin || coin->state != tile::state::kResting || !tile::isMonkey(coin->type)) continue;
        coin->setState(tile::state::kEmpty);
        coin->setVisible(false);
    }
}

void GameScene::onKeyReleased(pe::KeyCode key, pe::Event*) {
    if (key != pe::KeyCode::Back) return;
    if (boosterMask) {
        showBoosterMask(-1);
        return;
    }
    if (boosterRunning || inputLocked || levelEnding) return;
    showPauseDialog();
}
