// Blockers: the overlay queries, the damage a clear does to the blockers around it and under it,
// the collection of ice cakes, cakes and cream, the painting of white stones, and the goal
// credits whose kind differs from the cleared piece's code.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/scene/Action.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr int kLeftForRefill = tile::kFirstPlain;  // code a removed blocker leaves for the refill

constexpr int kEffectGlass = 20;
constexpr int kEffectSnow = 22;
constexpr int kEffectGreaseStrong = 28;
constexpr int kEffectStrawberry = 35;

constexpr int kWhiteStoneZ = 1;
constexpr int kFlightZ = 40;
constexpr int kStrawberryFlightZ = 35;
constexpr float kFlightTime = 1.f;
constexpr float kFlightStartScale = 1.7f;

/// Hides a coin and marks it cleared; the refill re-dresses board coins later.
void clearCoin(GameCoin* coin) {
    coin->setVisible(false);
    coin->setState(tile::state::kEmpty);
}

/// Where a flight to a goal display ends.
pe::Vec2 goalCounterPosition(const TargetNode* goal) { return goal->convertToWorldSpace(goal->getPosition()); }

/// Position in `list` of the first coin standing on `cell`, or -1.
int findOnCell(const pe::RefVector<GameCoin>& list, int cell) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->getIndex() == cell) return static_cast<int>(i);
    return -1;
}

/// The neighbour cells left, right, up, down of a cell that lie on the board, in that order
/// (a value, not a vector: every cleared piece asks three times).
class NeighbourCells {
public:
    NeighbourCells(int cell, int width, int height) {
        if (width <= 0 || cell < 0) return;
        const int row = cell / width;
        const int column = cell % width;
        if (column > 0) cells_[count_++] = cell - 1;
        if (column < width - 1) cells_[count_++] = cell + 1;
        if (row > 0) cells_[count_++] = cell - width;
        if (row < height - 1) cells_[count_++] = cell + width;
    }
    const int* begin() const { return cells_.data(); }
    const int* end() const { return cells_.data() + count_; }

private:
    std::array<int, 4> cells_{};
    std::size_t count_ = 0;
};

NeighbourCells neighbourCells(int cell, int width, int height) { return NeighbourCells(cell, width, height); }

/// Whether clearing a piece beside one of `code` hits it (the grease and glass over a cell aside).
constexpr bool hitByNeighbourClear(int code) {
    return code == tile::kCat || code == tile::kGreenDevil || tile::isStrawberry(code) || tile::isRoaster(code) ||
           tile::isGlassBaby(code);
}

}  // namespace

// --- queries ---------------------------------------------------------------------------------

namespace {

/// `at` becomes, for each of `cells` cells, the first of the `count` list positions whose cell
/// (`cellOf(position)`) it is, or -1; nothing at all for an empty list.
template <class CellOf>
void indexByCell(std::vector<int>& at, int cells, std::size_t count, CellOf cellOf) {
    at.clear();
    if (count == 0) return;
    at.resize(static_cast<std::size_t>(std::max(cells, 0)), -1);
    for (std::size_t i = count; i-- > 0;)  // the first position on a cell is written last
        if (const int cell = cellOf(i); cell >= 0 && cell < cells) at[static_cast<std::size_t>(cell)] = static_cast<int>(i);
}

}  // namespace

void GameScene::indexGlass() {
    indexByCell(glassAt, boardWidth * boardHeight, glassList.size(), [this](std::size_t i) { return glassList[i]->getIndex(); });
}

void GameScene::indexGrease() {
    // greaseCells names the cell of each grease coin; the two lists change together.
    indexByCell(greaseAt, boardWidth * boardHeight, std::min(greaseCells.size(), greaseList.size()),
                [this](std::size_t i) { return greaseCells[i]; });
}

bool GameScene::isThereSnow(int cell) const { return findOnCell(snowList, cell) != -1; }

bool GameScene::isThereWhiteStone(int cell) const { return findOnCell(whiteStoneList, cell) != -1; }

bool GameScene::isThereTopCream(int cell) const {
    if (boardWidth <= 0) return false;
    for (int above = cell - boardWidth; above >= 0; above -= boardWidth) {
        const GameCoin* coin = getCoinById(above);
        if (tile::isCream(coin->getType()) && coin->getState() == tile::state::kResting) return true;
    }
    return false;
}

bool GameScene::isThereCheck_botCake(int kind, int cell) const {
    if (kind == tile::kCake) {
        for (const GameCoin* cake : cakeList)
            if (cake->getIndex() == cell && tile::isCake(cake->getType())) return true;
        return false;
    }
    if (kind == tile::kIceCakeGoal) return findOnCell(iceCakeList, cell) != -1;
    return false;
}

bool GameScene::isThereCheckCoin_IceCakebyTar(int cell) const {
    if (getTarIndex(tile::kIceCakeGoal) == -1 || !isThereSnow(cell)) return false;
    for (const GameCoin* iceCake : iceCakeList) {
        const std::vector<int> covered = iceCakeCells(iceCake->getType(), iceCake->getIndex());
        if (std::find(covered.begin(), covered.end(), cell) != covered.end()) return true;
    }
    return false;
}

int GameScene::getTarIndex(int kind) const {
    for (std::size_t i = 0; i < goalNodes.size(); ++i)
        if (goalNodes[i]->kind == kind) return goalNodes[i]->count > 0 ? static_cast<int>(i) : -1;
    return -1;
}

bool GameScene::checkWhiteBotStone() const {
    if (selectList.size() < 2) return false;
    return std::any_of(selectList.begin(), selectList.end(),
                       [this](const GameCoin* coin) { return isThereWhiteStone(coin->getIndex()); });
}

bool GameScene::checkWhiteBotStonebyAct(const std::vector<int>& cells) const {
    if (cells.size() < 3) return false;
    return std::any_of(cells.begin(), cells.end(), [this](int cell) { return isThereWhiteStone(cell); });
}

std::vector<int> GameScene::iceCakeCells(int code, int cell) const {
    int columns = 0;
    int rows = 0;
    switch (code) {
    case 1661: columns = 2, rows = 1; break;
    case 1664: columns = 1, rows = 2; break;
    case 1662:
    case 1665: columns = 2, rows = 2; break;
    case 1663:
    case 1666: columns = 3, rows = 3; break;
    default: return {};
    }
    // A shape that reaches past the board's right or bottom edge covers only its cells on the
    // board; it never wraps into the next row.
    std::vector<int> cells;
    if (boardWidth <= 0 || cell < 0) return cells;
    const int row = cell / boardWidth;
    const int column = cell % boardWidth;
    for (int dy = 0; dy < rows && row + dy < boardHeight; ++dy)
        for (int dx = 0; dx < columns && column + dx < boardWidth; ++dx)
            cells.push_back((row + dy) * boardWidth + column + dx);
    return cells;
}

// --- neighbour damage ------------------------------------------------------------------------

void GameScene::isThereNeiCheckCoin_strawberry(GameCoin* coin) {
    for (const int n : neighbourCells(coin->getIndex(), boardWidth, boardHeight)) {
        GameCoin* c = getCoinById(n);
        const int code = c->getType();
        const bool resting = c->getState() == tile::state::kResting;
        if (tile::isStrawberry(code) && resting) {
            toTarget(n, -1);
            AddSpineEff(c, kEffectStrawberry);
            if (code == tile::kStrawberry) {
                clearCoin(c);
                c->setType(kLeftForRefill);
            } else {
                setNewCoin(c, code - 1);
            }
        } else if (code == tile::kGreenDevil && resting) {
            clearCoin(c);
            std::erase(devilCells, n);
            greenDevilDone = true;
            toTarget(n, -1);
            c->setType(kLeftForRefill);
        } else if (code == tile::kCat && resting) {
            clearCoin(c);
            toTarget(n, -1);
        } else if (tile::isRoaster(code) && resting) {
            if (code == tile::kOpenRoaster) {
                clearCoin(c);
                toTarget(n, -1);
                c->setType(kLeftForRefill);
            } else {
                setNewCoin(c, tile::kOpenRoaster);
                c->setTag(1);  // opened this turn
            }
        } else if (const int g = isThereGrease(n);
                   g != -1 && greaseList[static_cast<std::size_t>(g)]->getState() == tile::state::kResting) {
            hitGrease(g, c);
        }
    }
}

void GameScene::isThereNeiCheckCoin_glass(GameCoin* coin) {
    for (const int n : neighbourCells(coin->getIndex(), boardWidth, boardHeight))
        if (const int g = isCheckinGlass(n); g != -1) lowerGlass(glassList[static_cast<std::size_t>(g)], true);
}

void GameScene::isThereNeiCheckCoin_glassbaby(GameCoin* coin) {
    for (const int n : neighbourCells(coin->getIndex(), boardWidth, boardHeight)) {
        GameCoin* c = getCoinById(n);
        const int code = c->getType();
        if (!tile::isGlassBaby(code)) continue;
        AddSpineEff(c, kEffectGlass);
        if (code == tile::kWeakestGlassBaby) {
            clearCoin(c);
            toTarget(n, -1);
            c->setType(kLeftForRefill);
        } else {
            setNewCoin(c, code - 1);
        }
    }
}

void GameScene::hitNeighbours(GameCoin* coin) {
    // Most cleared pieces have only plain and special pieces around them: one look at the
    // neighbours then spares the three passes. On a board without glass and grease (both
    // indexes empty) the look reads only their codes.
    const int cell = coin->getIndex();
    if (boardWidth <= 0 || cell < 0) return;
    const int row = cell / boardWidth;
    const int column = cell % boardWidth;
    const bool overlays = hasOverlays();
    const auto canBeHit = [this, overlays](int n) {
        return hitByNeighbourClear(getCoinById(n)->getType()) ||
               (overlays && (isCheckinGlass(n) != -1 || isThereGrease(n) != -1));
    };
    const bool anyHit = (column > 0 && canBeHit(cell - 1)) || (column < boardWidth - 1 && canBeHit(cell + 1)) ||
                        (row > 0 && canBeHit(cell - boardWidth)) || (row < boardHeight - 1 && canBeHit(cell + boardWidth));
    if (!anyHit) return;
    isThereNeiCheckCoin_strawberry(coin);
    isThereNeiCheckCoin_glass(coin);
    isThereNeiCheckCoin_glassbaby(coin);
}

void GameScene::isThereNeiCheckCoin_botsnow(GameCoin* coin) {
    if (snowList.empty()) return;
    const int pos = findOnCell(snowList, coin->getIndex());
    if (pos == -1) return;
    const pe::RefPtr<GameCoin> snow(snowList[static_cast<std::size_t>(pos)]);
    AddSpineEff(snow.get(), kEffectSnow);
    if (snow->getType() <= tile::kWeakestSnow) {
        snow->setVisible(false);
        snow->setState(tile::state::kEmpty);
        snowList.erase(static_cast<std::size_t>(pos));
        isThereCheckCoin_IceCake(coin->getIndex());
    } else {
        setNewCoin(snow.get(), snow->getType() - 1);
    }
}

void GameScene::lowerGlass(GameCoin* glass, bool crack) {
    if (crack) AddSpineEff(glass, kEffectGlass);
    if (glass->getType() <= tile::kWeakestGlass) {
        glass->setState(tile::state::kEmpty);
        glass->setVisible(false);
        glassList.eraseObject(glass);
        indexGlass();
    } else {
        setNewCoin(glass, glass->getType() - 1);
    }
}

void GameScene::hitGrease(int pos, GameCoin* boardCoin) {
    greaseTouched = 1.f;
    GameCoin* grease = greaseList[static_cast<std::size_t>(pos)];
    if (grease->getType() >= tile::kStrongGrease) {
        setNewCoin(grease, tile::kWeakGrease);
        AddSpineEff(boardCoin, kEffectGreaseStrong);
        return;
    }
    const int cell = greaseCells[static_cast<std::size_t>(pos)];
    clearCoin(grease);
    toTarget(cell, 10);
    grease->setType(kLeftForRefill);
    // Look the grease up again rather than trust `pos` across the credit.
    if (const long at = greaseList.indexOf(grease); at != -1) {
        greaseList.erase(static_cast<std::size_t>(at));
        if (static_cast<std::size_t>(at) < greaseCells.size()) greaseCells.erase(greaseCells.begin() + at);
        indexGrease();
    }
}

// --- collection and credit -------------------------------------------------------------------

void GameScene::isThereCheckCoin_IceCake(int /*cell*/) {
    if (iceCakeList.empty()) return;
    const int goal = getTarIndex(tile::kIceCakeGoal);
    if (goal == -1) return;
    // Every ice cake is examined in this one pass, also the one after a cake that is freed.
    for (std::size_t i = 0; i < iceCakeList.size();) {
        const pe::RefPtr<GameCoin> iceCake(iceCakeList[i]);
        const std::vector<int> covered = iceCakeCells(iceCake->getType(), iceCake->getIndex());
        if (std::any_of(covered.begin(), covered.end(), [this](int c) { return isThereSnow(c); })) {
            ++i;
            continue;
        }
        iceCake->setVisible(false);
        iceCake->setState(tile::state::kEmpty);
        iceCakeList.erase(i);
        flyGoalCredit(tile::kIceCakeGoal, iceCake->getPosition(), goal);
    }
}

void GameScene::workBotCoin_cake(GameCoin* coin, int goalIndex) {
    if (!coin || goalIndex < 0 || static_cast<std::size_t>(goalIndex) >= goalNodes.size()) return;
    // The cake itself flies at the pace of the goal flights; an effect piece for a lower step is
    // a little slower and lands smaller.
    const bool cakeItself = !effCoinList.contains(coin);
    const pe::Vec2 start = coin->getPosition();
    const pe::Vec2 end = goalCounterPosition(goalNodes[static_cast<std::size_t>(goalIndex)]);
    const float t = std::hypot(end.x - start.x, end.y - start.y) / (cakeItself ? 750.f : 600.f);
    const float landingScale = cakeItself ? 1.15f : 0.6f;
    if (cakeItself) goalFlightActive = true;

    coin->setState(tile::state::kMoving);
    coin->stopAllActions();
    coin->setLocalZOrder(kFlightZ);
    coin->flyingToGoal = true;
    coin->setScale(kFlightStartScale);
    coin->setOpacity(0);
    coin->setVisible(true);
    // The curve bends toward the horizontal centre of the screen on its way to the counter.
    const float centreX = static_cast<float>(winWidth) * 0.5f;
    const pe::BezierConfig curve{start, pe::Vec2((start.x + centreX) * 0.5f, (start.y + end.y) * 0.5f), end};
    coin->runAction(pe::Sequence::create(
        pe::Spawn::create(pe::Sequence::create(pe::FadeIn::create(0.35f * t), pe::DelayTime::create(0.1f * t),
                                               pe::ScaleTo::create(0.55f * t, landingScale)),
                          pe::BezierTo::create(kFlightTime, curve)),
        pe::CallFunc::create([this, coin, goalIndex] { tarcoinMoveDone(coin, goalIndex); })));
}

void GameScene::WorkCreamComp(GameCoin* coin) {
    // Only a cream leaves through the bottom; any other piece passed here stays where it is.
    if (!coin || !tile::isCream(coin->getType()) || coin->getState() == tile::state::kEmpty || hasMouse(coin)) return;
    const int cell = coin->getIndex();
    if (boardWidth <= 0 || cell < 0) return;
    const auto column = static_cast<std::size_t>(cell % boardWidth);
    if (column >= columnBottomCell.size() || columnBottomCell[column] != cell) return;
    toTarget(cell, -1);
}

void GameScene::procWhiteBot(int cell) {
    const int goal = getTarIndex(tile::kWhiteStone);
    if (goal == -1 || isThereWhiteStone(cell)) return;
    GameCoin* stone = createGameCoin(getCoinPos(cell), tile::kWhiteStone, tile::state::kResting, cell);
    stone->setLocalZOrder(kWhiteStoneZ);
    whiteStoneList.pushBack(stone);
    flyGoalCredit(tile::kWhiteStone, getCoinById(cell)->getPosition(), goal);
}

void GameScene::callDifferentTar(GameCoin* coin) {
    const int code = coin->getType();
    int kind = 0;
    if (code == tile::kCat) kind = tile::kCatGoal;
    else if (tile::isMonkey(code)) kind = tile::kMonkeyGoal;
    else if (code == tile::kWeakestGlassBaby) kind = tile::kGlassBabyGoal;
    else if (code == tile::kOpenRoaster) kind = tile::kRoasterGoal;
    else if (tile::isStripe(code)) kind = tile::kStripeGoal;
    else if (tile::isAreaBomb(code)) kind = tile::kAreaBombGoal;
    if (kind == 0) return;
    if (const int goal = getTarIndex(kind); goal != -1) flyGoalCredit(kind, coin->getPosition(), goal);
}

void GameScene::call11431145Tar(GameCoin* coin) {
    const int goal = getTarIndex(tile::kStrawberry);
    if (goal == -1) return;
    GameCoin* piece = getNewEffCoin();
    if (!piece) return;
    setNewCoin(piece, tile::kStrawberryEffect);
    const pe::Vec2 start = coin->getPosition();
    piece->setPosition(start);
    piece->setState(tile::state::kMoving);
    piece->stopAllActions();
    piece->setLocalZOrder(kStrawberryFlightZ);
    piece->flyingToGoal = true;
    const pe::Vec2 end = goalCounterPosition(goalNodes[static_cast<std::size_t>(goal)]);
    const pe::BezierConfig curve{start, pe::Vec2(start.x * 0.5f, start.y - 200.f), end};
    piece->runAction(pe::Sequence::create(pe::BezierTo::create(kFlightTime, curve),
                                          pe::CallFunc::create([this, piece, goal] { tarcoinMoveDone(piece, goal); })));
}

void GameScene::toTarget_Grease(int cell) {
    for (std::size_t i = 0; i < goalNodes.size(); ++i) {
        const TargetNode* goal = goalNodes[i];
        if (goal->kind != tile::kStrongGrease && goal->kind != tile::kGreaseGoal) continue;
        if (goal->count >= 1) flyGoalCredit(tile::kGreaseGoal, getCoinById(cell)->getPosition(), static_cast<int>(i));
        return;
    }
}

void GameScene::flyGoalCredit(int code, const pe::Vec2& from, int goalIndex) {
    GameCoin* piece = getNewEffCoin();
    if (!piece) return;
    setNewCoin(piece, code);
    piece->setPosition(from);
    flyTarEffCoin(piece, goalNodes[static_cast<std::size_t>(goalIndex)], goalIndex);
}
