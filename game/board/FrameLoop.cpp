// Frame loop: the per-frame procedure that looks at the board and the phase flags and starts the
// next piece of work — clearing finished matches, settling, the move check, the blocker pass,
// the drop step and the end of the level — and the board queries it asks.
#include "engine/content/SkeletonNode.h"
#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/level/Level.h"
#include "game/screens/ShufflingAlert.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"

namespace {

constexpr float kSettleDelay = 0.15f;
constexpr float kMoveCheckInterval = 0.2f;
constexpr float kHintIdle = 5.0f;
constexpr float kZeroMovesWait = 0.2f;
constexpr float kZeroMovesDone = 100.f;  // marks that the wait after the last move is over
constexpr float kFlightEndDelay = 1.4f;
constexpr int kLevelCompleteZ = 200;
constexpr int kShuffleAlertZ = 40;
constexpr int kLastAdLevel = 4;

// levelFeatures entries read by the blocker pass.
enum Feature : std::size_t {
    ClosedRoaster = 2,
    MouseGoal = 4,
    MonkeyGoal = 5,
    Belts = 6,
    MouseMarkers = 7,
};

}  // namespace

void GameScene::update(float dt) {
    // The label shows the points of the actions and timers since the last frame procedure,
    // and at its end those of this one.
    flushScoreLabel();
    struct FlushAtEnd {
        GameScene& scene;
        ~FlushAtEnd() { scene.flushScoreLabel(); }
    } flushAtEnd{*this};
    if (boardWidth <= 0 || boardHeight <= 0 || coinList.size() != std::size_t(boardWidth * boardHeight)) return;
    revealEnteringPieces();
    finishMatchRecords();
    bool waiting = false;
    runSettleCheck(dt, waiting);
    if (!runMoveCheck(dt, waiting)) return;
    if (!runBlockerPass(waiting)) return;
    runDropStep();
    runEndCheck(dt);
}

void GameScene::revealEnteringPieces() {
    if (!isThereMovingCoin()) return;
    // New pieces start hidden above the board and appear as they pass into the top cell.
    for (GameCoin* piece : coinList) {
        if (piece->getState() != tile::state::kMoving || piece->isVisible() || isClearedBeltRider(piece)) continue;
        const auto column = static_cast<std::size_t>(piece->getIndex() % boardWidth);
        if (column >= columnTopCell.size() || columnTopCell[column] < 0) continue;
        const float top = getCoinPos(columnTopCell[column]).y;
        const float y = piece->getPositionY();
        if (y > top && y < top + float(cellSize - 10)) piece->setVisible(true);
    }
}

void GameScene::finishMatchRecords() {
    // createActDone may empty actCounters, so the bounds are read again every time.
    for (std::size_t n = 0; n < actCounters.size() && n < actRecords.size(); ++n) {
        if (actCounters[n] != 0) continue;
        std::vector<int>& record = actRecords[n];
        if (record.size() < 4) continue;
        const std::size_t matched = record.size() - 3;
        if (record[matched - 1] == -1) {
            if (record.back() != -1) {
                actCounters[n] = -1;
                createActDone(static_cast<int>(n));
            }
            continue;
        }
        const int whiteStone = record[record.size() - 2];
        for (std::size_t k = 0; k < matched; ++k) {
            const int cell = record[k];
            if (cell < 0) continue;
            DelSingleCoin(cell);
            if (whiteStone == 1 || whiteStone == 706) procWhiteBot(cell);
            // DelSingleCoin may fire special pieces whose sweeps never touch the records, so the
            // reference stays valid; still, look the record up again.
            actRecords[n][k] = -1;
        }
    }
}

void GameScene::runSettleCheck(float dt, bool& waiting) {
    // The flags before the board: a step that returns before asking leaves 'waiting' to the
    // next one, which asks the same board.
    if (!actCounters.empty() || effectRunning) return;
    waiting = waiting || isThereMovingCoin() || isThereEmptyCoin();
    if (waiting) return;
    // A bonus wave that fired nothing leaves nothing to refill, so no flag would bring the next
    // wave: the board at rest is reason enough to look again, and then the bonus is over.
    const bool bonusStalled = !boardRefilled && !blockerStepActive && !reshuffleDone && bonusMode &&
                              goalsComplete && !bonusStarting && !bonusRunning && !bonusFinished && !bonusFlight &&
                              !effectFlying && bonusCells.empty() && !isThereFly();
    if (!boardRefilled && !blockerStepActive && !reshuffleDone && !bonusStalled) return;
    if (settleTime <= kSettleDelay) {
        settleTime += dt;
        return;
    }
    if (!cascadeCheckRunning) checkDelCoinAll_2(0.1f);
    if (cascadeMatchCount != 0) {
        settleTime = 0.f;  // the flags stay: the check comes back once the cascade has settled
        return;
    }
    if (bonusStalled) {
        bonusFinished = true;
        bonusStarting = bonusRunning = levelEnding = false;
        settleTime = 0.f;
        return;
    }
    if (reshuffleDone) reshuffleDone = false;
    else blockerPassDone = false;  // opens the next blocker pass
    boardRefilled = false;
    blockerStepActive = false;
    if (!bonusFinished && goalsComplete && !bonusRunning && bonusMode) startSecondBonusPhase();
    settleTime = 0.f;
}

bool GameScene::runMoveCheck(float dt, bool& waiting) {
    if (shuffling && reshuffleMustStop()) {
        cancelReshuffle();
        waiting = false;  // the reshuffle's pieces have stopped: asked again
    }
    // A blocker step that changed the board (a monkey placed beside its colour) may have made a
    // run: the settle check due after it comes first, so that no swap starts while its cascade
    // takes pieces.
    if (!actCounters.empty() || effectRunning || boardRefilled || blockerStepActive || completionShown ||
        outOfMovesShown || bonusRunning || goalsComplete || getMoveCNT() == 0)
        return true;
    waiting = waiting || isThereMovingCoin() || isThereEmptyCoin();
    if (waiting) return true;
    if (moveCheckTime > kMoveCheckInterval) {
        if (shuffling) {
            inputLocked = true;
            moveCheckTime = 0.f;
            return false;
        }
        if (workforHint(false)) {
            reshufflesInARow = 0;
            if (!boosterRunning) inputLocked = false;
        } else if (isPieceInTheAir()) {
            // A piece still flying may meet the goals and end the level: no reshuffle before it
            // has landed.
        } else if (reshuffleMustStop()) {
            // The level is ending (a mouse escaping to the out-of-moves dialog): a reshuffle
            // begun now would be called off at once, and calling it off stops the escape's
            // own actions with the shake, so the level would never end.
        } else if (reshufflesInARow >= kReshufflesBeforeRedraw && redrawPlans().empty()) {
            endWithoutPossibleMove();
        } else {
            ++reshufflesInARow;
            showShuffleAlert();
            shuffling = true;
            workforHintNewly();
        }
        moveCheckTime = 0.f;
    } else {
        moveCheckTime += dt;
    }
    if (hintIdleTime > kHintIdle) {
        hintIdleTime = 0.f;
        workforHint(true);
    } else {
        hintIdleTime += dt;
    }
    return true;
}

bool GameScene::runBlockerPass(bool& waiting) {
    if (!actCounters.empty() || effectRunning || boardRefilled || blockerPassDone || noMoveYet || goalsComplete)
        return true;
    waiting = waiting || isThereMovingCoin() || isThereEmptyCoin();
    if (waiting || isThereFly() || isColourBombPending()) return true;
    blockerPassDone = true;
    if (bonusMode) return false;
    auto feature = [this](Feature f) { return levelFeatures.size() > f && levelFeatures[f] == 1; };

    if (!greenDevilDone && blockerStepCount == 0) {
        procforGreenDevil();
        greenDevilDone = true;
    }
    if (feature(ClosedRoaster) && blockerStepCount == 0) resetState_OnOff();
    if (!greaseCells.empty() && blockerStepCount == 0 && greaseTouched == 0.f) procforGrease();

    // The animated steps alternate within a pass: the first that applies runs, the next one
    // only clears the counter and the flag.
    auto alternate = [this](auto&& step) {
        if (blockerStepCount == 0) {
            blockerStepActive = true;
            step();
            ++blockerStepCount;
        } else {
            blockerStepCount = 0;
            blockerStepActive = false;
        }
    };
    if (feature(Belts)) alternate([this] { workforVelt(); });
    if (feature(MouseGoal) && !escapeHappened) {
        alternate([this] {
            if (workforBubbleTarArry()) createBubbleTarArry();
            else escapeHappened = true;
        });
    }
    if (feature(MonkeyGoal) && !escapeHappened) {
        alternate([this] {
            if (workforMonkeyTarArry()) createMonkeyTarArry();
            else escapeHappened = true;
        });
    }
    if (feature(MouseMarkers)) alternate([this] { workforBubbleCreamTarArry(); });
    return true;
}

void GameScene::runDropStep() {
    if (dropColumn < 0 || dropColumn >= boardWidth) dropColumn = 0;
    const int column = dropColumn;
    dropColumn = (dropColumn + 1) % boardWidth;
    // Clears and effects in play hold the drop and the refill (the drop itself changes neither):
    // the column is searched only when nothing holds them.
    if (!actCounters.empty() || effectRunning || bonusRunning || bonusFlight || !bonusCells.empty()) return;
    if (isThereEmptyCoinOne(column)) {
        moveUpDeadCoin_black(0.f);
        checkDropforBlack();
        dropPending = true;
    }
    if (isThereAddNewCoin(column)) {
        addNewCoin_black(0.f);
        dropPending = false;
        boardRefilled = true;
    } else if (dropPending) {
        dropPending = false;
        boardRefilled = true;
    }
}

void GameScene::runEndCheck(float dt) {
    if (!actCounters.empty() || effectRunning || boardRefilled || isThereMovingCoin() || isThereEmptyCoin()) return;
    const int moves = getMoveCNT();
    if (moves == 0 && !goalsComplete && zeroMovesTime != kZeroMovesDone) {
        if (zeroMovesTime > kZeroMovesWait) {
            // A flight still in the air may complete the goals: wait for it to land.
            if (goalFlightActive) endCheckDelay = kFlightEndDelay;
            zeroMovesTime = kZeroMovesDone;
        } else {
            zeroMovesTime += dt;
        }
        return;
    }
    if (!(endCheckTime > endCheckDelay)) {
        endCheckTime += dt;
        return;
    }
    if (completionShown || outOfMovesShown) return;
    if (moves != 0 && !goalsComplete) {
        endCheckTime = 0.f;
        return;
    }
    inputLocked = true;
    if (goalsComplete && !bonusMode && moves >= 0) {
        if (bonusStarting) return;
        startFirstBonusPhase();
    }
    if (moves != 0) {
        endCheckTime = 0.f;
        return;
    }
    if (!goalsComplete) {
        if (!outOfMovesShown) {
            SoundManager::playEffectSound(SoundManager::LevelEnd);
            outOfMovesShown = true;
            showOutOfMovesDialog();
        }
        endCheckTime = 0.f;
        return;
    }
    if (completionShown || !bonusFinished || bonusRunning || isThereMovingCoin() || effectFlying) return;
    completionShown = true;
    SoundManager::playEffectSound(SoundManager::LevelOk);
    playLevelComplete();
    endCheckTime = 0.f;
}

void GameScene::startFirstBonusPhase() {
    SoundManager::playEffectSound(SoundManager::BonusFly);
    bonusMode = bonusStarting = bonusRunning = levelEnding = true;
    bonusCells.clear();
    flyNext = 0;
    bonusBombCount = 0;
    addRemainActID();
    remainPieceCells.clear();
    for (int cell = 0; cell < boardWidth * boardHeight; ++cell) {
        const GameCoin* piece = getCoinById(cell);
        const bool plain = tile::inRange(piece->getType(), tile::kLastNonPiece, tile::kLastPlain);
        if (plain && piece->getState() == tile::state::kResting) remainPieceCells.push_back(cell);
    }
    schedule([this](float t) { addingRemainMark(t); }, 0.1f, "addingRemainMark");
}

void GameScene::startSecondBonusPhase() {
    bonusCells.clear();
    flyNext = 0;
    colorBombMode = 0;
    bonusBombCount = 0;
    bonusRunning = levelEnding = true;
    addRemainActID();
    if (bonusCells.empty()) {
        bonusFinished = true;
        bonusStarting = bonusRunning = levelEnding = false;
        return;
    }
    refillBonusColors();
    schedule([this](float t) { runRemainMark(t); }, 0.2f, "runRemainMark");
}

void GameScene::playLevelComplete() {
    auto next = [this] {
        scheduleOnce([this](float t) { callComplteUI(t); }, 0.3f, "callComplteUI");
        if (level && level->number <= kLastAdLevel) AdsControl::delayFullAds(0, 0);
    };
    pe::SkeletonNode* rainbow =
        pe::SkeletonNode::createWithFile("anieff/rainbow/rainbow_1.json", "anieff/rainbow/rainbow_1.atlas", 1.f);
    if (!rainbow || !rainbow->setAnimation(1, "animation", false)) {
        // Without the animation the level still ends, after the time it would have waited.
        scheduleOnce([next](float) { next(); }, 0.1f, "levelCompleteShown");
        return;
    }
    rainbow->setPosition(360.f, 640.f);
    addChild(rainbow, kLevelCompleteZ);
    rainbow->setCompleteListener([rainbow, next](int, const std::string&) {
        rainbow->setCompleteListener(nullptr);
        rainbow->runAction(pe::Sequence::create(pe::DelayTime::create(0.1f), pe::CallFunc::create(next),
                                                pe::RemoveSelf::create()));
    });
}

void GameScene::showShuffleAlert() {
    // One notice at a time: a reshuffle that follows another before its notice has closed
    // keeps the one that is up.
    for (pe::Node* child : getChildren())
        if (dynamic_cast<ShufflingAlert*>(child)) return;
    ShufflingAlert* alert = ShufflingAlert::create();
    if (!alert) return;  // logged; the reshuffle runs without its notice
    alert->show(this, kShuffleAlertZ, nullptr, false, 1.0f);
}

// ---- board queries ------------------------------------------------------------------------------

bool GameScene::isThereMovingCoin() const {
    return pieceStates.count(tile::state::kMoving) + pieceStates.count(tile::state::kSelected) > 0;
}

bool GameScene::isThereUnpossibleMoving_black(int cell) const {
    if (!hasOverlays()) {
        // Only the pieces' codes can fix a cell.
        for (int j = cell; j >= 0; j -= boardWidth)
            if (isFixedCode(getCoinById(j)->getType())) return true;
        return false;
    }
    for (int j = cell; j >= 0; j -= boardWidth)
        if (isFixedCell(j)) return true;
    return false;
}

bool GameScene::isThereEmptyCoin() const {
    if (pieceStates.count(tile::state::kEmpty) == 0) return false;
    const int w = boardWidth;
    auto fillable = [this](int j) {
        return possibleMoving_black(j) && getCoinById(j)->getState() != tile::state::kEmpty;
    };
    for (int cell = 0; cell < w * boardHeight; ++cell) {
        if (getCoinById(cell)->getState() != tile::state::kEmpty) continue;
        const int row = cell / w, column = cell % w;
        const bool blocked = isThereUnpossibleMoving_black(cell);
        if (row == 0) {
            if (!blocked) return true;
            continue;
        }
        const int above = cell - w;
        if (!blocked && getCoinById(above)->getType() != 0) return true;
        if (fillable(above) || (column > 0 && fillable(above - 1)) || (column < w - 1 && fillable(above + 1)))
            return true;
    }
    return false;
}

bool GameScene::isPendingRecord(std::size_t record) const {
    return record < actCounters.size() && record < actRecords.size() && actCounters[record] != -1;
}

bool GameScene::isThereEmptyCoinOne(int column) const {
    const int w = boardWidth;
    if (column < 0 || column >= w) return false;
    // No record is pending without its counter (the drop step asks only then): none is read.
    const std::size_t records = actCounters.empty() ? 0 : actRecords.size();
    auto inPendingRecord = [this, records](int cell) {
        for (std::size_t n = 0; n < records; ++n) {
            if (!isPendingRecord(n)) continue;
            const std::vector<int>& record = actRecords[n];
            for (std::size_t k = 0; k + 2 < record.size(); ++k)
                if (record[k] == cell) return true;
        }
        return false;
    };
    auto fillable = [this](int j) {
        return possibleMoving_black(j) && getCoinById(j)->getState() != tile::state::kEmpty;
    };
    if (pieceStates.count(tile::state::kEmpty) == 0) return false;  // what the walk below finds
    for (int row = boardHeight - 1; row >= 0; --row) {
        const int cell = row * w + column;
        if (inPendingRecord(cell)) return false;
        if (getCoinById(cell)->getState() != tile::state::kEmpty) continue;
        if (!isThereUnpossibleMoving_black(cell)) return true;
        if (row == 0) continue;
        const int above = cell - w;
        if (fillable(above) || (column > 0 && fillable(above - 1)) || (column < w - 1 && fillable(above + 1)))
            return true;
    }
    return false;
}

bool GameScene::isThereAddNewCoin(int column) const {
    if (column < 0 || column >= boardWidth) return false;
    for (int row = 0; row < boardHeight; ++row) {
        const GameCoin* piece = getCoinById(row * boardWidth + column);
        if (piece->getType() == tile::kHole) continue;
        const int state = piece->getState();
        if (state == tile::state::kEmpty) return true;
        if (state == tile::state::kResting) return false;
        // moving, selected or converging pieces are passed over
    }
    return false;
}

bool GameScene::isPieceInTheAir() const {
    // An effect piece flying to a goal counter is shown and moving until it lands; a piece taken
    // for other work on the way has stopped being a flight.
    for (const GameCoin* piece : effCoinList)
        if (piece->isVisible() && piece->getState() == tile::state::kMoving && piece->getNumberOfRunningActions() > 0)
            return true;
    return isThereFly();
}

bool GameScene::isWaitingForPlayer() const {
    return !inputLocked && !isThereMovingCoin() && !isThereEmptyCoin() && actCounters.empty() && !effectRunning &&
           !effectFlying && !boardRefilled && !goalFlightActive && !isThereFly() && !levelEnding;
}
