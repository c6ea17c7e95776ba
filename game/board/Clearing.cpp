// Clearing: what happens to a cell when its piece is cleared — the removal effect, the hit on
// blockers, the goal credit with its flight to the goal counter, and the passage to empty.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/Action.h"
#include "engine/scene/FrameTime.h"
#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr int kFlightZ = 40;
constexpr int kWhiteStoneZ = 1;
// toTarget markers.
constexpr int kCreditOnly = -1;
// Both paint markers may lay a white stone under the cell. This one then goes on to the normal
// credit, while kPaintOnly returns straight after painting.
constexpr int kPaintThenCredit = 0;
// Hands the cell to toTarget_Grease right after the removal effect, so neither the cakes nor the
// piece's own kind are looked at.
constexpr int kGreaseCredit = 10;
constexpr int kPaintOnly = 101;
// Runs like kCreditOnly until a cake under the cell takes the hit, then stops, so the piece on top
// gets no credit of its own kind. With no cake hit, the two markers give the same result.
constexpr int kCreditUpToCake = 102;

/// A blocker piece a hit takes away: its cell empties, it counts for the goals, and it becomes a
/// plain piece for the refill to dress.
void clearBlocker(GameScene& game, int cell) {
    GameCoin* piece = game.getCoinById(cell);
    piece->setState(tile::state::kEmpty);
    piece->setVisible(false);
    // The credit has to come before setType: toTarget picks the effect and the goal from the
    // piece's type, which would already be plain one line later.
    game.toTarget(cell, kCreditOnly);
    piece->setType(tile::kFirstPlain);
}

/// A green devil taken away: it leaves the devils' cells too.
void clearGreenDevil(GameScene& game, int cell) {
    game.devilCells.erase(std::remove(game.devilCells.begin(), game.devilCells.end(), cell), game.devilCells.end());
    clearBlocker(game, cell);
}

using pe::clamp01;
using pe::nonNegative;

/// The flight of a piece to its goal counter, as one action: over t seconds the piece fades in
/// (0.35 t), waits (0.1 t) and shrinks to 1.15 (0.55 t) while it follows `curve` for one second;
/// when both are over it lands. The steps, times and values are those of
///   Sequence(Spawn(Sequence(FadeIn, DelayTime, ScaleTo), BezierTo), CallFunc(land))
/// computed the same way, made as one object because a busy clear starts dozens of flights.
class GoalFlight final : public pe::ActionInterval {
public:
    // Keeps plain pointers to the scene and the piece without retaining them, so both must outlive
    // the flight. The result is autoreleased and has to be handed to runAction by the caller.
    static GoalFlight* create(float t, const pe::BezierConfig& curve, GameScene* game, GameCoin* piece, int goalIndex) {
        auto* flight = new GoalFlight();
        flight->t_ = t;
        // The three times are running end points, not lengths. For t = 2 the fade ends at 0.7 s,
        // the wait at 0.9 s and the shrink at 2.0 s.
        flight->fadeEnd_ = nonNegative(t * 0.35f);
        flight->delayEnd_ = flight->fadeEnd_ + nonNegative(t * 0.1f);
        flight->appearEnd_ = flight->delayEnd_ + nonNegative(t * 0.55f);
        // For t = 2 the whole lasts 2 s and the curve is over halfway through; for t = 0.6 it
        // lasts 1 s and the piece has finished shrinking before it arrives.
        flight->initWithDuration(std::max(flight->appearEnd_, 1.f));  // both parts' length
        flight->curve_ = curve;
        flight->game_ = game;
        flight->piece_ = piece;
        flight->goalIndex_ = goalIndex;
        flight->autorelease();
        return flight;
    }

    // Rebuilt from the creation values alone, so a copy of a running flight starts from the
    // beginning.
    GoalFlight* clone() const override { return create(t_, curve_, game_, piece_, goalIndex_); }

    // Only the flags are reset here. Position, opacity and scale are read later, by startParts and
    // appear, when the part that needs them begins.
    void startWithTarget(pe::Node* target) override {
        ActionInterval::startWithTarget(target);
        started_ = false;
        landed_ = false;
    }

    // The flight is finished by its landing, not by elapsed time, so it cannot end by itself
    // before the goal is credited. Stopping the piece's actions from outside ends it without a
    // credit.
    bool isDone() const override { return !firstTick_ && landed_; }

    void update(float t) override {
        // A tick after the landing must do nothing, or the goal's count would drop a second time
        // for the same piece.
        if (landed_) return;
        const float now = t * duration_;
        if (!started_) {
            startParts();
            started_ = true;
        }
        if (pe::timeReached(now, duration_) || t >= 1.f) {
            // Brings both parts to their exact end values first, however large the last time step
            // was.
            updateParts(1.f);
            // Set before the callback, so that an update reached from inside it cannot land the
            // flight again.
            landed_ = true;
            // tarcoinMoveDone stops all the piece's actions, this one included, so no member is
            // touched after the call.
            game_->tarcoinMoveDone(piece_, goalIndex_);  // may stop this action
            return;
        }
        updateParts(clamp01(now / duration_));
    }

private:
    static constexpr float kCurveSeconds = 1.f;
    static constexpr float kEndScale = 1.15f;

    void startParts() {
        appearDone_ = curveDone_ = false;
        appearStep_ = 0;
        appearStepStarted_ = false;
        curveStart_ = curvePrevious_ = target_->getPosition();
        // The curve is kept as offsets from where the piece stands at the first tick; fly adds
        // them to curveStart_, which can then shift without recomputing the points.
        curveDelta_ = {curve_.controlPoint_1 - curveStart_, curve_.controlPoint_2 - curveStart_,
                       curve_.endPosition - curveStart_};
    }

    /// Both parts at progress t of the whole: a part as long as the whole follows t, a shorter
    /// one runs on its own clock and ends once its time is reached.
    void updateParts(float t) {
        const float now = t * duration_;
        const auto part = [&](float length, bool& done, auto apply) {
            if (done) return;
            // A part that lasts as long as the whole takes t unchanged, which avoids rounding from
            // multiplying and dividing by the same duration.
            if (length > 0.f && length >= duration_) {
                apply(t);
            } else if (pe::timeReached(now, length) || t >= 1.f) {
                // A shorter part gets its end value exactly once and is then left alone. With t_ =
                // 2 the piece reaches the goal after 1 s and only shrinks there during the second
                // one.
                apply(1.f);
                done = true;
            } else {
                apply(clamp01(now / length));
            }
        };
        part(appearEnd_, appearDone_, [this](float u) { appear(u); });
        part(kCurveSeconds, curveDone_, [this](float u) { fly(u); });
    }

    /// The fade, the wait and the shrink, one after the other, at progress u of the three.
    void appear(float u) {
        const float now = u * appearEnd_;
        const float ends[] = {fadeEnd_, delayEnd_, appearEnd_};
        // The loop lets one long tick pass several steps: each step gets its end value before the
        // next reads its start. With u = 1 all three finish in a single call.
        while (appearStep_ < 3) {
            if (!appearStepStarted_) {
                // Start values are taken when a step begins, so the fade and the shrink continue
                // from whatever the piece shows then; flyTarEffCoin leaves it at opacity 0 and
                // scale 1.7.
                if (appearStep_ == 0) fadeFrom_ = target_->getOpacity();
                if (appearStep_ == 2) scaleFrom_ = pe::Vec2(target_->getScaleX(), target_->getScaleY());
                appearStepStarted_ = true;
            }
            const float end = ends[appearStep_];
            if (pe::timeReached(now, end) || u >= 1.f) {
                appearStepAt(1.f);
                ++appearStep_;
                appearStepStarted_ = false;
                continue;
            }
            const float begin = appearStep_ == 0 ? 0.f : ends[appearStep_ - 1];
            const float length = end - begin;
            // Progress within the current step alone. For t_ = 2 at 1.45 s, (1.45 - 0.9) / 1.1
            // gives 0.5, so a piece starting at scale 1.7 is at 1.425. A step of no length counts
            // as complete, which avoids dividing by zero.
            appearStepAt(length > 0.f ? clamp01((now - begin) / length) : 1.f);
            break;
        }
    }

    void appearStepAt(float v) {
        // Step 1 is the wait and writes nothing.
        if (appearStep_ == 0) {
            const float value = static_cast<float>(fadeFrom_) + (255.f - static_cast<float>(fadeFrom_)) * v;
            target_->setOpacity(static_cast<std::uint8_t>(std::clamp(value, 0.f, 255.f)));
        } else if (appearStep_ == 2) {
            target_->setScale(scaleFrom_.x + (kEndScale - scaleFrom_.x) * v, scaleFrom_.y + (kEndScale - scaleFrom_.y) * v);
        }
    }

    /// The point at u of the curve; a move of the piece by someone else carries the curve along.
    void fly(float u) {
        // Cubic Bezier for one coordinate. The term of the start point is missing because all
        // points are relative to it and it is therefore zero.
        const auto bezier = [u](float b, float c, float d) {
            const float w = 1.f - u;
            return 3.f * u * w * w * b + 3.f * u * u * w * c + u * u * u * d;
        };
        const pe::Vec2 offset(bezier(curveDelta_.controlPoint_1.x, curveDelta_.controlPoint_2.x, curveDelta_.endPosition.x),
                              bezier(curveDelta_.controlPoint_1.y, curveDelta_.controlPoint_2.y, curveDelta_.endPosition.y));
        // curvePrevious_ is the position this action wrote last, so any difference was made by
        // other code. If that moved the piece by (10, 0), the rest of the curve, end point
        // included, shifts by (10, 0).
        curveStart_ += target_->getPosition() - curvePrevious_;
        const pe::Vec2 position = curveStart_ + offset;
        target_->setPosition(position);
        curvePrevious_ = position;
    }

    float t_ = 0.f;
    float fadeEnd_ = 0.f, delayEnd_ = 0.f, appearEnd_ = 0.f;
    pe::BezierConfig curve_;  // absolute points
    GameScene* game_ = nullptr;
    GameCoin* piece_ = nullptr;
    int goalIndex_ = -1;

    bool started_ = false, landed_ = false;
    bool appearDone_ = false, curveDone_ = false;
    int appearStep_ = 0;
    bool appearStepStarted_ = false;
    std::uint8_t fadeFrom_ = 0;
    pe::Vec2 scaleFrom_;
    pe::Vec2 curveStart_, curvePrevious_;
    pe::BezierConfig curveDelta_;  // relative to the start
};

}  // namespace

// The mouse is a child node of the piece, found by tag. A null piece counts as having none.
bool GameScene::hasMouse(const GameCoin* piece) { return piece && piece->getChildByTag(tile::kMouse) != nullptr; }

// Empties a cell without hitting blockers or crediting goals; DelTargetWork does both before it
// calls this. Cells off the board are ignored, and a piece that cannot be cleared keeps its state
// and its running actions.
void GameScene::DelCoin(int cell, int marker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    const int code = piece->getType();
    // Set before the test for clearable pieces, so a green devil is noted even if the method then
    // returns without emptying the cell.
    if (code == tile::kGreenDevil) greenDevilDone = true;
    const int kind = getStateforAct(piece);
    const bool clearable =
        (kind >= 1 && kind <= 5) || code == tile::kStrawberry || code == tile::kCat || tile::isMonkey(code);
    if (!clearable) return;

    piece->stopAllActions();
    if (code == tile::kStrawberry) AddSpineEff(piece, 35);
    if (hasMouse(piece)) {
        piece->removeAllChildrenWithCleanup(true);
        if (piece->getState() == tile::state::kConverging) piece->setState(tile::state::kResting);
        // Marker 300 takes the piece together with its mouse; with any other marker the mouse
        // absorbs the hit. The mark passed on is 10 * marker + 10, so marker 0 gives 10.
        if (marker != 300) {
            // Only the mouse goes: the piece stays on the board.
            AddMark(piece, 10 * marker + 10);
            return;
        }
    }
    piece->setState(tile::state::kEmpty);
    piece->setVisible(false);
    const pe::Vec2 at = getCoinPos(cell);
    // Stopping the actions may have left the piece part way through a move, so it goes back to its
    // cell's own position, where the clearing feedback plays too.
    piece->setPosition(at);
    if (feel) feel->pieceCleared(code, at);
    AddMark(piece, 10 * marker + 10);
}

// One hit on one cell. The checks run from the outermost cover inwards and each blocker branch
// returns, so a hit removes a single layer. Only a piece with no such layer reaches the ordinary
// clear, where specials fire instead of just vanishing.
void GameScene::DelSingleCoin(int cell) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    boosterRunning = false;
    GameCoin* piece = getCoinById(cell);
    // A piece that survives the hit must not stay converging. After a branch that emptied the cell
    // this changes nothing.
    auto release = [piece] {
        if (piece->getState() == tile::state::kConverging) piece->setState(tile::state::kResting);
    };

    // Blockers on and in the cell take the hit first.
    if (const int glass = isCheckinGlass(cell); glass >= 0) {
        lowerGlass(glassList[static_cast<std::size_t>(glass)], true);
        release();
        return;
    }
    if (const int grease = isThereGrease(cell); grease >= 0) {
        hitGrease(grease, piece);
        release();
        return;
    }
    const int code = piece->getType();
    if (code == tile::kGreenDevil) {
        clearGreenDevil(*this, cell);
        return;
    }
    if (code == tile::kOpenRoaster) {
        clearBlocker(*this, cell);
        return;
    }
    if (code == tile::kClosedRoaster) {
        setNewCoin(piece, tile::kOpenRoaster);
        piece->setTag(1);
        release();
        return;
    }
    if (tile::isGlassBaby(code)) {
        AddSpineEff(piece, 20);
        if (code == tile::kWeakestGlassBaby) {
            clearBlocker(*this, cell);
        } else {
            // Glass babies lose one code per hit until the weakest is cleared, so their codes must
            // stay consecutive, with the weakest lowest.
            setNewCoin(piece, code - 1);
            release();
        }
        return;
    }
    if (tile::isChained(code)) {
        AddSpineEff(piece, 18);
        // A chained piece's code is its free code plus kChainOffset, so subtracting the offset
        // breaks the chain and leaves the piece on the board.
        setNewCoin(piece, code - tile::kChainOffset);
        release();
        return;
    }
    if (tile::isCream(code)) {
        // Cream reacts to a hit only through its mouse. Without one it stays as it is and is
        // merely released.
        if (hasMouse(piece)) {
            piece->removeAllChildrenWithCleanup(true);
            AddSpineEff(piece, 30);
            piece->setState(tile::state::kResting);
            WorkCreamComp(piece);
        }
        release();
        return;
    }
    if (tile::isStrongStrawberry(code)) {
        setNewCoin(piece, code - 1);
        piece->setState(tile::state::kResting);
        // Called after the strawberry was stepped down, so the credit follows the new, weaker
        // code.
        toTarget(cell, kCreditOnly);
        AddSpineEff(piece, 35);
        return;
    }

    // The ordinary clear.
    const int kind = getStateforAct(piece);
    if (kind == 1) {
        // While an effect is running, a clear does not spread its hit to the neighbours; the snow
        // check on the next line runs either way.
        if (!effectRunning) hitNeighbours(piece);
        isThereNeiCheckCoin_botsnow(piece);
    }
    if (kind >= 2 && kind <= 5) {
        // A special piece that is hit fires; its own activation clears its cell.
        AddSpineEff(piece, 24);
        // ActionSingleFunc receives only a time, so the cell to fire is left in actCell before the
        // call.
        actCell = cell;
        ActionSingleFunc(0.f);
        if (!actQueue.empty()) {
            effectRunning = true;
            procActWork();
        }
        piece->setVisible(false);
        AddSpineEff(piece, 0);
        if (!whiteStoneList.empty() && (effectRunning || hammerStrike)) {
            toTarget(cell, kPaintThenCredit);
            // The hammer flag is used up by the hit that paints, so it does not carry over to the
            // next one.
            hammerStrike = false;
        }
        return;
    }
    if (whiteStoneList.empty()) {
        if (hasMouse(piece)) workBubbleTartoTar(cell);
        else toTarget(cell, kCreditOnly);
    } else if (effectRunning || hammerStrike) {
        toTarget(cell, kPaintThenCredit);
        hammerStrike = false;
    } else if (piece->getState() == tile::state::kConverging && piece->isVisible()) {
        toTarget(cell, kPaintThenCredit);
    }
    // A mouse shields its piece: the mouse goes, the piece stays visible and resting, and clearing
    // it takes another hit.
    if (!hasMouse(piece)) {
        piece->setVisible(false);
        piece->setState(tile::state::kEmpty);
        AddSpineEff(piece, 0);
    } else {
        piece->removeAllChildrenWithCleanup(true);
        AddSpineEff(piece, 30);
    }
    release();
}

// The hit dealt by effects, such as a swap of two colour bombs. It peels layers in the same way as
// DelSingleCoin, but special pieces do not fire and the neighbours are not hit. creditMarker goes
// to toTarget, clearMarker to DelCoin.
void GameScene::DelTargetWork(int cell, int creditMarker, int clearMarker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    boosterRunning = false;
    GameCoin* piece = getCoinById(cell);

    if (const int glass = isCheckinGlass(cell); glass >= 0) {
        lowerGlass(glassList[static_cast<std::size_t>(glass)], false);  // no effect for an effect hit
        return;
    }
    if (const int grease = isThereGrease(cell); grease >= 0) {
        hitGrease(grease, piece);
        return;
    }
    const int code = piece->getType();
    if (code == tile::kGreenDevil) {
        clearGreenDevil(*this, cell);
        return;
    }
    if (code == tile::kClosedRoaster) {
        setNewCoin(piece, tile::kOpenRoaster);
        piece->setTag(1);
        return;
    }
    if (code == tile::kOpenRoaster) {
        clearBlocker(*this, cell);
        return;
    }
    if (tile::isGlassBaby(code)) {
        if (code == tile::kWeakestGlassBaby) clearBlocker(*this, cell);
        else setNewCoin(piece, code - 1);
        return;
    }
    if (tile::isChained(code)) {
        AddSpineEff(piece, 18);
        setNewCoin(piece, code - tile::kChainOffset);
        return;
    }
    if (tile::isCream(code)) {
        if (hasMouse(piece)) {
            piece->removeAllChildrenWithCleanup(true);
            AddSpineEff(piece, 30);
            piece->setState(tile::state::kResting);
        }
        return;
    }
    if (tile::isStrongStrawberry(code)) {
        AddSpineEff(piece, 35);
        setNewCoin(piece, code - 1);
        piece->setState(tile::state::kResting);
        toTarget(cell, kCreditOnly);
        return;
    }

    if (getStateforAct(piece) == 1) isThereNeiCheckCoin_botsnow(piece);
    if (hasMouse(piece)) {
        AddSpineEff(piece, 30);
        workBubbleTartoTar(cell);
    } else {
        AddSpineEff(piece, 0);
        // The credit precedes DelCoin because the flyer starts from the piece's current position,
        // which DelCoin resets to the cell.
        toTarget(cell, creditMarker);
    }
    // Also called for a piece with a mouse: DelCoin then takes the mouse and keeps the piece,
    // unless clearMarker is 300.
    DelCoin(cell, clearMarker);
}

// Plays at most one effect per cell. Snow wins over the piece in the cell, and grease is looked at
// only if the piece has no effect of its own. The choice depends on the current type, so callers
// must not change that first.
void GameScene::workDeletingCoinEff(int cell) {
    for (GameCoin* snow : snowList) {
        if (snow->getIndex() == cell) {
            AddSpineEff(snow, 22);
            return;
        }
    }
    GameCoin* piece = getCoinById(cell);
    const int code = piece->getType();
    if (code == tile::kCat) return AddSpineEff(piece, 17);
    if (tile::isChained(code)) return AddSpineEff(piece, 18);
    if (code == tile::kGreenDevil) return AddSpineEff(piece, 19);
    if (code == tile::kOpenRoaster) return AddSpineEff(piece, 21);
    if (const int grease = isThereGrease(cell); grease >= 0)
        AddSpineEff(piece, greaseList[static_cast<std::size_t>(grease)]->getType() == tile::kWeakGrease ? 29 : 28);
}

// Credits one hit in a fixed order: removal effect, painting, goals of other kinds, cakes under
// the cell, then the piece's own kind. One call can start several flights. No count changes here;
// each drops when its flyer lands in tarcoinMoveDone.
void GameScene::toTarget(int cell, int marker) {
    if (cell < 0 || cell >= boardWidth * boardHeight) return;
    GameCoin* piece = getCoinById(cell);
    workDeletingCoinEff(cell);
    if (marker == kGreaseCredit) {
        toTarget_Grease(cell);
        return;
    }
    isThereCheckCoin_IceCake(cell);

    // Painting: a white stone under the cell while its goal is open.
    if (marker == kPaintThenCredit || marker == kPaintOnly) {
        for (std::size_t k = 0; k < goalNodes.size(); ++k) {
            TargetNode* goal = goalNodes[k];
            if (goal->kind != tile::kWhiteStone) continue;
            // A cell gets at most one white stone, and none once the goal is complete.
            if (goal->count > 0 && !isThereWhiteStone(cell)) {
                GameCoin* stone = createGameCoin(getCoinPos(cell), tile::kWhiteStone, tile::state::kResting, cell);
                stone->setLocalZOrder(kWhiteStoneZ);
                whiteStoneList.pushBack(stone);
                // The new stone stays on the cell while a separate effect piece makes the flight.
                if (GameCoin* flyer = getNewEffCoin()) {
                    setNewCoin(flyer, tile::kWhiteStone);
                    flyer->setPosition(piece->getPosition());
                    flyTarEffCoin(flyer, goal, static_cast<int>(k));
                }
            }
            break;
        }
        if (marker == kPaintOnly) return;
    }

    const int code = piece->getType();
    const int kind = getStateforAct(piece);
    const bool creditsOtherKind = code == tile::kOpenRoaster || tile::isMonkey(code) ||
                                  code == tile::kWeakestGlassBaby || code == tile::kWeakGrease || code == tile::kCat ||
                                  (kind >= 2 && kind <= 4);
    // This comes on top of the credit by own kind further down, not instead of it.
    if (creditsOtherKind) callDifferentTar(piece);

    // Cakes under the cell go down one level for each credited clear.
    if (!tile::isStrawberry(code)) {
        const int cakeGoal = cakeList.empty() ? -1 : getTarIndex(tile::kCake);  // open cake goal or -1
        if (cakeGoal >= 0 && ((kind >= 1 && kind <= 6) || code == tile::kWaitingButterfly)) {
            // The loop runs over a copy because eraseObject shortens cakeList on the way.
            const pe::RefVector<GameCoin> cakes = cakeList;
            for (GameCoin* cake : cakes) {
                if (cake->getIndex() != cell) continue;
                AddSpineEff(cake, 16);
                // At the last level the cake itself flies off and leaves the list, so later hits
                // no longer find it. At higher levels it stays, one level weaker, and an effect
                // piece flies for it: the strongest cake takes three hits, each with its own
                // flight.
                if (cake->getType() == tile::kCake) {
                    cakeList.eraseObject(cake);
                    workBotCoin_cake(cake, cakeGoal);
                } else {
                    setNewCoin(cake, cake->getType() == tile::kStrongestCake ? tile::kMiddleCake : tile::kCake);
                    if (GameCoin* flyer = getNewEffCoin()) {
                        setNewCoin(flyer, tile::kCake);
                        flyer->setPosition(cake->getPosition());
                        workBotCoin_cake(flyer, cakeGoal);
                    }
                }
                if (marker == kCreditUpToCake) return;
            }
        }
        if (code == tile::kGreenDevil) greenDevilDone = true;
    }

    // The credit by the piece's own kind.
    if (tile::isStrongStrawberry(code)) {
        // Strong strawberries have their own credit path and skip the goal search below.
        call11431145Tar(piece);
        return;
    }
    const int colour = remarkType(code);
    int goalIndex = -1;
    for (std::size_t k = 0; k < goalNodes.size(); ++k) {
        if (goalNodes[k]->kind == colour) {
            goalIndex = static_cast<int>(k);
            break;
        }
    }
    if (goalIndex < 0) return;
    TargetNode* goal = goalNodes[static_cast<std::size_t>(goalIndex)];
    if (goal->count <= 0) return;  // a complete goal takes no more credit

    // Cream is emptied only here, after an open goal for it was found; otherwise it stays on the
    // board.
    if (tile::isCream(code)) {
        piece->setVisible(false);
        piece->setState(tile::state::kEmpty);
        if (hasMouse(piece)) {
            piece->removeChildByTag(tile::kMouse);
            AddSpineEff(piece, 30);
        }
    }
    GameCoin* flyer = getNewEffCoin();
    // When no effect piece is free, this credit is dropped.
    if (!flyer) return;
    int flightCode = code;
    if (goal->kind == tile::kGreenDevil) greenDevilDone = true;
    else if (tile::isPlain(goal->kind)) flightCode = colour;
    else if (goal->kind == tile::kStrawberry) flightCode = tile::kStrawberryEffect;
    setNewCoin(flyer, flightCode);
    flyer->setPosition(piece->getPosition());
    flyTarEffCoin(flyer, goal, goalIndex);
}

void GameScene::flyTarEffCoin(GameCoin* piece, TargetNode* goalNode, int goalIndex) {
    if (!piece || !goalNode) return;
    const pe::Vec2 p0 = piece->getPosition();
    const pe::Vec2 goal = goalNode->convertToWorldSpace(goalNode->getPosition());
    // Travel at 750 units per second sets the fade and shrink time only; the curve always takes
    // one second. A distance of 1500 gives t = 2, a distance of 300 gives t = 0.4.
    const float t = std::hypot(p0.x - goal.x, p0.y - goal.y) / 750.f;

    // The moving state marks the piece as busy: resolveColourBomb skips such pieces when it bursts
    // the spent beams.
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    piece->setLocalZOrder(kFlightZ);
    piece->flyingToGoal = true;
    // These are the start values GoalFlight reads at its first tick: it fades in from 0 and
    // shrinks from 1.7 to 1.15.
    piece->setScale(1.7f);
    piece->setOpacity(0);
    piece->setVisible(true);

    // The curve first dips towards the lower middle of the screen.
    const float half = float(winWidth) / 2.f;
    // The control point is drawn halfway to the centre line and then further by 0.2 of the height.
    // With a width of 720 and a start at (600, 500), cx is 600 - 60 - 100 = 440, at height 300.
    const float cx = p0.x > half ? p0.x - (float(winWidth) - p0.x) * 0.5f - 0.2f * p0.y
                                 : p0.x + (half - p0.x) * 0.5f + 0.2f * p0.y;
    const pe::BezierConfig curve{p0, pe::Vec2(cx, 0.6f * p0.y), goal};
    piece->runAction(GoalFlight::create(t, curve, this, piece, goalIndex));
    goalFlightActive = true;
}

// The landing: the effect piece is hidden and set to resting, then its goal is credited. A null
// piece skips the first part and an index out of range the second, but completion is checked in
// both cases.
void GameScene::tarcoinMoveDone(GameCoin* piece, int goalIndex) {
    if (piece) {
        piece->stopAllActions();
        piece->setVisible(false);
        piece->setState(tile::state::kResting);
        piece->flyingToGoal = false;
    }
    if (goalIndex >= 0 && goalIndex < static_cast<int>(goalNodes.size())) {
        TargetNode* goal = goalNodes[static_cast<std::size_t>(goalIndex)];
        // Several flyers can be on their way to the same goal. If two start while the count is 1,
        // it ends at -1, which is why a complete goal is tested as zero or less.
        --goal->count;
        goal->updateState();
        if (feel) feel->goalReached(goal);
    }
    // With no goals at all this is true as well, so an empty list counts as complete.
    if (std::none_of(goalNodes.begin(), goalNodes.end(), [](const TargetNode* goal) { return goal->count > 0; }))
        goalsComplete = true;
    goalFlightActive = false;
}
