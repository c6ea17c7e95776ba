// Matching: colours of codes, run detection around a cell with its decision table, match records
// for special pieces, and the cascade search of the whole board.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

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
        using Arm = std::vector<int> GameScene::*;
        struct Corner {
            Arm vertical, horizontal;
            int rowStep, columnStep, square;
        };
        static constexpr Corner kCorners[] = {
            {&GameScene::runUp, &GameScene::runLeft, -1, -1, SquareUpLeft},
            {&GameScene::runUp, &GameScene::runRight, -1, 1, SquareUpRight},
            {&GameScene::runDown, &GameScene::runLeft, 1, -1, SquareDownLeft},
            {&GameScene::runDown, &GameScene::runRight, 1, 1, SquareDownRight},
        };
        for (const Corner& corner : kCorners) {
            const std::vector<int>& vertical = this->*corner.vertical;
            const std::vector<int>& horizontal = this->*corner.horizontal;
            if (vertical.empty() || horizontal.empty()) continue;
            if (vertical.size() == 2 && horizontal.size() == 2) {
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
    if (shape == kSelectOnly) {
        for (std::vector<int>* arm : {param == 0 ? &runUp : &runLeft, param == 0 ? &runDown : &runRight}) {
            for (const int cell : *arm) addSelectCoins(cell);
            arm->clear();
        }
        return;
    }
    if (!centrePiece) return;
    // The record: the matched cells, then the centre, the white-stone flag and the new code.
    std::vector<int> entry;
    entry.reserve(runUp.size() + runDown.size() + runLeft.size() + runRight.size() + 4);
    auto take = [&entry](std::vector<int>& arm) {
        entry.insert(entry.end(), arm.begin(), arm.end());
        arm.clear();
    };
    if (shape == kLineOfFour || shape == kLineOfFive) {
        take(param == 0 ? runUp : runLeft);
        take(param == 0 ? runDown : runRight);
    } else {
        take(runUp);
        take(runDown);
        take(runLeft);
        take(runRight);
        if (shape >= 2 && shape <= 5) entry.push_back(param);
    }

    actCounters.push_back(static_cast<int>(entry.size()) + 1);
    const int record = static_cast<int>(actCounters.size());
    const int centre = centrePiece->getIndex();
    for (const int cell : entry) addSelectCoinsAct(cell, centrePos, centrePiece, newCode, 0, record);
    addSelectCoinsAct(centre, centrePos, centrePiece, newCode, 1, record);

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

namespace {

using RunBits = GameScene::RunBits;
constexpr int kStride = GameScene::kRunStride;

/// Sets a fact of a cell and flips its bits in `mask` when it changes: the mask stays the
/// cells' facts.
void updateFact(bool& fact, RunBits& mask, RunBits bits, bool now) {
    if (fact != now) mask ^= bits;
    fact = now;
}

/// The mask of each single bit: a table, as shifting 128 bits by a variable amount takes several
/// instructions and each read of a cell needs its bit.
constexpr std::array<RunBits, 128> kSingleBits = [] {
    std::array<RunBits, 128> bits{};
    for (std::size_t n = 0; n < bits.size(); ++n) bits[n] = RunBits(1) << n;
    return bits;
}();

/// The bits of one row of a mask, bit c for column c.
unsigned rowBits(RunBits bits, int row) { return unsigned(bits >> (row * kStride)) & ((1u << kStride) - 1); }

/// Calls f(cell, bit) for each set bit of `bits`, in the order of the cells, on a board `width`
/// wide.
template <class F>
void forEachCell(RunBits bits, int width, F f) {
    while (bits != 0) {
        const auto low = std::uint64_t(bits);
        const int bit = low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(std::uint64_t(bits >> 64));
        bits &= bits - 1;
        f(bit / kStride * width + bit % kStride, RunBits(1) << bit);
    }
}

/// What the run table keeps of a piece code: its matching colour, whether that colour matches
/// at all, whether the cascade passes it by, whether it may take part in a square.
struct CodeFacts {
    int colour;
    bool matchable;
    bool skipped;
    bool squareCode;
};

CodeFacts workOutFacts(int code) {
    const int colour = GameScene::remarkType(code);
    return CodeFacts{colour, !neverMatches(colour), skippedByCascade(code), !GameScene::neverInSquare(code)};
}

/// The facts of the codes of the levels (all below kCodes), worked out once; a fill looks the
/// table up once and each cell's code in it.
class CodeFactTable {
public:
    static const CodeFactTable& get() {
        static const CodeFactTable table;
        return table;
    }
    CodeFacts of(int code) const {
        return code >= 0 && code < kCodes ? known_[static_cast<std::size_t>(code)] : workOutFacts(code);
    }

private:
    static constexpr int kCodes = 4096;
    CodeFactTable() {
        known_.reserve(kCodes);
        for (int code = 0; code < kCodes; ++code) known_.push_back(workOutFacts(code));
    }
    std::vector<CodeFacts> known_;
};

/// A piece's code and state as one number: what the run table keeps to tell a changed piece.
std::uint64_t pieceKeyOf(const GameCoin* piece) {
    return std::uint64_t(std::uint32_t(piece->getType())) | std::uint64_t(std::uint32_t(piece->getState())) << 32;
}

/// Reads every piece of a new table: the cells' bits set, each colour pair found once.
void readAllCells(GameScene::RunTable& table, GameCoin* const* pieces, int height) {
    const int w = table.width;
    const CodeFactTable& codeFacts = CodeFactTable::get();
    GameScene::RunCell* const entries = table.cells.data();
    for (int row = 0, cell = 0; row < height; ++row) {
        RunBits bit = RunBits(1) << (row * kStride);
        for (int column = 0; column < w; ++column, ++cell, bit <<= 1) {
            const GameCoin* piece = pieces[cell];
            const int code = piece->getType();
            const CodeFacts facts = codeFacts.of(code);
            GameScene::RunCell& entry = entries[cell];
            entry = GameScene::RunCell{code, facts.colour, facts.skipped, facts.matchable, facts.squareCode};
            table.pieceKeys[std::size_t(cell)] = pieceKeyOf(piece);
            table.visibleKeys[std::size_t(cell)] = piece->isVisible();
            const auto set = [](RunBits& mask, RunBits bits, bool on) {
                if (on) mask |= bits;
            };
            set(table.skipped, bit, entry.skipped);
            set(table.matchable, bit, entry.matchable);
            set(table.squareCode, bit, entry.squareCode);
            set(table.resting, bit, piece->getState() == tile::state::kResting);
            set(table.visible, bit, piece->isVisible());
            if (column > 0) {
                bool& same = entries[cell - 1].sameColourAcross;
                same = entries[cell - 1].colour == entry.colour;
                set(table.sameColourAcross, bit >> 1, same);
            }
            if (row > 0) {
                bool& same = entries[cell - w].sameColourDown;
                same = entries[cell - w].colour == entry.colour;
                set(table.sameColourDown, bit >> kStride, same);
            }
        }
    }
}

/// Reads the piece on `cell` (row, column) of a kept table again. Each fact flips its mask's
/// bit when it changes, so the masks stay the facts of the cells; a new colour pairs again
/// with the four neighbours.
void readRunCell(GameScene::RunTable& table, const CodeFactTable& codeFacts, const GameCoin* piece, int cell, int row,
                 int column, int height) {
    const int w = table.width;
    const RunBits bit = kSingleBits[std::size_t(row * kStride + column)];
    GameScene::RunCell* const entries = table.cells.data();
    GameScene::RunCell& entry = entries[cell];
    // The keys as they were tell the state and visibility the masks hold.
    std::uint64_t& pieceKey = table.pieceKeys[std::size_t(cell)];
    std::uint8_t& visibleKey = table.visibleKeys[std::size_t(cell)];
    const int wasState = int(std::uint32_t(pieceKey >> 32));
    const bool wasVisible = visibleKey != 0, visible = piece->isVisible();
    const int state = piece->getState();
    if ((wasState == tile::state::kResting) != (state == tile::state::kResting)) table.resting ^= bit;
    if (wasVisible != visible) table.visible ^= bit;
    pieceKey = pieceKeyOf(piece);
    visibleKey = visible;

    if (const int code = piece->getType(); code != entry.code) {
        const CodeFacts facts = codeFacts.of(code);
        entry.code = code;
        updateFact(entry.skipped, table.skipped, bit, facts.skipped);
        updateFact(entry.matchable, table.matchable, bit, facts.matchable);
        updateFact(entry.squareCode, table.squareCode, bit, facts.squareCode);
        if (const int colour = facts.colour; colour != entry.colour) {
            entry.colour = colour;
            const auto same = [&](int other) { return entries[other].colour == colour; };
            if (column > 0)
                updateFact(entries[cell - 1].sameColourAcross, table.sameColourAcross, bit >> 1, same(cell - 1));
            if (column < w - 1) updateFact(entry.sameColourAcross, table.sameColourAcross, bit, same(cell + 1));
            if (row > 0) updateFact(entries[cell - w].sameColourDown, table.sameColourDown, bit >> kStride, same(cell - w));
            if (row < height - 1) updateFact(entry.sameColourDown, table.sameColourDown, bit, same(cell + w));
        }
    }
}

/// The runs and the cells that may match, from the table's masks.
void findRuns(GameScene::RunTable& table) {
    const RunBits shown = table.visible & ~table.covered;
    // A run cell: shown and resting with a colour that matches. Two neighbours are linked
    // when both are run cells of one colour.
    const RunBits runCells = shown & table.resting & table.matchable;
    const RunBits across = table.sameColourAcross & runCells & (runCells >> 1);
    const RunBits down = table.sameColourDown & runCells & (runCells >> kStride);
    table.moving = shown & ~table.resting & ~table.skipped & table.matchable;

    // Three cells in a row of one run colour: two links in a row. A cell of a run of three or
    // more has VChain (HChain) of 2 or more; one with a single link one way has 1.
    const RunBits acrossThree = across & (across >> 1), downThree = down & (down >> kStride);
    table.acrossRuns = acrossThree | (acrossThree << 1) | (acrossThree << 2);
    table.downRuns = downThree | (downThree << kStride) | (downThree << (2 * kStride));
    RunBits mayMatch = table.acrossRuns | table.downRuns;
    // A run cell with one neighbour of its colour along each line matches only in a square: the
    // diagonal cell between the two arms has the arms' colour, rests and has no glass.
    const RunBits up = down << kStride, left = across << 1;
    const RunBits corners = (left | across) & (up | down) & ~mayMatch;
    if (corners != 0) {
        const RunBits sameColour = table.sameColourAcross, still = table.resting & ~table.glass;
        const RunBits squares = (up & left & ((sameColour & still) << (kStride + 1))) |
                                (up & across & (sameColour << kStride) & (still << (kStride - 1))) |
                                (down & left & ((sameColour & still) >> (kStride - 1))) |
                                (down & across & (sameColour >> kStride) & (still >> (kStride + 1)));
        mayMatch |= corners & squares;
    }
    table.mayMatch = mayMatch;
}

}  // namespace

void GameScene::fillRunTables() { fillRunTablesDownTo(boardHeight - 1); }

void GameScene::fillRunTablesDownTo(int lastRow) {
    const int w = boardWidth, h = boardHeight, cells = boardWidth * boardHeight;
    const auto size = static_cast<std::size_t>(cells);
    RunTable& table = runTable;
    // A kept table reads again only the cells whose piece, visibility or state changed since
    // the last fill; the runs are then a few operations on the masks of the whole board.
    const bool fresh = table.cells.size() != size || table.width != w;
    if (fresh) {
        table = RunTable{};
        table.cells.assign(size, RunCell{});
        table.pieceKeys.assign(size, 0);  // readAllCells sets the keys
        table.visibleKeys.assign(size, 0);
        table.width = w;
    }
    // The masks hold a board of the level grid (9 x 9) at most; no level makes a larger one.
    if (w >= kStride || h * kStride > 128) return;
    const auto bitOf = [&](int cell) { return kSingleBits[std::size_t(cell / w * kStride + cell % w)]; };

    RunBits glass = 0, covered = 0;
    for (const GameCoin* piece : glassList)
        if (const int cell = piece->getIndex(); cell >= 0 && cell < cells) glass |= bitOf(cell);
    const std::size_t grease = std::min(greaseCells.size(), greaseList.size());
    for (std::size_t i = 0; i < grease; ++i)
        if (const int cell = greaseCells[i]; cell >= 0 && cell < cells) covered |= bitOf(cell);
    covered |= glass;
    const bool coverChanged = covered != table.covered || glass != table.glass;
    table.covered = covered;
    table.glass = glass;

    GameCoin* const* const pieces = coinList.data().data();
    if (fresh) {
        readAllCells(table, pieces, h);
        findRuns(table);
        return;
    }
    // The cells whose piece, state or visibility changed: a glance at each cell's keys finds
    // them (the keys are written back when the cell is read). The rows below lastRow keep their
    // keys, so the next fill that reads them finds their changes.
    std::array<std::uint8_t, 128> changedCells;
    int changed = 0;
    const std::uint64_t* const pieceKeys = table.pieceKeys.data();
    const std::uint8_t* const visibleKeys = table.visibleKeys.data();
    const int readCells = std::clamp(lastRow + 1, 0, h) * w;
    for (int cell = 0; cell < readCells; ++cell) {
        const GameCoin* piece = pieces[cell];
        if (pieceKeyOf(piece) != pieceKeys[cell] || piece->isVisible() != visibleKeys[cell])
            changedCells[std::size_t(changed++)] = std::uint8_t(cell);
    }
    if (changed == 0 && !coverChanged) return;
    const CodeFactTable& codeFacts = CodeFactTable::get();
    for (int k = 0; k < changed; ++k) {
        const int cell = changedCells[std::size_t(k)];
        readRunCell(table, codeFacts, pieces[cell], cell, cell / w, cell % w, h);
    }
    findRuns(table);
#ifndef NDEBUG
    // The rows the answers hold for agree with a table read from nothing.
    if (lastRow < h - 1) {
        const RunTable kept = runTable;
        runTable = RunTable{};
        fillRunTables();
        const RunBits rowsHeld = (RunBits(1) << (std::max(lastRow - 1, 0) * kStride)) - 1;
        assert(((runTable.mayMatch ^ kept.mayMatch) & rowsHeld) == 0);
        runTable = kept;
    }
#endif
}

bool GameScene::mayMatchByRunTables(int cell) const {
    const int w = boardWidth;
    return ((runTable.mayMatch >> (cell / w * kStride + cell % w)) & 1) != 0;
}

GameScene::RunBits GameScene::tableSquares() const {
    // As checkButterfly: the other three cells of a 2 x 2 square through the cell have its
    // colour, may take part in a square and have no cover. `whole` marks a square of one colour
    // by its top left cell; `fit` the cells that may take part.
    const RunTable& table = runTable;
    const RunBits whole = table.sameColourAcross & (table.sameColourAcross >> kStride) & table.sameColourDown;
    const RunBits fit = table.squareCode & ~table.covered;
    const RunBits fitLeft = fit << 1, fitRight = fit >> 1, fitUp = fit << kStride, fitDown = fit >> kStride;
    return (whole & fitRight & fitDown & (fitRight >> kStride)) |                // the cell at top left
           ((whole << 1) & fitLeft & fitDown & (fitLeft >> kStride)) |            // top right
           ((whole << kStride) & fitUp & fitRight & (fitRight << kStride)) |      // bottom left
           ((whole << (kStride + 1)) & fitUp & fitLeft & (fitLeft << kStride));   // bottom right
}

bool GameScene::tableSquare(int cell) const {
    const int w = boardWidth;
    return ((tableSquares() >> (cell / w * kStride + cell % w)) & 1) != 0;
}

void GameScene::checkSameProc() {
    fillRunTables();
    const RunTable& table = runTable;
    const int w = boardWidth;
    // A cell the search examines (no hole or blocker, no cover, shown) counts its runs of three
    // or more each way; one with a run one way only counts a square as the other.
    RunBits crossing = table.acrossRuns & table.downRuns & ~table.skipped;
    const RunBits oneRun = (table.acrossRuns ^ table.downRuns) & ~table.skipped;
    const RunBits squares = (oneRun | table.moving) != 0 ? tableSquares() : 0;
    crossing |= oneRun & squares;
    // A piece not at rest is in no run itself, but may lie between runs of its colour.
    forEachCell(table.moving, w, [&](int cell, RunBits bit) {
        const int runs = (VChain(cell) > 1 ? 1 : 0) + (HChain(cell) > 1 ? 1 : 0);
        if (runs == 2 || (runs == 1 && (squares & bit) != 0)) crossing |= bit;
    });
    crossCells.clear();
    forEachCell(crossing, w, [&](int cell, RunBits) { crossCells.push_back(cell); });
}

void GameScene::checkDelCoinAll_2(float) {
    cascadeCheckRunning = true;
    actCounters.clear();
    actRecords.clear();
    checkSameProc();  // fills the run table too

    auto eligible = [this](int cell) {
        const GameCoin* piece = getCoinById(cell);
        return !skippedByCascade(piece->getType()) && isThereGrease(cell) == -1 && isCheckinGlass(cell) == -1 &&
               piece->isVisible() && piece->getState() == tile::state::kResting && !isInMatchRecord(cell);
    };
    int found = 0;
    // Most cells cannot match: the table tells them apart without the examination. A match
    // changes pieces (cleared, converging), so the table is filled again after one: all of it
    // while crossing cells anywhere are still to come, then only as far down as a run of three
    // or a square through the cells still to come (this row and those above) reaches.
    bool crossingFirst = true;
    auto examine = [&](int cell) {
        if (eligible(cell) && checkinOtherPlace(getCoinById(cell)->getType(), cell, 1) > 0) {
            ++found;
            if (crossingFirst) fillRunTables();
            else fillRunTablesDownTo(cell / boardWidth + 2);
        }
    };

    // Crossing cells first, then bottom-up and left to right: the tie-break between overlapping
    // matches.
    std::vector<int> crossing;
    crossing.swap(crossCells);  // the list is taken, not copied; its storage comes back below
    for (const int cell : crossing)
        if (mayMatchByRunTables(cell)) examine(cell);
    if (crossCells.empty()) {
        crossing.clear();
        crossCells.swap(crossing);
    }
    crossingFirst = false;
    for (int row = boardHeight - 1; row >= 0; --row) {
        for (int column = 0; column < boardWidth; ++column) {
            // On to the next cell of the row that the table, as it stands now, lets through.
            const unsigned ahead = rowBits(runTable.mayMatch, row) >> column;
            if (ahead == 0) break;
            column += std::countr_zero(ahead);
            examine(row * boardWidth + column);
        }
    }

    cascadeMatchCount = found;
    cascadeCheckRunning = false;
    if (feel) feel->cascadeSearched(found);
}
