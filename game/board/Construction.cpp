// Construction: building the board of the current level, its goal row, tiles and column tables.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"
#include "engine/scene/Action.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"
#include "game/screens/StartGoalsDialog.h"
#include "game/services/HostBridge.h"

namespace {

constexpr int kEffectPieces = 81;
constexpr int kScoreLabels = 81;
// Must cover every Feature value; the highest is 7, so eight entries are needed.
constexpr int kFeatureCount = 8;
constexpr int kDialogZ = 40;

// levelFeatures entries.
enum Feature : int {
    TopHoleBlockers = 0,
    Cream = 1,
    ClosedRoaster = 2,
    GreenDevil = 3,
    // Set from the level's goal list, whereas MouseMarkers is set by a mouse code in a cell's
    // layers. Only MouseGoal makes getInfoBoard draw marks above the columns.
    MouseGoal = 4,
    MonkeyGoal = 5,
    Belts = 6,
    MouseMarkers = 7,
};

/// Piece codes that keep the code the level file gives them (blockers and fixed pieces).
bool keepsFileCode(int code) {
    return code == tile::kHole || code == tile::kCat || code == tile::kGreenDevil || tile::isStrawberry(code) ||
           code == tile::kFixedBlock || tile::isCream(code) || tile::isGlassBaby(code) || tile::isRoaster(code);
}

/// The one sprite of a cell's pair of layer codes when at most one may show: the larger code
/// when both belong to the kind, else the one that does, else 0.
template <class IsKind>
int oneOf(int r1, int r2, IsKind isKind) {
    // The 0 for "none" lets buildCell test the result directly in its if, so no sprite is made for
    // it.
    if (isKind(r1) && isKind(r2)) return std::max(r1, r2);
    if (isKind(r1)) return r1;
    if (isKind(r2)) return r2;
    return 0;
}

/// Spacing of the heads-up display's goal row for n goals.
struct GoalRowSpacing {
    int width;
    int gap;
    float scale;
};
// Indexed by the number of goals less one: the more goals, the narrower and smaller each one. Both
// readers clamp n to 1 to 4, so zero goals or more than four still find an entry.
constexpr GoalRowSpacing kGoalRow[] = {{91, 20, 1.0f}, {80, 10, 0.8f}, {70, 5, 0.7f}, {60, 5, 0.6f}};

}  // namespace

// Lays out n goals of width b with gap a, centred on x = 0, and returns the middle of goal k. For
// n = 2 the row starts at (-10 - 160) / 2 = -85, so the goals sit at -45 and 45. The last term
// halves an integer, so a single goal of width 91 lands at -0.5.
float GameScene::goalRowX(int k, int n) {
    const GoalRowSpacing& s = kGoalRow[std::clamp(n, 1, 4) - 1];
    const double a = s.gap, b = s.width;
    return static_cast<float>((a * (1 - n) - n * b) * 0.5 + k * (a + b) + s.width / 2);
}

float GameScene::goalRowScale(int n) { return kGoalRow[std::clamp(n, 1, 4) - 1].scale; }

// Maps each board cell to its place in the level's full grid, which is kGridSize wide. firstRow
// and firstColumn count from 1. With width 7, firstRow 2 and firstColumn 3, board cell 8 is row 1,
// column 1 and maps to 2 * kGridSize + 3.
std::vector<int> GameScene::makeBoardMap(const Level& level) {
    std::vector<int> map;
    const int cells = level.width * level.height;
    map.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        const int row = i / level.width, column = i % level.width;
        map.push_back(((level.firstRow - 1) + row) * Level::kGridSize + (level.firstColumn - 1) + column);
    }
    return map;
}

// Falls back to 1280 when the setting is absent; ReadJson passes the result to geometryFor.
int GameScene::readDevResolution() { return pe::SettingsStore::getInstance().getIntegerForKey("devResolution", 1280); }

void GameScene::initGameCoin() {
    ReadJson();
    touchedCell = -1;
}

// Puts the per-level state back to its start values before ReadJson builds anything. Cell members
// start at -1 because 0 is a real cell. A new member that carries state from turn to turn needs
// its start value here, or it would keep the old one when a level is built.
void GameScene::resetTurnState() {
    // Level end
    movesExhausted = false;
    // Frame loop
    inputLocked = false;
    levelEnding = false;
    noMoveYet = true;
    boardRefilled = false;
    settleTime = 0.f;
    blockerPassDone = false;
    blockerStepActive = false;
    blockerStepCount = 0;
    dropColumn = 0;
    dropPending = false;
    moveCheckTime = 0.f;
    hintIdleTime = 0.f;
    endCheckTime = 0.f;
    endCheckDelay = 0.1f;
    zeroMovesTime = 0.f;
    goalsComplete = false;
    completionShown = false;
    outOfMovesShown = false;
    bonusMode = false;
    bonusFlight = false;
    // Touch
    touchedCell = -1;
    touchArmed = false;
    swapDirection = -1;
    // Matching
    runUp.clear();
    runDown.clear();
    runLeft.clear();
    runRight.clear();
    actCounters.clear();
    actRecords.clear();
    cascadeCheckRunning = false;
    cascadeMatchCount = 0;
    crossCells.clear();
    // Clearing
    goalFlightActive = false;
    hammerStrike = false;
    // Gravity
    dropsInFlight = 0;
    newPieceCount.fill(0);
    holesAbove.fill(0);
    // Hints
    hintCells.clear();
    shuffling = false;
    reshuffleDone = false;
    shuffleFirst.clear();
    shuffleSecond.clear();
    reshufflesInARow = 0;
    noMovePossible = false;
    // Belts
    beltClearedRiders.clear();
    // Specials
    actQueue.clear();
    actCell = -1;
    effectRunning = false;
    selectCount = 0;
    // Combinations
    stripePairCells = {-1, -1};
    // The patterns in Combinations reject a centre of -1 by their range check, so none can sweep
    // before its cells have been set.
    stripeBombCells = {-1, -1};
    bombPairCells = {-1, -1};
    // Butterflies
    butterflyCell = -1;
    butterflyPartner = -1;
    // Bonus
    bonusCells.clear();
    remainPieceCells.clear();
    bonusColors.clear();
    bonusBombCount = 0;
    bonusTargets.clear();
    bonusFlyQueue.clear();
    bonusStarting = false;
    bonusRunning = false;
    bonusFinished = false;
    // Effects
    effCoinCursor = 0;
    // Colour bomb
    colorBombCell = -1;
    colorBombPartner = -1;
    colorBombMode = 0;
    colorBombPartnerCode = 0;
    flyTargetCell = -1;
    flyPending = 0;
    flyNext = 0;
    effectFlying = false;
    colorBombTargets.clear();
    colorBombAims.clear();
    // Score
    markLabelCursor = 0;
    starShown.fill(0);
    // Spreading
    greenDevilDone = false;
    greaseTouched = 0.f;
    escapeHappened = false;
    // Boosters
    boosterRunning = false;
    strikeBooster = -1;
}

// Builds the board from `level`, which must be set beforehand. The order matters: geometry comes
// before the first piece, the cells before getInfoBoard, which reads every piece's type, and the
// effect pieces before prepareEffectSpines.
void GameScene::ReadJson() {
    pe::log("read json file...");

    // Level-start values, and the geometry of this board on this screen.
    resetTurnState();
    boardTop = 1000;
    boardWidth = level->width;
    boardHeight = level->height;
    const BoardGeometry geometry = geometryFor(boardWidth, boardHeight, readDevResolution());
    boardTop = geometry.boardTop;
    coinScale = geometry.coinScale;
    cellSize = geometry.cellSize;

    columnBottomCell.clear();
    columnTopCell.clear();
    beltCodes.clear();

    hammerCoin = createGameCoin(pe::Vec2(0.f, 0.f), tile::kHiddenCoin, tile::state::kResting, 0);
    const pe::Vec2 noticeAt(0.f, static_cast<float>(winHeight * 0.45));
    moveNoticeCoin = createGameCoin(noticeAt, tile::kNoticeCoin, tile::state::kResting, 0);

    // Goal row of the heads-up display.
    goalNodes.clear();
    levelFeatures.insert(levelFeatures.end(), kFeatureCount, -1);
    const int goals = level->goalCount;
    // Without the row node the goals still get their entries in goalNodes; they are just not
    // attached to the display.
    pe::Node* goalRow = mainUi ? mainUi->findDescendantByName("target_parent") : nullptr;
    for (int k = 0; k < goals; ++k) {
        const LevelGoal& goal = level->goals[static_cast<std::size_t>(k)];
        if (goal.kind == tile::kMouse) levelFeatures[MouseGoal] = 1;
        if (goal.kind == tile::kMonkeyGoal) levelFeatures[MonkeyGoal] = 1;
        TargetNode* node = TargetNode::create();
        node->kind = goal.kind;
        node->count = goal.count;
        node->updateState();
        node->setPositionX(goalRowX(k, goals));
        node->setScale(goalRowScale(goals));
        if (goalRow) goalRow->addChild(node);
        goalNodes.pushBack(node);
    }

    const std::vector<int> boardMap = makeBoardMap(*level);
    const std::size_t cells = boardMap.size();

    // The old pieces stop counting before the list lets them go, since one that is held elsewhere
    // would otherwise stay in the count next to the new pieces buildCell registers. The highlights
    // below are treated the same way.
    for (GameCoin* piece : coinList) piece->countStateIn(nullptr);
    coinList.clear();
    selectList.clear();
    effCoinList.clear();
    markLabelList.clear();
    for (SelectHighlight* highlight : selectTileList) highlight->countShownIn(nullptr);
    selectTileList.clear();
    coinList.reserve(cells);
    selectList.reserve(cells);
    effCoinList.reserve(cells);
    markLabelList.reserve(cells);
    selectTileList.reserve(cells);
    cakeList.clear();
    whiteStoneList.clear();
    glassList.clear();
    greaseList.clear();
    snowList.clear();
    iceCakeList.clear();
    devilCells.clear();
    greaseCells.clear();
    topHoleCodes.clear();

    for (int k = 0; k < Level::kTopHoleEntries; ++k) {
        // A short list is padded with 0 and a long one cut, so topHoleCodes gets exactly
        // kTopHoleEntries entries.
        const int code = k < static_cast<int>(level->topHole.size()) ? level->topHole[static_cast<std::size_t>(k)] : 0;
        topHoleCodes.push_back(code);
        if (tile::isBoardPiece(code)) levelFeatures[TopHoleBlockers] = 1;
    }

    if (moveLabel) moveLabel->setString(std::to_string(level->moveCount));

    // Cells must be built in rising order: isSameType compares a new piece with those to its left
    // and above, which have to exist already.
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const LevelCell& record = level->cells[static_cast<std::size_t>(boardMap[cell])];
        buildCell(static_cast<int>(cell), record);
    }
    indexGlass();
    indexGrease();

    for (int k = 0; k < kEffectPieces; ++k) {
        GameCoin* piece = createGameCoin(pe::Vec2(0.f, 0.f), tile::kHiddenCoin, tile::state::kResting, k);
        piece->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
        effCoinList.pushBack(piece);
    }
    // Runs after the loop because it walks effCoinList to make room for a skeleton on each piece.
    prepareEffectSpines();
    prepareFalls();

    for (int k = 0; k < kScoreLabels; ++k) {
        pe::Label* label = pe::Label::createWithTTF("mark0", "fonts/LEMON-REGULAR.TTF", 30);
        label->setTextColor(pe::Color4B(0, 0, 0, 255));
        label->enableOutline(pe::Color4B(255, 255, 255, 255), 3);
        label->setVisible(false);
        addChild(label);
        markLabelList.pushBack(label);
    }
    // Each label's rise is made now rather than at its first award, in the middle of a clear.
    for (std::size_t k = 0; k < markLabelList.size(); ++k) markLabelRise(k);
    markLabelPoints.assign(markLabelList.size(), std::numeric_limits<int>::min());  // they show "mark0"

    showStartGoals();

    // Needs the complete coinList, as it looks up a piece in every column, from both ends.
    getInfoBoard();
    drawLine();

    HostBridge::sendUMEvent(level->number, 0);
}

// Builds one board cell: r1 and r2 give the layers drawn around the piece, boxID gives the piece
// itself. coinList and beltCodes each gain exactly one entry per call, which keeps their positions
// equal to the cell number.
void GameScene::buildCell(int i, const LevelCell& record) {
    const pe::Vec2 p = getCoinPos(i);
    const int r1 = record.r1, r2 = record.r2;
    // Every layer sprite shares the cell's position and index; the caller decides which list, if
    // any, keeps it.
    auto layerSprite = [&](int code, int z) {
        GameCoin* sprite = createGameCoin(p, code, tile::state::kResting, i);
        sprite->setLocalZOrder(z);
        return sprite;
    };

    if (const int cake = oneOf(r1, r2, tile::isCake)) cakeList.pushBack(layerSprite(cake, kUnderlayZ));
    for (const int code : {r1, r2})
        if (code == tile::kWhiteStone) whiteStoneList.pushBack(layerSprite(code, kUnderlayZ));
    if (tile::isBelt(r1) || tile::isBelt(r2)) {
        // If both codes are belts, r1 wins, so a cell has one belt at most.
        const int belt = tile::isBelt(r1) ? r1 : r2;
        layerSprite(belt, kUnderlayZ);  // drawn only; the belt lives in beltCodes
        beltCodes.push_back(belt);
        levelFeatures[Belts] = 1;
    } else {
        // Cells without a belt still add a 0; leaving it out would shift the codes of all later
        // cells.
        beltCodes.push_back(0);
    }
    // Here both codes may count: two ice cakes in one cell make two sprites, unlike cake and snow,
    // which oneOf reduces to one. Glass and grease below work the same way.
    for (const int code : {r1, r2})
        if (tile::isIceCake(code)) iceCakeList.pushBack(layerSprite(code, kIceCakeZ));
    for (const int code : {r1, r2})
        if (tile::isGlass(code)) glassList.pushBack(layerSprite(code, kOverlayZ));
    for (const int code : {r1, r2}) {
        if (tile::isGrease(code)) {
            greaseList.pushBack(layerSprite(code, kOverlayZ));
            // Pushed together with the sprite, so greaseCells and greaseList stay in step, and a
            // cell with two grease codes is listed twice.
            greaseCells.push_back(i);
        }
    }
    if (const int snow = oneOf(r1, r2, tile::isSnow)) snowList.pushBack(layerSprite(snow, kUnderlayZ));

    int code = record.boxID;
    if (tile::isCream(code)) levelFeatures[Cream] = 1;
    if (code == tile::kClosedRoaster) levelFeatures[ClosedRoaster] = 1;
    if (code == tile::kGreenDevil) {
        devilCells.push_back(i);
        levelFeatures[GreenDevil] = 1;
    }

    // Holes get no background tile. The tile is placed by its corner, half a cell left of and
    // below the centre p, and i + 1 is the number getMaptile uses to pick the shade.
    if (code != tile::kHole && tileLayer) {
        tileLayer->addChild(getMaptile(static_cast<int>(p.x) - cellSize / 2, static_cast<int>(p.y) - cellSize / 2, i + 1), 1);
    }
    // Ordinary pieces may be given another colour here. This has to happen before the piece is
    // created and pushed, as the comparison looks only at earlier cells.
    if (!keepsFileCode(code)) code = isSameType(i, code);

    GameCoin* piece = createGameCoin(p, code, tile::state::kResting, i);
    piece->setLocalZOrder(kPieceZ);
    coinList.pushBack(piece);
    piece->countStateIn(&pieceStates);

    // A mouse belongs to the piece rather than to the cell's layers, so it waits until the piece
    // exists.
    for (const int layer : {r1, r2}) {
        if (layer != tile::kMouse) continue;
        addMouse(piece);
        levelFeatures[MouseMarkers] = 1;
    }

    // Hidden; without its picture (logged) it draws nothing but is there all the same.
    SelectHighlight* highlight = SelectHighlight::create("candy/selectTile.png");
    if (!highlight) return;
    highlight->countShownIn(&selectTilesShown);
    highlight->setPosition(p);
    highlight->setAnchorPoint(pe::Vec2(0.f, 0.f));
    addChild(highlight, kSelectTileZ);
    selectTileList.pushBack(highlight);
}

// Despite its name this returns the code to place in cell i: b itself, or a random one of the same
// family when b would continue a run or complete a square with the pieces already built. Codes
// outside the three families come back unchanged.
int GameScene::isSameType(int i, int b) {
    // The first code of b's family, to which draw adds a random colour, so a chained piece stays
    // chained and a monkey stays a monkey.
    int family = 0;
    if (tile::isPlain(b)) family = tile::kFirstPlain;
    else if (tile::isChained(b)) family = tile::kFirstChained;
    else if (tile::isMonkey(b)) family = tile::kFirstMonkey;
    else return b;

    const int w = boardWidth;
    auto colourAt = [this](int j) { return remarkType(getCoinById(j)->getType()); };
    auto draw = [family] { return family + std::rand() % tile::kRandomColours; };

    int r = b;
    // When the two cells before i both have b's colour, it draws until the code differs from b.
    if (i > 1 && colourAt(i - 1) == remarkType(b) && colourAt(i - 2) == remarkType(b)) {
        do r = draw(); while (r == b);
    }
    // Tests r, not b, so a colour drawn by the step above is checked too. On a board 9 wide, cell
    // 20 looks at cells 11 and 2. The new draw avoids the colours of the two cells before i as
    // well, so it cannot bring back the run just broken. That rules out up to three colours, so
    // kRandomColours must be larger than three for the loop to end.
    if (i >= 2 * w && colourAt(i - w) == remarkType(r) && colourAt(i - 2 * w) == remarkType(r)) {
        int next = 0;
        do next = draw();
        while (remarkType(next) == colourAt(i - 1) || remarkType(next) == colourAt(i - 2) || next == r);
        r = next;
    }
    // The square test: left, upper left and above, which for cell 10 on a board 9 wide are cells
    // 9, 0 and 1. The two leading conditions keep it off the first row and first column, where
    // those neighbours do not exist.
    if (i / w != 0 && i % w != 0 && colourAt(i - 1) == remarkType(b) && colourAt(i - w - 1) == remarkType(b) &&
        colourAt(i - w) == remarkType(b)) {
        do r = draw(); while (r == b);
    }
    return r;
}

pe::LayerColor* GameScene::getMaptile(int x, int y, int n) {
    // Neighbours in a row alternate between the two shades: cell 0 comes in as n = 1 and gets 100,
    // cell 1 as n = 2 and gets 120.
    const std::uint8_t opacity = n % 2 != 0 ? 100 : 120;
    pe::LayerColor* tile = pe::LayerColor::create(pe::Color4B(0, 0, 0, 255), float(cellSize), float(cellSize));
    tile->setOpacity(opacity);
    tile->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    tile->setPosition(float(x), float(y));
    return tile;
}

// Finds the lowest and highest board piece of every column and draws the marks there. Both tables
// get one entry per column, -1 where the column has no board piece, so they can be indexed by
// column. They are only appended to here; ReadJson empties them first.
void GameScene::getInfoBoard() {
    // A picture that cannot be loaded is skipped; the column tables are filled regardless.
    auto mark = [this](const char* picture, pe::Vec2 at) {
        if (pe::Sprite* sprite = pe::Sprite::create(picture)) {
            sprite->setPosition(at);
            sprite->setVisible(true);
            addChild(sprite);
        }
    };
    for (int c = 0; c < boardWidth; ++c) {
        int found = -1;
        // The last row is the bottom one, so the search climbs: in column 2 of a 9 by 9 board it
        // tries cell 74, then 65, and stops at the first board piece.
        for (int row = boardHeight - 1; row >= 0 && found < 0; --row)
            if (tile::isBoardPiece(getCoinById(row * boardWidth + c)->getType())) found = row * boardWidth + c;
        columnBottomCell.push_back(found);
        // Only levels with cream show these marks, half a cell plus 10 below the piece's centre:
        // 60 below for a cell size of 100.
        if (found >= 0 && levelFeatures[Cream] == 1) {
            const pe::Vec2 p = getCoinPos(found);
            mark("candy/bottomhole.png", pe::Vec2(p.x, p.y - float(cellSize / 2) - 10.f));
        }
    }
    for (int c = 0; c < boardWidth; ++c) {
        int found = -1;
        for (int row = 0; row < boardHeight && found < 0; ++row)
            if (tile::isBoardPiece(getCoinById(row * boardWidth + c)->getType())) found = row * boardWidth + c;
        columnTopCell.push_back(found);
        // Drawn only when a mouse is among the goals, 1.2 cells less half a cell above the centre:
        // 70 above for a cell size of 100.
        if (found >= 0 && levelFeatures[MouseGoal] == 1) {
            const pe::Vec2 p = getCoinPos(found);
            mark("candy/3003.png", pe::Vec2(p.x, static_cast<float>(p.y + 1.2 * cellSize - cellSize / 2)));
        }
    }
}

void GameScene::showStartGoals() {
    StartGoalsDialog* dialog = StartGoalsDialog::createWithLevel(level.get());
    if (!dialog) return;  // logged by the dialog
    dialog->show(this, kDialogZ, nullptr, false, 1.0f);
    // The dialog removes itself when the sequence ends, 0.6 + 0.5 + 0.2 + 0.3 + 0.1 = 1.7 after it
    // starts, so nothing here has to keep or close it.
    dialog->runAction(pe::Sequence::create(pe::DelayTime::create(0.6f), pe::FadeIn::create(0.5f),
                                           pe::DelayTime::create(0.2f), pe::MoveTo::create(0.3f, pe::Vec2(0.f, -250.f)),
                                           pe::DelayTime::create(0.1f), pe::RemoveSelf::create()));
}

GameScene::~GameScene() {
    // Pieces that something else still holds must not count into this scene's member.
    for (GameCoin* piece : coinList) piece->countStateIn(nullptr);
    // The same holds for highlights, which count into selectTilesShown.
    for (SelectHighlight* highlight : selectTileList) highlight->countShownIn(nullptr);
}
