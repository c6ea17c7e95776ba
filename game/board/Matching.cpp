// Matching: colours of codes, run detection around a cell with its decision table, match records
// for special pieces, and the cascade search of the whole board.
#include <algorithm>

#include "game/board/BoardFeel.h"
#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

constexpr int kSwapContext = 705;

/// Colours that never start a match: the colour bomb, the cat and cream.
bool neverMatches(int colour) { return colour == tile::kColourBomb || colour == tile::kCat || tile::isCream(colour); }

/// Piece codes the cascade search never examines: holes and blockers.
bool skippedByCascade(int code) {
    return code == tile::kHole || tile::isFixedPiece(code) || code == tile::kCat || tile::isCream(code);
}

/// What checkinOtherPlace found.
enum Shape : int {
    None = 0,
    PlainVertical = 1,
    PlainHorizontal = 2,
    FourVertical = 3,
    FourHorizontal = 4,
    SquareUpLeft = 5,
    SquareUpRight = 6,
    SquareDownLeft = 7,
    SquareDownRight = 8,
    LOrT = 9,
    FiveVertical = 10,
    FiveHorizontal = 11,
};

// calcpart shapes.
constexpr int kSelectOnly = 0;
constexpr int kLineOfFour = 1;
constexpr int kLOrT = 6;
constexpr int kLineOfFive = 7;

}  // namespace

int GameScene::remarkBand(int code) {
    struct Band {
        int first, last, offset;
    };
    // Chained pieces, monkeys and the four special bands match the plain colour they carry.
    static constexpr Band kBands[] = {
        {tile::kFirstChained, tile::kLastChained, tile::kChainOffset},
        {tile::kFirstMonkey, tile::kLastMonkey, tile::kMonkeyOffset},
        {tile::kFirstRowStripe, tile::kLastRowStripe, tile::kRowStripeOffset},
        {tile::kFirstColumnStripe, tile::kLastColumnStripe, tile::kColumnStripeOffset},
        {tile::kFirstAreaBomb, tile::kLastAreaBomb, tile::kAreaBombOffset},
        {tile::kFirstButterfly, tile::kLastButterfly, tile::kButterflyOffset},
    };
    // remarkType looks here only for codes from the first chained piece to the last monkey.
    static_assert(std::all_of(std::begin(kBands), std::end(kBands), [](const Band& band) {
        return band.first >= tile::kFirstChained && band.last <= tile::kLastMonkey;
    }));
    for (const Band& band : kBands)
        if (code >= band.first && code <= band.last) return code - band.offset;
    return code;
}

bool GameScene::isRunCell(int cell, int colour) const {
    const GameCoin* piece = getCoinById(cell);
    return remarkType(piece->getType()) == colour && piece->getState() == tile::state::kResting && piece->isVisible() &&
           isCheckinGlass(cell) == -1 && isThereGrease(cell) == -1;
}

int GameScene::VChain(int cell) const {
    const int colour = remarkType(getCoinById(cell)->getType());
    if (neverMatches(colour)) return 0;
    const int cells = boardWidth * boardHeight;
    int count = 0;
    for (int j = cell - boardWidth; j >= 0 && isRunCell(j, colour); j -= boardWidth) ++count;
    for (int j = cell + boardWidth; j < cells && isRunCell(j, colour); j += boardWidth) ++count;
    return count;
}

int GameScene::HChain(int cell) const {
    const int colour = remarkType(getCoinById(cell)->getType());
    if (neverMatches(colour)) return 0;
    const int rowStart = cell - cell % boardWidth, rowEnd = rowStart + boardWidth;
    int count = 0;
    for (int j = cell - 1; j >= rowStart && isRunCell(j, colour); --j) ++count;
    for (int j = cell + 1; j < rowEnd && isRunCell(j, colour); ++j) ++count;
    return count;
}

int GameScene::checkinOtherPlace(int code, int cell, int context) {
    runUp.clear();
    runDown.clear();
    runLeft.clear();
    runRight.clear();
    const int cells = boardWidth * boardHeight;
    if (cell < 0 || cell >= cells) return None;
    const int colour = remarkType(code);
    if (neverMatches(colour)) return None;

    const int w = boardWidth;
    const int row = cell / w, column = cell % w;
    if (row > 0)
        for (int j = cell - w; j >= 0 && isRunCell(j, colour); j -= w) runUp.push_back(j);
    if (row < boardHeight - 1)
        for (int j = cell + w; j < cells && isRunCell(j, colour); j += w) runDown.push_back(j);
    if (column > 0)
        for (int j = cell - 1; j >= cell - column && isRunCell(j, colour); --j) runLeft.push_back(j);
    if (column < w - 1)
        for (int j = cell + 1; j < cell - column + w && isRunCell(j, colour); ++j) runRight.push_back(j);

    const auto V = runUp.size() + runDown.size();
    const auto H = runLeft.size() + runRight.size();
    GameCoin* centrePiece = getCoinById(cell);
    const pe::Vec2 centre = centrePiece->getPosition();

    // A diagonal neighbour completes a square when it has the colour, rests and has no glass.
    auto diagonalMatches = [&](int rowStep, int columnStep) {
        const int r = row + rowStep, c = column + columnStep;
        if (r < 0 || r >= boardHeight || c < 0 || c >= w) return -1;
        const int j = r * w + c;
        const GameCoin* piece = getCoinById(j);
        const bool matches = remarkType(piece->getType()) == colour &&
                             piece->getState() == tile::state::kResting && isCheckinGlass(j) == -1;
        return matches ? j : -1;
    };

    enum class Act { None, Plain, Line, LOrT, Square };
    Act act = Act::None;
    int result = None, param = 0, lineShape = 0, newCode = 0, diagonal = -1;

    if (V > 3) {
        act = Act::Line, result = FiveVertical, param = 0, lineShape = kLineOfFive, newCode = tile::kColourBomb;
    } else if (H > 3) {
        act = Act::Line, result = FiveHorizontal, param = 1, lineShape = kLineOfFive, newCode = tile::kColourBomb;
    } else if (V == 3) {
        if (runLeft.size() != 2 && runRight.size() != 2)
            act = Act::Line, result = FourVertical, param = 0, lineShape = kLineOfFour, newCode = colour + 200;
        else
            act = Act::LOrT, result = LOrT;
    } else if (H == 3) {
        if (runUp.size() != 2 && runDown.size() != 2)
            act = Act::Line, result = FourHorizontal, param = 1, lineShape = kLineOfFour, newCode = colour + 210;
        else
            act = Act::LOrT, result = LOrT;
    } else if (V == 2 && H == 2) {
        act = Act::LOrT, result = LOrT;
    } else {
        // The corner rows: a pair of arms, each with an L or T or a square through the diagonal.
        struct Corner {
            const std::vector<int>* vertical;
            const std::vector<int>* horizontal;
            int rowStep, columnStep, square;
        };
        const Corner corners[] = {
            {&runUp, &runLeft, -1, -1, SquareUpLeft},
            {&runUp, &runRight, -1, 1, SquareUpRight},
            {&runDown, &runLeft, 1, -1, SquareDownLeft},
            {&runDown, &runRight, 1, 1, SquareDownRight},
        };
        for (const Corner& corner : corners) {
            if (corner.vertical->empty() || corner.horizontal->empty()) continue;
            if (corner.vertical->size() == 2 && corner.horizontal->size() == 2) {
                act = Act::LOrT, result = LOrT;
                break;
            }
            if (const int j = diagonalMatches(corner.rowStep, corner.columnStep); j >= 0) {
                act = Act::Square, result = corner.square, diagonal = j;
                break;
            }
        }
        if (act == Act::None && V == 2) {
            const bool longArm = runUp.size() == 2 || runDown.size() == 2;
            const bool across = runLeft.size() == 2 || runRight.size() == 2 || (runLeft.size() == 1 && runRight.size() == 1);
            if (longArm && across) act = Act::LOrT, result = LOrT;
            else act = Act::Plain, result = PlainVertical, param = 0;
        } else if (act == Act::None && H == 2) {
            const bool longArm = runLeft.size() == 2 || runRight.size() == 2;
            const bool across = runUp.size() == 2 || runDown.size() == 2 || (runUp.size() == 1 && runDown.size() == 1);
            if (longArm && across) act = Act::LOrT, result = LOrT;
            else act = Act::Plain, result = PlainHorizontal, param = 1;
        }
    }

    switch (act) {
    case Act::None:
        break;
    case Act::Plain:
        calcpart(param, pe::Vec2(-1.f, -1.f), kSelectOnly, nullptr, 0, context);
        addSelectCoins(cell);
        clearSelectCoin();
        break;
    case Act::Line:
        calcpart(param, centre, lineShape, centrePiece, newCode, context);
        break;
    case Act::LOrT:
        calcpart(0, centre, kLOrT, centrePiece, colour + 220, context);
        break;
    case Act::Square:
        calcpart(diagonal, centre, result - SquareUpLeft + 2, centrePiece, colour + 230, context);
        break;
    }
    return result;
}

int GameScene::checkinOtherPlaceTwoAct(int code, int cell, int, int, int) {
    return checkinOtherPlace(code, cell, kSwapContext);
}

void GameScene::calcpart(int param, const pe::Vec2& centrePos, int shape, GameCoin* centrePiece, int newCode,
                         int context) {
    auto take = [](std::vector<int>& arm, std::vector<int>& into) {
        into.insert(into.end(), arm.begin(), arm.end());
        arm.clear();
    };
    std::vector<int> cells;
    if (shape == kSelectOnly) {
        take(param == 0 ? runUp : runLeft, cells);
        take(param == 0 ? runDown : runRight, cells);
        for (const int cell : cells) addSelectCoins(cell);
        return;
    }
    if (!centrePiece) return;
    if (shape == kLineOfFour || shape == kLineOfFive) {
        take(param == 0 ? runUp : runLeft, cells);
        take(param == 0 ? runDown : runRight, cells);
    } else {
        take(runUp, cells);
        take(runDown, cells);
        take(runLeft, cells);
        take(runRight, cells);
        if (shape >= 2 && shape <= 5) cells.push_back(param);
    }

    actCounters.push_back(static_cast<int>(cells.size()) + 1);
    const int record = static_cast<int>(actCounters.size());
    const int centre = centrePiece->getIndex();
    for (const int cell : cells) addSelectCoinsAct(cell, centrePos, centrePiece, newCode, 0, record);
    addSelectCoinsAct(centre, centrePos, centrePiece, newCode, 1, record);

    std::vector<int> entry = cells;
    entry.push_back(centre);
    int whiteStone = checkWhiteBotStonebyAct(entry) ? 1 : 0;
    if (context == kSwapContext) whiteStone += kSwapContext;
    entry.push_back(whiteStone);
    entry.push_back(newCode);
    actRecords.push_back(std::move(entry));
}

bool GameScene::isInMatchRecord(int cell) const {
    for (const std::vector<int>& record : actRecords) {
        // The matched cells and the centre: everything but the white-stone flag and the code.
        const auto cells = record.size() >= 2 ? record.size() - 2 : 0;
        for (std::size_t k = 0; k < cells; ++k)
            if (record[k] == cell) return true;
    }
    return false;
}

void GameScene::fillRunTables() {
    const int w = boardWidth, h = boardHeight, cells = boardWidth * boardHeight;
    const auto size = static_cast<std::size_t>(cells);
    // A row's runs and chains across depend on that row alone, a column's on that column: only
    // the lines where a cell's colour or run colour changed since the last fill are counted again.
    const bool fresh = runTable.size() != size || runTableWidth != w;
    if (fresh) {
        runTable.assign(size, RunCell{});
        runTableWidth = w;
    }
    runRowsChanged.assign(static_cast<std::size_t>(h), fresh ? 1 : 0);
    runColumnsChanged.assign(static_cast<std::size_t>(w), fresh ? 1 : 0);
    constexpr std::uint8_t kCovered = RunCell::kCovered, kGlass = RunCell::kGlass;
    runCellCover.assign(size, 0);
    auto onBoard = [&](int cell) { return cell >= 0 && cell < cells; };
    for (const GameCoin* glass : glassList)
        if (const int cell = glass->getIndex(); onBoard(cell)) runCellCover[std::size_t(cell)] = kCovered | kGlass;
    const std::size_t grease = std::min(greaseCells.size(), greaseList.size());
    for (std::size_t i = 0; i < grease; ++i)
        if (onBoard(greaseCells[i])) runCellCover[std::size_t(greaseCells[i])] |= kCovered;

    RunCell* const table = runTable.data();
    for (int row = 0, cell = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column, ++cell) {
            const GameCoin* piece = getCoinById(cell);
            RunCell& entry = table[cell];
            const int code = piece->getType();
            const std::uint8_t cover = runCellCover[std::size_t(cell)];
            const bool visible = piece->isVisible();
            const bool resting = piece->getState() == tile::state::kResting;
            // Most cells are as they were at the last fill: nothing of theirs to work out again.
            if (!fresh && code == entry.code && cover == entry.cover && visible == entry.visible &&
                resting == entry.resting)
                continue;
            bool changed = false;
            if (fresh || code != entry.code) {
                const int colour = remarkType(code);
                changed = colour != entry.colour;
                entry.code = code;
                entry.colour = colour;
                entry.skipped = skippedByCascade(code);
                entry.squareCode = !neverInSquare(code);
            }
            const int runColour = cover == 0 && resting && visible ? entry.colour : RunCell::kNoRun;
            entry.cover = cover;
            entry.visible = visible;
            entry.resting = resting;
            if (changed || runColour != entry.runColour) {
                entry.runColour = runColour;
                runRowsChanged[std::size_t(row)] = runColumnsChanged[std::size_t(column)] = 1;
            }
        }
    }
    for (int row = 0; row < h; ++row)
        if (runRowsChanged[std::size_t(row)]) countRuns<&RunCell::left, &RunCell::right, &RunCell::horizontalChain>(table + row * w, w, 1);
    for (int column = 0; column < w; ++column)
        if (runColumnsChanged[std::size_t(column)]) countRuns<&RunCell::up, &RunCell::down, &RunCell::verticalChain>(table + column, h, w);
}

template <std::uint8_t GameScene::RunCell::*Before, std::uint8_t GameScene::RunCell::*After, int GameScene::RunCell::*Chain>
void GameScene::countRuns(RunCell* line, int count, int stride) {
    // How far each cell's run reaches back (itself included, 0 outside any run), front to back.
    const RunCell* previous = nullptr;
    for (RunCell* entry = line; entry != line + count * stride; entry += stride) {
        if (entry->runColour == RunCell::kNoRun) entry->*Before = 0;
        else entry->*Before = previous && previous->runColour == entry->runColour ? std::uint8_t(previous->*Before + 1) : 1;
        previous = entry;
    }
    // Back to front: how far it reaches on, then the runs of the cell's colour that end next to it
    // on each side (VChain, HChain), the one behind counted above, the one ahead just now.
    const RunCell* next = nullptr;
    for (int i = count - 1; i >= 0; --i) {
        RunCell& entry = line[i * stride];
        if (entry.runColour == RunCell::kNoRun) entry.*After = 0;
        else entry.*After = next && next->runColour == entry.runColour ? std::uint8_t(next->*After + 1) : 1;
        const int colour = entry.colour;
        int length = 0;
        if (!neverMatches(colour)) {
            if (entry.runColour != RunCell::kNoRun) {
                // In a run of its colour: the cells behind and ahead of it in that run.
                length = entry.*Before + entry.*After - 2;
            } else {
                if (i > 0 && line[(i - 1) * stride].runColour == colour) length += line[(i - 1) * stride].*Before;
                if (next && next->runColour == colour) length += next->*After;
            }
        }
        entry.*Chain = length;
        next = &entry;
    }
}

bool GameScene::mayMatchByRunTables(int cell) const {
    const RunCell& entry = runTable[static_cast<std::size_t>(cell)];
    if (entry.runColour == RunCell::kNoRun || neverMatches(entry.runColour)) return false;
    const int vertical = tableChain(cell, true), horizontal = tableChain(cell, false);
    if (vertical >= 2 || horizontal >= 2) return true;
    // With fewer than two cells along each line, only a square can match: an arm each way from
    // the cell and the diagonal cell between them of the colour, resting, without glass.
    if (vertical == 0 || horizontal == 0) return false;
    const int w = boardWidth, row = cell / w, column = cell % w;
    const auto armOf = [&](int next, bool onBoard) {
        return onBoard && runTable[static_cast<std::size_t>(next)].runColour == entry.runColour;
    };
    const bool up = armOf(cell - w, row > 0), down = armOf(cell + w, row < boardHeight - 1);
    const bool left = armOf(cell - 1, column > 0), right = armOf(cell + 1, column < w - 1);
    const auto diagonal = [&](int j) {
        const RunCell& corner = runTable[static_cast<std::size_t>(j)];
        return corner.colour == entry.runColour && corner.resting && !corner.glass();
    };
    return (up && left && diagonal(cell - w - 1)) || (up && right && diagonal(cell - w + 1)) ||
           (down && left && diagonal(cell + w - 1)) || (down && right && diagonal(cell + w + 1));
}

bool GameScene::tableSquare(int cell) const {
    // As checkButterfly: the three other cells of a 2 x 2 square through the cell may take part
    // in a square and have its colour. The table's cover is the glass and grease on each cell.
    const int w = boardWidth, r = cell / w, c = cell % w;
    const int colour = runTable[static_cast<std::size_t>(cell)].colour;
    auto fits = [&](int row, int column) {
        const RunCell& entry = runTable[static_cast<std::size_t>(row * w + column)];
        return entry.squareCode && !entry.covered() && entry.colour == colour;
    };
    return inSquare(r, c, fits);
}

void GameScene::checkSameProc() {
    const int cells = boardWidth * boardHeight;
    crossMarks.assign(static_cast<std::size_t>(cells), 0);
    fillRunTables();
    for (int cell = 0; cell < cells; ++cell) {
        const RunCell& entry = runTable[static_cast<std::size_t>(cell)];
        if (entry.skipped || entry.covered() || !entry.visible) continue;
        int& mark = crossMarks[static_cast<std::size_t>(cell)];
        if (tableChain(cell, true) > 1) ++mark;
        if (tableChain(cell, false) > 1) ++mark;
        if (mark == 1 && tableSquare(cell)) mark = 2;
    }
    crossCells.clear();
    for (int cell = 0; cell < cells; ++cell)
        if (crossMarks[static_cast<std::size_t>(cell)] == 2) crossCells.push_back(cell);
}

void GameScene::checkDelCoinAll_2(float) {
    cascadeCheckRunning = true;
    actCounters.clear();
    actRecords.clear();
    checkSameProc();  // fills the run tables too

    auto eligible = [this](int cell) {
        const GameCoin* piece = getCoinById(cell);
        return !skippedByCascade(piece->getType()) && isThereGrease(cell) == -1 && isCheckinGlass(cell) == -1 &&
               piece->isVisible() && piece->getState() == tile::state::kResting && !isInMatchRecord(cell);
    };
    int found = 0;
    auto examine = [&](int cell) {
        // Most cells cannot match: the tables tell them apart without the examination. A match
        // changes pieces (cleared, converging), so the tables are filled again after one.
        if (!mayMatchByRunTables(cell)) return;
        if (eligible(cell) && checkinOtherPlace(getCoinById(cell)->getType(), cell, 1) > 0) {
            ++found;
            fillRunTables();
        }
    };

    // Crossing cells first, then bottom-up and left to right: the tie-break between overlapping
    // matches.
    const std::vector<int> crossing = crossCells;
    crossCells.clear();
    for (const int cell : crossing) examine(cell);
    for (int row = boardHeight - 1; row >= 0; --row)
        for (int column = 0; column < boardWidth; ++column) examine(row * boardWidth + column);

    cascadeMatchCount = found;
    cascadeCheckRunning = false;
    if (feel) feel->cascadeSearched(found);
}
