// Spreading: the once-per-turn steps of the blockers that act on their own — green devils and
// grease spread into a neighbouring piece, opened roasters close again, mice and monkeys climb one
// row toward the top, where their escape ends the moves — and the mouse goal credit.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr int kNewGreaseZ = 35;
constexpr int kClimberZ = 10;
constexpr int kMouseFlightZ = 35;
constexpr int kEscapeMarkZ = 40;
constexpr float kEscapeMarkGrow = 0.3f;
constexpr float kEscapeMarkHold = 0.7f;
constexpr float kEscapeWait = 1.0f;
constexpr float kEscapeRise = 0.3f;
constexpr int kMaxNewMice = 4;
constexpr int kMaxNewMonkeys = 2;
constexpr int kNewMonkeyColours = 5;  // the sixth colour (1906) is never placed

/// A piece a devil or grease may take, and a mouse or monkey may pass: plain or special.
bool plainOrSpecial(int code) { return tile::isPlain(code) || tile::isSpecial(code); }

}  // namespace

// Returns the adjacent cell, or -1 at the board's edge. The column test stops wrapping: on a board
// 9 wide, cell 9 is in column 0, and cell - 1 would be 8, the far end of the row above.
int GameScene::neighbourIn(int cell, Direction direction) const {
    const int w = boardWidth;
    const int row = cell / w, column = cell % w;
    switch (direction) {
        case Direction::Up: return row > 0 ? cell - w : -1;
        case Direction::Down: return row < boardHeight - 1 ? cell + w : -1;
        case Direction::Left: return column > 0 ? cell - 1 : -1;
        case Direction::Right: return column < w - 1 ? cell + 1 : -1;
    }
    return -1;
}

namespace {

/// One spreading step over `sources`: candidates drawn at random (rand() mod count), each with a
/// direction row drawn at random (rand() mod 4), until `attempt` succeeds on a neighbour.
template <class Attempt>
bool spreadOnce(const GameScene& game, std::vector<int> candidates, Attempt attempt) {
    // candidates is the function's own copy, so attempt can append to devilCells or greaseCells
    // and the erase below can shrink this one without either affecting the other.
    while (!candidates.empty()) {
        const std::size_t pick = static_cast<std::size_t>(std::rand()) % candidates.size();
        const int source = candidates[pick];
        // The drawn row only sets the order in which this source's neighbours are tried; the first
        // success ends the whole step, so one call takes one cell at most.
        const auto& directions = GameScene::kSpreadDirections[static_cast<std::size_t>(std::rand() % 4)];
        for (const GameScene::Direction direction : directions) {
            const int target = game.neighbourIn(source, direction);
            if (target >= 0 && attempt(source, target)) return true;
        }
        // A source whose directions all failed is dropped, which guarantees that the loop ends.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return false;
}

/// A spread lowers the goal counter directly; when that was the last open goal the level is won
/// as if a flight had landed (no flight comes to count it).
void lowerSpreadGoal(GameScene& game, TargetNode* goal) {
    // Callers check that the count is above zero, so it cannot go negative here. updateState then
    // refreshes the display, including the completed mark when the count reaches 0.
    --goal->count;
    goal->updateState();
    if (std::none_of(game.goalNodes.begin(), game.goalNodes.end(), [](const TargetNode* g) { return g->count > 0; }))
        game.goalsComplete = true;
}

}  // namespace

// ---- green devils -------------------------------------------------------------------------------

void GameScene::procforGreenDevil() {
    if (devilCells.empty()) return;
    const bool spread = spreadOnce(*this, devilCells, [this](int, int target) {
        return procforGreenDevil_1(getCoinById(target), target);
    });
    if (!spread) return;
    for (TargetNode* goal : goalNodes) {
        // Only the first goal of this kind is considered; the break ends the search even when it
        // is already complete.
        if (goal->kind != tile::kGreenDevil) continue;
        if (goal->count > 0) lowerSpreadGoal(*this, goal);
        break;
    }
}

bool GameScene::procforGreenDevil_1(GameCoin* coin, int cell) {
    // Refuses a missing or empty piece, a cell under grease or glass, and any code that is neither
    // plain nor special, so one devil cannot take another's cell.
    if (!coin || coin->getState() == tile::state::kEmpty || isThereGrease(cell) != -1 || isCheckinGlass(cell) != -1 ||
        !plainOrSpecial(coin->getType()))
        return false;
    setNewCoin(coin, tile::kGreenDevil);
    // Recorded so that the new devil can be a source in a later step; the running step draws from
    // its own copy and does not see it.
    devilCells.push_back(cell);
    return true;
}

// ---- grease -------------------------------------------------------------------------------------

void GameScene::procforGrease() {
    if (greaseCells.empty()) return;
    const bool spread = spreadOnce(*this, greaseCells, [this](int source, int target) {
        // The new grease takes its code from the source, so each kind spreads as itself. A source
        // cell without a grease entry makes the attempt fail and the next direction is tried.
        const int at = isThereGrease(source);
        if (at < 0) return false;
        const int code = greaseList[static_cast<std::size_t>(at)]->getType();
        return procforGrease_1(getCoinById(target), target, code);
    });
    if (!spread) return;
    for (TargetNode* goal : goalNodes) {
        if (goal->kind != tile::kStrongGrease && goal->kind != tile::kGreaseGoal) continue;
        if (goal->count >= 1) lowerSpreadGoal(*this, goal);
        break;
    }
}

bool GameScene::procforGrease_1(GameCoin* coin, int cell, int code) {
    if (!coin || isThereGrease(cell) != -1 || isCheckinGlass(cell) != -1 || coin->getState() == tile::state::kEmpty ||
        !plainOrSpecial(coin->getType()))
        return false;
    // Grease is a separate piece laid at the same position; the piece beneath keeps its code and
    // its place in coinList.
    GameCoin* grease = createGameCoin(coin->getPosition(), code, tile::state::kResting, cell);
    grease->setLocalZOrder(kNewGreaseZ);
    greaseList.pushBack(grease);
    // Both lists must grow together: spreadOnce draws its sources from greaseCells, while
    // procforGrease looks up their code in greaseList.
    greaseCells.push_back(cell);
    indexGrease();
    return true;
}

// ---- roasters -----------------------------------------------------------------------------------

void GameScene::resetState_OnOff() {
    for (GameCoin* coin : coinList) {
        if (coin->getType() != tile::kOpenRoaster || coin->getState() != tile::state::kResting) continue;
        // A roaster opened with tag 1 survives the first call, which sets the tag to 0, and closes
        // on the second. One whose tag is already 0 closes on the next call.
        if (coin->getTag() == 1) coin->setTag(0);  // opened this turn: stays open through the next
        else setNewCoin(coin, tile::kClosedRoaster);
    }
}

void GameScene::initState_OnOff() {
    for (GameCoin* coin : coinList)
        if (tile::isRoaster(coin->getType())) coin->setTag(0);
}

// ---- mice ---------------------------------------------------------------------------------------

void GameScene::addMouse(GameCoin* piece) {
    if (!piece || hasMouse(piece)) return;
    pe::Sprite* mouse = pe::Sprite::create(coinPicture(tile::kMouse));
    if (!mouse) mouse = pe::Sprite::create();  // missing picture (logged): the mouse still counts
    // Centred in the piece's own coordinates, whatever the cell size and the piece's scale.
    const pe::Size box = piece->getContentSize();
    mouse->setPosition(box.width / 2.f, box.height / 2.f);
    mouse->setVisible(true);
    mouse->setName("complete");
    // The tag identifies the sprite: addSelectCoinsAct removes the mouse by it.
    mouse->setTag(tile::kMouse);
    // As a child the mouse travels with its piece, so climbing is done by swapping pieces.
    piece->addChild(mouse);
}

bool GameScene::letsMousePass(int cell) const {
    const GameCoin* above = getCoinById(cell);
    const int code = above->getType();
    // Cream lets a mouse through but not a monkey, whose own test accepts plain and special pieces
    // only.
    return (plainOrSpecial(code) || tile::isCream(code)) && above->getState() == tile::state::kResting &&
           isCheckinGlass(cell) == -1 && isThereGrease(cell) == -1 && !hasMouse(above);
}

// Returns false when a mouse already stands in a top cell, and then nothing climbs. Since this is
// checked before the climb, a mouse arriving at the top now escapes at the next call at the
// earliest.
bool GameScene::workforBubbleTarArry() {
    for (const int top : columnTopCell) {
        if (top < 0) continue;
        GameCoin* piece = getCoinById(top);
        if (hasMouse(piece)) {
            callFailofBubbleTar(piece);
            return false;
        }
    }
    const int w = boardWidth;
    for (int column = 0; column < w; ++column) {
        if (isThereFlyCoinOne(column)) continue;
        // Top to bottom: a mouse that climbed is not met again, so it climbs one row per step.
        for (int row = 1; row < boardHeight; ++row) {
            const int cell = row * w + column;
            // Stacked mice can climb together: when the mouse in row 5 swaps into row 4, the
            // displaced piece lands in row 5 and can let the mouse from row 6 pass.
            if (hasMouse(getCoinById(cell)) && letsMousePass(cell - w)) transBubbleCoins(cell, cell - w, 0);
        }
    }
    return true;
}

void GameScene::createBubbleTarArry() {
    const int w = boardWidth;
    const int bottom = (boardHeight - 1) * w;
    auto qualifies = [this](int cell) {
        const GameCoin* piece = getCoinById(cell);
        return piece->getType() != tile::kHole && piece->getState() == tile::state::kResting &&
               tile::isPlain(piece->getType()) && !hasMouse(piece);
    };
    auto anyLeft = [&] {
        for (int column = 0; column < w; ++column)
            if (qualifies(bottom + column)) return true;
        return false;
    };
    // Gives 1 to 4 mice.
    const int wanted = std::rand() % kMaxNewMice + 1;
    // anyLeft is asked again on each pass, because random draws that keep missing would never end
    // once no bottom piece qualifies.
    for (int added = 0; added < wanted && anyLeft();) {
        const int cell = bottom + std::rand() % w;
        if (!qualifies(cell)) continue;
        addMouse(getCoinById(cell));
        ++added;
    }
}

void GameScene::callFailofBubbleTar(GameCoin* coin) {
    if (!coin) return;
    // Set before the animation starts, so the level counts as ending during the 1.3 s until the
    // dialog.
    levelEnding = true;
    const pe::Size box = coin->getContentSize();
    pe::Sprite* mark = pe::Sprite::create(coinPicture(tile::kEscapeMark));
    if (!mark) mark = pe::Sprite::create();  // missing picture (logged): the escape still runs
    mark->setTag(tile::kEscapeMark);
    mark->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    mark->setPosition(box.width / 2.f, box.height);
    mark->setScale(0.f);
    coin->addChild(mark, kEscapeMarkZ);
    // Growing for 0.3 s and holding for 0.7 s fills the 1.0 s wait of the piece, which then rises
    // one cell while shrinking for 0.3 s.
    mark->runAction(pe::Sequence::create(pe::ScaleTo::create(kEscapeMarkGrow, 1.f), pe::DelayTime::create(kEscapeMarkHold)));
    coin->runAction(pe::Sequence::create(
        pe::DelayTime::create(kEscapeWait),
        pe::Spawn::create(pe::MoveBy::create(kEscapeRise, pe::Vec2(0.f, float(cellSize))), pe::ScaleTo::create(kEscapeRise, 0.f)),
        pe::CallFunc::create([this, coin] { mouseMoveDone(coin); })));
}

void GameScene::mouseMoveDone(GameCoin* coin) {
    if (!coin) return;
    // Undoes the rise, so that the piece is back on its own cell before anything else is decided.
    coin->setPosition(getCoinPos(coin->getIndex()));
    // A piece that is already hidden opens no second dialog.
    if (!coin->isVisible()) return;
    // The escape shrank the piece to 0; the board scale is restored so that it can be shown again.
    coin->setScale(coinScale);
    coin->setVisible(false);
    coin->setState(tile::state::kEmpty);
    coin->removeAllChildrenWithCleanup(true);
    outOfMovesShown = true;
    showOutOfMovesDialog();
}

void GameScene::workforBubbleCreamTarArry() {
    const int w = boardWidth;
    // Starts at the second row, since the first has no row above. Unlike workforBubbleTarArry it
    // checks neither for escapes nor for columns with flying pieces.
    for (int cell = w; cell < w * boardHeight; ++cell)
        if (hasMouse(getCoinById(cell)) && letsMousePass(cell - w)) transBubbleCoins(cell, cell - w, 0);
}

void GameScene::workBubbleTartoTar(int cell) {
    const int goal = getTarIndex(tile::kMouse);
    // A level without a mouse goal has nothing to credit, so no flight starts.
    if (goal == -1) return;
    GameCoin* flyer = getNewEffCoin();
    if (!flyer) return;
    setNewCoin(flyer, tile::kMouse);
    flyer->setPosition(getCoinPos(cell));
    flyer->setVisible(true);
    flyer->setLocalZOrder(kMouseFlightZ);
    flyTarEffCoin(flyer, goalNodes[static_cast<std::size_t>(goal)], goal);
}

bool GameScene::isThereAllBubbleSelet() const {
    // The empty test is needed because all_of is true for an empty list.
    return !selectList.empty() && std::all_of(selectList.begin(), selectList.end(), [](const GameCoin* piece) {
        return hasMouse(piece);
    });
}

// ---- monkeys ------------------------------------------------------------------------------------

bool GameScene::workforMonkeyTarArry() {
    for (const int top : columnTopCell) {
        if (top < 0) continue;
        const GameCoin* coin = getCoinById(top);
        // A monkey at rest in a top cell opens the dialog directly, without the escape animation
        // mice have, and nothing climbs in that call.
        if (tile::isMonkey(coin->getType()) && coin->getState() == tile::state::kResting) {
            outOfMovesShown = true;
            showOutOfMovesDialog();
            return false;
        }
    }
    const int w = boardWidth;
    // Board order: a monkey that climbed into a row already visited is not met again.
    for (int cell = w; cell < w * boardHeight; ++cell) {
        if (!tile::isMonkey(getCoinById(cell)->getType())) continue;
        const int upper = cell - w;
        const GameCoin* above = getCoinById(upper);
        if (plainOrSpecial(above->getType()) && above->getState() == tile::state::kResting &&
            isCheckinGlass(upper) == -1 && isThereGrease(upper) == -1)
            transBubbleCoins(cell, upper, 0);
    }
    return true;
}

void GameScene::createMonkeyTarArry() {
    // New monkeys come only when no visible one is left on the board.
    for (const GameCoin* coin : coinList)
        if (coin->isVisible() && tile::isMonkey(coin->getType())) return;
    for (const TargetNode* goal : goalNodes) {
        if (goal->kind != tile::kMonkeyGoal) continue;
        // A finished monkey goal stops the supply; with no such goal in the level, placing goes
        // on.
        if (goal->count < 1) return;
        break;
    }
    const int w = boardWidth;
    const int bottom = (boardHeight - 1) * w;
    auto qualifies = [this](int cell) {
        const GameCoin* coin = getCoinById(cell);
        return tile::isPlain(coin->getType()) && coin->getState() == tile::state::kResting;
    };
    auto anyLeft = [&] {
        for (int column = 0; column < w; ++column)
            if (qualifies(bottom + column)) return true;
        return false;
    };
    const int wanted = std::rand() % kMaxNewMonkeys + 1;
    for (int placed = 0; placed < wanted && anyLeft();) {
        const int cell = bottom + std::rand() % w;
        if (!qualifies(cell)) continue;
        // The piece itself becomes the monkey and is no longer plain, so a later draw of the same
        // cell fails and no cell is used twice.
        setNewCoin(getCoinById(cell), tile::kFirstMonkey + std::rand() % kNewMonkeyColours);
        ++placed;
    }
}

// ---- climbing -----------------------------------------------------------------------------------

void GameScene::transBubbleCoins(int lower, int upper, int /*unused*/) {
    // Both pieces are fetched before the swap, while the cells still name them. The displaced
    // piece jumps to the lower cell at once; only the climber is animated.
    GameCoin* climber = getCoinById(lower);
    GameCoin* above = getCoinById(upper);
    above->setPosition(getCoinPos(lower));
    coinList.swapElements(static_cast<std::size_t>(lower), static_cast<std::size_t>(upper));
    // Each piece's index must match its slot in coinList. For cells 22 and 13 on a board 9 wide,
    // the climber becomes 13 and the other piece 22.
    climber->setIndex(upper);
    above->setIndex(lower);
    climber->setLocalZOrder(kClimberZ);
    above->setLocalZOrder(kClimberZ);
    moveCoin_black(climber, getCoinPos(upper), false, 0);
}
