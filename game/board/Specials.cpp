// Specials: the special kinds, the activation queue and the patterns of stripes and area bombs,
// gathering a match into a new special piece, and settling a matched selection.
#include <algorithm>
#include <cstdlib>

#include "engine/scene/Action.h"
#include "engine/scene/ActionMath.h"
#include "engine/scene/StepSequence.h"
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kSimpleActionKey = "SimpleAction";
// Higher than kNewSpecialZ, so pieces still gathering draw above a special piece that has just
// been made.
constexpr int kConvergeZ = 40;
constexpr int kNewSpecialZ = 35;
constexpr float kConvergeTime = 0.25f;
// levelFeatures entries of mice.
constexpr std::size_t kMouseGoal = 4;
constexpr std::size_t kMouseMarkers = 7;


/// Whether a piece may fire: resting or held by an effect.
bool canFire(const GameCoin* piece) {
    return piece->getState() == tile::state::kResting || piece->getState() == tile::state::kConverging;
}

/// A matched piece's move to the centre of its match, as one action: it moves to `centre` in
/// kConvergeTime and then reports to the match record (setActMoveDone). The steps, times and
/// values are those of
///   Sequence(MoveTo(kConvergeTime, centre), CallFunc(report))
/// computed the same way, made as one object because every match moves each piece it gathers.
class ConvergeMove final : public pe::StepSequence<ConvergeMove, 2> {
public:
    struct Report {
        GameScene* game;
        GameCoin* piece;
        int newCode, isCentre, record;
    };

    // The action is returned autoreleased, so it must be run or retained before the pool drains.
    // The end point and report are stored by value, which lets clone rebuild an equal action from
    // them.
    static ConvergeMove* create(const pe::Vec2& centre, const Report& report) {
        auto* move = new ConvergeMove();
        move->initWithSteps(kTimes);
        move->end_ = centre;
        move->report_ = report;
        move->autorelease();
        return move;
    }

    ConvergeMove* clone() const override { return create(end_, report_); }

private:
    friend class pe::StepSequence<ConvergeMove, 2>;
    static constexpr std::size_t kMove = 0;  // then the report
    // The report step has zero length, so it follows as soon as the 0.25 s move is over.
    static constexpr pe::StepTimes<kSteps> kTimes{{kConvergeTime, 0.f}};

    const pe::StepTimes<kSteps>& stepTimes() const { return kTimes; }

    void startStep(std::size_t step) {
        // As a MoveTo: from where the piece is when the move starts.
        if (step != kMove) return;
        // The start is read here and not in create, because the piece may have moved between the
        // two. From (100, 40) to (160, 40) the delta is (60, 0).
        start_ = previous_ = target_->getPosition();
        delta_ = end_ - start_;
    }

    void applyStep(std::size_t step, float u) {
        if (step == kMove) pe::moveStep(*target_, start_, previous_, delta_, u);
        else report_.game->setActMoveDone(report_.piece, report_.newCode, report_.isCentre, report_.record);
    }

    pe::Vec2 end_, start_, previous_, delta_;
    Report report_{};
};

}  // namespace

bool GameScene::isAtactionArry(int cell) const {
    return std::find(actQueue.begin(), actQueue.end(), cell) != actQueue.end();
}

// Queues the cell in actCell and, through recursion, the special pieces its pattern would set off.
// The float is unused. The recursion ends because a cell enters actQueue before its pattern is
// walked and reach skips cells already queued.
void GameScene::ActionSingleFunc(float) {
    // Copied first, since reach overwrites actCell for the nested calls while this call still
    // needs its own cell.
    const int cell = actCell;
    actQueue.push_back(cell);
    const int cells = boardWidth * boardHeight;
    // Tested after the push, so a cell off the board does get queued; SimpleAction drops it when
    // its turn comes.
    if (cell < 0 || cell >= cells) return;

    // Special pieces the pattern will reach are queued ahead of time, depth first, in the
    // pattern's order (queueing changes no piece, so the pattern is walked as it goes).
    auto reach = [this](int other) {
        if (!tile::isSpecial(getCoinById(other)->getType()) || isAtactionArry(other)) return;
        actCell = other;
        ActionSingleFunc(0.f);
    };
    const int row = cell / boardWidth, column = cell % boardWidth;
    switch (getStateforAct(getCoinById(cell))) {
    case 2:
        // On a board 9 wide, cell 22 is row 2, column 4, so a row stripe there walks cells 18 to
        // 26.
        for (int c = 0; c < boardWidth; ++c) reach(row * boardWidth + c);
        break;
    case 3:
        // For the same cell 22 the column stripe walks 4, 13, 22 and so on, in steps of
        // boardWidth.
        for (int r = 0; r < boardHeight; ++r) reach(r * boardWidth + column);
        break;
    case 4:
        // Clamping keeps the 3 by 3 block on the board: at corner cell 0 of a board 9 wide it
        // shrinks to cells 0, 1, 9 and 10.
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, boardHeight - 1); ++r)
            for (int c = std::max(column - 1, 0); c <= std::min(column + 1, boardWidth - 1); ++c)
                reach(r * boardWidth + c);
        break;
    default:
        break;
    }
}

// Fires the front entry at once and leaves any remaining ones to a 0.1 s timer. Stripes and area
// bombs call back in here through multiActDrop while entries remain, so a chain of them can run
// down inside the first SimpleAction call.
void GameScene::procActWork() {
    effectRunning = true;
    SimpleAction(0.f);
    if (!actQueue.empty()) {
        schedule([this](float dt) { SimpleAction(dt); }, 0.1f, kSimpleActionKey);
    } else {
        effectRunning = false;
        noMoveYet = false;
    }
}

// Fires at most one entry per call. Entries that can no longer fire are dropped in the same call,
// so they cost no timer tick.
void GameScene::SimpleAction(float) {
    // After the last entry has been used up, the next tick lands here, and the timer removes
    // itself and releases the flags.
    if (actQueue.empty()) {
        effectRunning = false;
        unschedule(kSimpleActionKey);
        noMoveYet = false;
        boosterRunning = false;
        return;
    }
    const int cells = boardWidth * boardHeight;
    while (!actQueue.empty()) {
        const int cell = actQueue.front();
        // Removed before it fires, because the action can queue more cells and re-enter this
        // method, which must not meet the same entry again.
        actQueue.erase(actQueue.begin());
        const bool onBoard = cell >= 0 && cell < cells;
        if (!onBoard || !canFire(getCoinById(cell))) {
            // The piece has gone (cleared, selected or moving): the entry is dropped.
            if (actQueue.empty()) {
                effectRunning = false;
                unschedule(kSimpleActionKey);
                boosterRunning = false;
                return;
            }
            continue;
        }
        const int code = getCoinById(cell)->getType();
        if (tile::isRowStripe(code)) {
            action_1301(cell);
        } else if (tile::isColumnStripe(code)) {
            action_1311(cell);
        } else if (tile::isAreaBomb(code)) {
            action_1321(cell);
        } else if (tile::isButterfly(code) || code == tile::kWaitingButterfly) {
            // The call below passes no cell, so the butterfly's cell is left in butterflyCell,
            // with -1 for no partner.
            butterflyCell = cell;
            butterflyPartner = -1;
            action_1331(0.1f, -1);
        }
        // Any other code (a colour bomb) only uses the entry up.
        return;
    }
}

void GameScene::multiActDrop(float) {
    if (!actQueue.empty()) procActWork();
}

// Tells whether a gathered match is going to put its new special piece on this cell. The centre is
// read third from the end, as in createActDone, so the number of entries before it does not
// matter.
bool GameScene::isCreationCentre(int cell) const {
    // Taking the smaller size means that once createActDone has emptied actCounters no cell counts
    // as a centre, even if old records remain.
    const std::size_t records = std::min(actCounters.size(), actRecords.size());
    for (std::size_t n = 0; n < records; ++n) {
        const std::vector<int>& record = actRecords[n];
        if (record.size() >= 3 && record[record.size() - 3] == cell) return true;
    }
    return false;
}

// Handles one cell of a firing pattern: it is skipped, queued as a further special piece, or
// passed to DelTargetWork. own1 and own2 are the cells of the pieces that are firing; a single
// piece passes its own cell twice.
void GameScene::sweepCell(int cell, int own1, int own2, int distance, bool centreFirst) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    // Comes before the state check because an empty cell fails canFire and would return without
    // reaching toTarget.
    if (piece->getState() == tile::state::kEmpty && !whiteStoneList.empty()) toTarget(cell, 101);
    if (!canFire(piece) || piece->getType() == tile::kHole) return;

    const bool own = cell == own1 || cell == own2;
    auto queuesSpecial = [&] {
        const int code = piece->getType();
        // Without the own test the firing piece, itself special, would queue itself again instead
        // of being cleared. A colour bomb is not queued either, and the later check leaves it
        // standing.
        if (!tile::isSpecial(code) || code == tile::kColourBomb || own) return false;
        actCell = cell;
        ActionSingleFunc(0.f);
        return true;
    };
    // The order matters only for a special piece standing on a creation centre: with centreFirst
    // it is left alone, otherwise it is queued.
    if (centreFirst) {
        if (isCreationCentre(cell)) return;
        if (queuesSpecial()) return;
    } else {
        if (queuesSpecial()) return;
        if (isCreationCentre(cell)) return;
    }
    if (piece->getType() == tile::kColourBomb || piece->getType() == tile::kFixedBlock) return;
    DelTargetWork(cell, whiteStoneList.empty() ? -1 : 0, distance);
}

void GameScene::action_1301(int cell) {
    effectRunning = true;
    GameCoin* piece = getCoinById(cell);
    AddSpineEff(piece, 1);
    AddSpineEff(piece, 31);
    const int row = cell / boardWidth, column = cell % boardWidth;
    // The distance grows outward from the stripe: fired in column 4, it is 4 for column 0 and 3
    // for column 7.
    for (int c = 0; c < boardWidth; ++c) sweepCell(row * boardWidth + c, cell, cell, std::abs(c - column), true);
    // The swept pieces are settled before the next entry fires, so the next pattern starts with
    // this selection already dealt with.
    clearSelectCoinAct();
    if (!actQueue.empty()) multiActDrop(0.f);
    else effectRunning = false;
}

void GameScene::action_1311(int cell) {
    effectRunning = true;
    GameCoin* piece = getCoinById(cell);
    AddSpineEff(piece, 2);
    AddSpineEff(piece, 32);
    const int column = cell % boardWidth;
    // Unlike the row stripe, every cell gets distance 0.
    for (int r = 0; r < boardHeight; ++r) sweepCell(r * boardWidth + column, cell, cell, 0, true);
    clearSelectCoinAct();
    if (!actQueue.empty()) multiActDrop(0.f);
    else effectRunning = false;
}

void GameScene::action_1321(int cell) {
    effectRunning = true;
    AddSpineEff(getCoinById(cell), 4);
    if (feel) feel->areaBomb();
    const int row = cell / boardWidth, column = cell % boardWidth;
    // The distance carries through the sweep: set in the bomb's column and row, kept elsewhere.
    int distance = 0;
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, boardHeight - 1); ++r) {
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, boardWidth - 1); ++c) {
            // For a bomb at row 3, column 4, the sweep gives 0, 1, 1 in row 2, then 1, 0, 1 in row
            // 3 and 1, 1, 1 in row 4. The corners match neither test and keep the value of the
            // cell before them.
            if (c == column) distance = std::abs(r - row);
            else if (r == row) distance = std::abs(c - column);
            sweepCell(r * boardWidth + c, cell, cell, distance, true);
        }
    }
    SoundManager::playEffectSound(SoundManager::Bomb1);
    clearSelectCoinAct();
    if (!actQueue.empty()) multiActDrop(0.f);
    else effectRunning = false;
}

void GameScene::resetSelectMask() {
    if (selectTilesShown == 0) return;  // all hidden already
    for (SelectHighlight* tile : selectTileList)
        if (tile->isVisible()) tile->setVisible(false);
}

void GameScene::addSelectCoins(int cell) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    // A piece enters selectList once, but selectCount rises on each call, so adding the same cell
    // twice already reaches the threshold of two used when the selection is settled.
    if (piece->getState() != tile::state::kSelected) {
        piece->setState(tile::state::kSelected);
        selectList.pushBack(piece);
    }
    ++selectCount;
}

// Ends the sweep of a fired piece. A selectCount below two clears nothing: the pieces go back to
// state 0 and stay visible.
void GameScene::clearSelectCoinAct() {
    const bool clears = selectCount >= 2;
    for (GameCoin* piece : selectList) {
        piece->setState(clears ? 1 : 0);
        if (clears) piece->setVisible(false);
    }
    resetSelectMask();
    resetGameInfo();
}

// Settles a matched selection. Fewer than two selections only put the pieces back to rest;
// otherwise each piece loses its chain, is queued to fire, gives up its mouse or is deleted, and
// the queue starts once all are settled.
void GameScene::clearSelectCoin() {
    if (selectCount < 2) {
        for (GameCoin* piece : selectList) piece->setState(tile::state::kResting);
    } else {
        SoundManager::playEffectSound(SoundManager::Collision);
        const bool onWhiteStone = checkWhiteBotStone();
        // Must be read before the loop, which removes the mice this test looks for.
        const bool allMice = isThereAllBubbleSelet();
        // The size test covers both entries, as index 7 is the higher of the two.
        const bool miceInLevel = levelFeatures.size() > kMouseMarkers &&
                                 (levelFeatures[kMouseGoal] == 1 || levelFeatures[kMouseMarkers] == 1);
        // A copy is walked, so calls in the loop that touch selectList cannot disturb the
        // iteration.
        const pe::RefVector<GameCoin> selection = selectList;
        for (GameCoin* piece : selection) {
            const int cell = piece->getIndex();
            const int code = piece->getType();
            if (tile::isChained(code)) {
                // A chained piece in a run loses its chain instead of being cleared.
                AddSpineEff(piece, 18);
                setNewCoin(piece, code - tile::kChainOffset);
                piece->setState(tile::state::kResting);
                continue;
            }
            if (tile::isButterfly(code)) {
                butterflyCell = cell;
                butterflyPartner = -1;
            } else if (getStateforAct(piece) == 1) {
                AddSpineEff(piece, 0);
            }
            if (code != tile::kGreenDevil) {
                hitNeighbours(piece);
                isThereNeiCheckCoin_botsnow(piece);
            }
            if (tile::isSpecial(code)) {
                // A matched special piece stays until it fires.
                AddSpineEff(piece, 24);
                // Needed for firing: the piece is still marked selected, and SimpleAction would
                // drop its entry because canFire rejects that state.
                piece->setState(tile::state::kResting);
                actCell = cell;
                ActionSingleFunc(0.f);
                if (onWhiteStone && tile::isButterfly(code)) toTarget(cell, 102);
                continue;
            }
            // In a level with mice, the first match on a carrying piece takes the mouse and leaves
            // the piece in place, unless the whole selection carried mice, when the pieces get
            // state 1.
            if (!hasMouse(piece) || !miceInLevel) {
                DelCoin(cell, allMice ? 300 : 0);
                toTarget(cell, onWhiteStone ? 0 : -1);
            } else {
                piece->removeAllChildrenWithCleanup(true);
                AddSpineEff(piece, 30);
                workBubbleTartoTar(cell);
                piece->setState(allMice ? 1 : 0);
            }
        }
    }
    resetSelectMask();
    resetGameInfo();
    if (!actQueue.empty()) procActWork();
}

// Sends one piece of a match to the centre. The centre piece moves itself; for the others an
// effect piece with the same code flies while the board piece is hidden. Either way setActMoveDone
// gets one report per on-board cell.
void GameScene::addSelectCoinsAct(int cell, const pe::Vec2& centrePos, GameCoin* centrePiece, int newCode,
                                  int isCentre, int recordNumber) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    // The chain comes off first, so that the flyer below copies the unchained code.
    if (tile::isChained(piece->getType())) setNewCoin(piece, piece->getType() - tile::kChainOffset);
    const bool miceInLevel = levelFeatures.size() > kMouseMarkers &&
                             (levelFeatures[kMouseGoal] == 1 || levelFeatures[kMouseMarkers] == 1);
    if (miceInLevel && hasMouse(piece)) {
        piece->removeChildByTag(tile::kMouse);
        AddSpineEff(piece, 30);
        workBubbleTartoTar(cell);
        piece->setState(tile::state::kConverging);
    }
    if (piece->getState() != tile::state::kSelected) {
        piece->setState(tile::state::kConverging);
        if (!isCentre && !hasMouse(piece)) piece->setVisible(false);
    }
    ++selectCount;

    if (isCentre) {
        GameCoin* centre = centrePiece ? centrePiece : piece;
        // A move still running would compete with the new one for the position.
        centre->stopAllActions();
        centre->setLocalZOrder(kConvergeZ);
        centre->runAction(ConvergeMove::create(centrePos, {this, centre, newCode, 1, recordNumber}));
        return;
    }
    GameCoin* flyer = getNewEffCoin();
    if (!flyer) {
        // With no effect piece free the report is made at once; otherwise the record's counter
        // would keep waiting for a move that never runs.
        setActMoveDone(nullptr, newCode, 0, recordNumber);
        return;
    }
    flyer->stopAllActions();
    flyer->removeAllChildrenWithCleanup(true);
    setNewCoin(flyer, piece->getType());
    flyer->setPosition(piece->getPosition());
    flyer->setIndex(cell);
    flyer->setVisible(true);
    flyer->setLocalZOrder(kConvergeZ);
    // Busy while it converges, so that no other effect takes it from the pool and stops the move
    // whose end the record waits for.
    flyer->setState(tile::state::kMoving);
    flyer->runAction(ConvergeMove::create(centrePos, {this, flyer, newCode, 0, recordNumber}));
}

void GameScene::setActMoveDone(GameCoin* piece, int, int isCentre, int recordNumber) {
    if (piece) {
        piece->setState(tile::state::kResting);  // the centre rests again; an effect piece returns to the pool
        if (!isCentre) piece->setVisible(false);
    }
    // Record numbers count from 1 here, so number 1 lowers actCounters[0] and 0 is ignored. The
    // test for a value above zero keeps extra reports from pushing a counter negative and leaves
    // -1 entries untouched.
    const int n = recordNumber - 1;
    if (n >= 0 && n < static_cast<int>(actCounters.size()) && actCounters[static_cast<std::size_t>(n)] > 0)
        --actCounters[static_cast<std::size_t>(n)];
}

// Turns the centre of a gathered match into its new special piece. The index counts from 0 here,
// unlike in setActMoveDone. A record ends in centre, white stone value and code: with six entries
// the centre is at index 3.
void GameScene::createActDone(int record) {
    if (record < 0 || record >= static_cast<int>(actRecords.size())) return;
    std::vector<int>& entry = actRecords[static_cast<std::size_t>(record)];
    if (entry.size() < 4) return;
    const int centre = entry[entry.size() - 3];
    const int whiteStone = entry[entry.size() - 2];
    const int code = entry.back();
    if (centre < 0 || centre >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(centre);

    // A value above 1 only hides the old piece; lower values delete it through DelSingleCoin, and
    // exactly 1 also runs procWhiteBot before the new code is set.
    if (whiteStone > 1) {
        piece->setVisible(false);
    } else {
        DelSingleCoin(centre);
        piece->setVisible(true);
    }
    piece->setState(tile::state::kResting);
    piece->setLocalZOrder(kNewSpecialZ);
    entry.back() = -1;
    if (whiteStone == 1) procWhiteBot(centre);
    setNewCoin(piece, code);
    piece->setVisible(true);

    if (tile::isRowStripe(code)) {
        SoundManager::playEffectSound(SoundManager::BombArrow);
        AddSpineEff(piece, 27);
        AddMark(piece, 50);
        // While the bonus runs, the new piece fires directly instead of waiting in actQueue.
        if (bonusRunning) action_1301(centre);
    } else if (tile::isColumnStripe(code)) {
        SoundManager::playEffectSound(SoundManager::MatchArrow);
        AddSpineEff(piece, 27);
        AddMark(piece, 50);
        if (bonusRunning) action_1311(centre);
    } else if (tile::isAreaBomb(code)) {
        SoundManager::playEffectSound(SoundManager::MatchBomb);
        AddSpineEff(piece, 26);
        AddMark(piece, 100);
        if (bonusRunning) action_1321(centre);
    } else if (code == tile::kColourBomb) {
        SoundManager::playEffectSound(SoundManager::MatchCircle);
        AddSpineEff(piece, 27);
        AddMark(piece, 200);
    } else if (tile::isButterfly(code)) {
        SoundManager::playEffectSound(SoundManager::MatchButterfly);
        AddSpineEff(piece, 27);
        AddMark(piece, 50);
    }

    effectFlying = false;
    resetSelectMask();
    resetGameInfo();
    // One counter other than -1 keeps the whole list, because the record numbers held by running
    // moves are indexes into it.
    if (std::all_of(actCounters.begin(), actCounters.end(), [](int counter) { return counter == -1; }))
        actCounters.clear();
}
