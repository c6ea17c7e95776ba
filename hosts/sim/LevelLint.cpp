/*
 * Checks level files for mistakes that would leave a level unplayable or impossible to win, and
 * returns each as a line of text. checkFileText parses the file, sets aside levels with structural
 * problems and passes the others to checkLevel, which builds one LevelCheck per level. That class
 * lays the board's cells out once, then runs its checks in turn, all adding to one list. The goal
 * checks compare what a goal asks for with an upper bound on what the board and its refills can
 * supply, so a level without complaints is not proven winnable.
 */
#include "hosts/sim/LevelLint.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "engine/base/Json.h"
#include "game/board/TileCodes.h"
#include "game/level/BeltCircuit.h"
#include "game/level/EndlessRefill.h"
#include "game/level/LevelManager.h"
#include "game/level/TileCatalogue.h"

namespace pebbleton::sim {
namespace {

bool inRange(int code, int first, int last) { return code >= first && code <= last; }

/// 0 (no cell) is a piece code; 0 in a layer means no layer.
bool isPieceCode(int code) { return TileCatalogue::isPiece(code); }
bool isLayerCode(int code) { return TileCatalogue::isLayer(code); }
bool isGoalKind(int code) { return TileCatalogue::isGoalKind(code); }

bool isGrease(int code) { return code == 1615 || code == 1616; }
bool isIceCake(int code) { return inRange(code, 1661, 1666); }
/// Cake steps until a cake is gone: each step credits the cake goal once.
int cakeSteps(int code) { return code == 1620 ? 3 : code == 1606 ? 2 : code == 1601 ? 1 : 0; }

/// Columns x rows an ice cake covers from its top-left cell.
std::pair<int, int> iceCakeSpan(int code) {
    // Columns come first in each pair: 1661 is two wide and one high, 1664 one wide and two high.
    switch (code) {
        case 1661: return {2, 1};
        case 1662: return {2, 2};
        case 1663: return {3, 3};
        case 1664: return {1, 2};
        case 1665: return {2, 2};
        case 1666: return {3, 3};
        default: return {1, 1};
    }
}

/// The colour a piece code matches with (chained pieces, monkeys and specials by their colour).
int colourOf(int code) {
    // Each family lies at a fixed distance from the plain colours 1101-1106: 1203 gives 1103, 1904
    // gives 1104, 1312 gives 1102 and 1335 gives 1105. Other codes come back unchanged, so a plain
    // piece is its own colour and a blocker equals none of the six.
    if (inRange(code, 1201, 1206)) return code - 100;
    if (inRange(code, 1901, 1906)) return code - 800;
    if (inRange(code, 1301, 1306)) return code - 200;
    if (inRange(code, 1311, 1316)) return code - 210;
    if (inRange(code, 1321, 1326)) return code - 220;
    if (inRange(code, 1331, 1336)) return code - 230;
    return code;
}

// Stands for a supply that refills or new pieces keep up; atMost then skips the comparison with
// the goal's count.
constexpr int kUnlimited = std::numeric_limits<int>::max();

/// A board cell of a level with its record.
struct BoardCell {
    int index;  // board cell
    int grid;   // position in "candyBox"
    // Points into the level's own cells, so it is valid only as long as the level is alive and its
    // cells stay put.
    const LevelCell* record;
};

class LevelCheck {
public:
    // firstRow and firstColumn count from 1, the grid from 0: a board starting at row 2, column 3
    // has its first cell at kGridSize + 2. Cells are added row by row, and swappable and
    // holdsPieces rely on that when they look up row * width + column, which needs the whole board
    // to lie inside the grid.
    explicit LevelCheck(const Level& level) : level_(level) {
        for (int row = 0; row < level.height; ++row) {
            for (int column = 0; column < level.width; ++column) {
                const int grid = (level.firstRow - 1 + row) * Level::kGridSize + level.firstColumn - 1 + column;
                if (grid < 0 || grid >= static_cast<int>(level.cells.size())) continue;
                cells_.push_back(BoardCell{row * level.width + column, grid, &level.cells[std::size_t(grid)]});
            }
        }
    }

    // Works once per object, because the problem list is moved out at the end. A board without
    // cells returns early; otherwise it would also be reported as having no room for a move.
    std::vector<std::string> run() {
        if (level_.width < 1 || level_.height < 1) return {};
        checkCodes();
        checkIceCakes();
        checkMoves();
        checkMovesCanExist();
        checkGoals();
        for (std::string& problem : BeltCircuit::findProblems(level_)) problems_.push_back(std::move(problem));
        for (std::string& problem : EndlessRefill::findProblems(level_)) problems_.push_back(std::move(problem));
        return std::move(problems_);
    }

private:
    // Gives both positions: the index to look for in the file and the place on the board, which
    // differ when the board does not fill the grid.
    std::string where(const BoardCell& cell) const {
        return "\"candyBox\"[" + std::to_string(cell.grid) + "] (board " +
               BeltCircuit::describeCell(cell.index, level_.width) + ")";
    }

    void checkCodes() {
        for (const BoardCell& cell : cells_) {
            const LevelCell& record = *cell.record;
            if (!isPieceCode(record.boxID)) {
                problems_.push_back(where(cell) + ": \"boxID\" " + std::to_string(record.boxID) +
                                    (isLayerCode(record.boxID) ? " is a layer code, not a piece code"
                                                               : " is not a piece code of the tile catalogue"));
            }
            // The two layers are judged separately, so one cell can give two problems. The hole
            // test applies only to valid layer codes; an unknown code over a hole is reported
            // once, as unknown.
            for (const auto& [key, code] : {std::pair{"r1", record.r1}, std::pair{"r2", record.r2}}) {
                if (code == 0) continue;
                if (!isLayerCode(code)) {
                    problems_.push_back(where(cell) + ": \"" + key + "\" " + std::to_string(code) +
                                        (isPieceCode(code) ? " is a piece code, not a layer code"
                                                           : " is not a layer code of the tile catalogue"));
                } else if (record.boxID == 0) {
                    problems_.push_back(where(cell) + ": \"" + key + "\" " + std::to_string(code) +
                                        " lies over a hole (\"boxID\" 0)");
                }
            }
        }
        // Stops at the shorter of board width and list, so entries beyond the board's columns are
        // not judged.
        for (int column = 0; column < level_.width && column < int(level_.topHole.size()); ++column) {
            const int code = level_.topHole[std::size_t(column)];
            // 0 refills the column with random colours; a code of 1101 or more is what falls in.
            if (TileCatalogue::isRefill(code)) continue;
            problems_.push_back("\"topHoleBox\".\"topHole\"[" + std::to_string(column) + "] " + std::to_string(code) +
                                " is neither 0 (random colours) nor a piece code");
        }
    }

    void checkIceCakes() {
        for (const BoardCell& cell : cells_) {
            for (const int code : {cell.record->r1, cell.record->r2}) {
                if (!isIceCake(code)) continue;
                const auto [columns, rows] = iceCakeSpan(code);
                const int row = cell.index / level_.width, column = cell.index % level_.width;
                // Rows and columns count from 0. On a board 9 wide, a cake of two columns fits at
                // column 7 (7 + 2 = 9) and runs off at column 8 (8 + 2 = 10).
                if (column + columns > level_.width || row + rows > level_.height) {
                    problems_.push_back(where(cell) + ": the ice cake " + std::to_string(code) + " spans " +
                                        std::to_string(columns) + " x " + std::to_string(rows) +
                                        " cells and runs off the board");
                }
            }
        }
    }

    void checkMoves() {
        // -1 never runs out; anything else below 1 leaves no move to play.
        if (level_.moveCount < 1 && level_.moveCount != -1) {
            problems_.push_back("\"target\".\"moveCount\" " + std::to_string(level_.moveCount) +
                                " leaves no move to play");
        }
    }

    /// A board on which no swap can ever make a match: the game would look for a move, find
    /// none and reshuffle for ever. Nothing on the board changes without a move, so what the
    /// start board lacks it lacks for good.
    void checkMovesCanExist() {
        // The shape of the board is tested first, because it rules out moves whatever the pieces
        // are. The return keeps such a board from being reported a second time for its pieces.
        if (!hasRoomForASwappedRun()) {
            problems_.push_back(
                "no three cells in a line for pieces have another beside them to swap in from, so no move can ever "
                "be made");
            return;
        }
        // Looking right and down covers each neighbouring pair once, from its left or upper cell,
        // and swappable answers false beyond the edge. One pair is enough to pass: this does not
        // test whether swapping it makes a match.
        for (int row = 0; row < level_.height; ++row)
            for (int column = 0; column < level_.width; ++column)
                if (swappable(row, column) && (swappable(row, column + 1) || swappable(row + 1, column))) return;
        problems_.push_back(
            "no two neighbouring cells hold pieces that can be swapped (every piece is fixed, a cat or cream, or "
            "under glass or grease), so no move can ever be made");
    }

    /// A swap makes a run only by bringing a piece in from outside it: three cells in a line and
    /// a fourth beside one of them. (Squares need such a line too: a 2 x 2 block with a cell
    /// beside it holds one.)
    bool hasRoomForASwappedRun() const {
        for (int row = 0; row < level_.height; ++row)
            for (int column = 0; column < level_.width; ++column)
                for (const auto& [dRow, dColumn] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    // Three cells going right or down from here. A strip of 1 x 4 passes, as the
                    // fourth cell lies beside the line; a strip of 1 x 3 fails, since the only
                    // neighbours on the board are in the line itself, and a 2 x 2 board holds no
                    // line at all.
                    std::vector<std::pair<int, int>> line;
                    for (int k = 0; k < 3; ++k) line.emplace_back(row + k * dRow, column + k * dColumn);
                    if (!std::all_of(line.begin(), line.end(), [&](auto cell) { return holdsPieces(cell.first, cell.second); }))
                        continue;
                    for (const auto& [r, c] : line)
                        for (const auto& [nr, nc] : {std::pair{r - 1, c}, std::pair{r + 1, c}, std::pair{r, c - 1}, std::pair{r, c + 1}})
                            if (holdsPieces(nr, nc) && std::find(line.begin(), line.end(), std::pair{nr, nc}) == line.end())
                                return true;
                }
        return false;
    }

    /// Whether the start board's piece on (row, column) can be swapped.
    bool swappable(int row, int column) const {
        // The bounds test must come before the lookup; it also lets callers ask about row + 1 or
        // column + 1 at the edge.
        if (row < 0 || column < 0 || row >= level_.height || column >= level_.width) return false;
        const LevelCell& record = *cells_[std::size_t(row * level_.width + column)].record;
        const int code = record.boxID;
        if (!tile::isBoardPiece(code) || tile::isFixedPiece(code) || code == tile::kCat || tile::isCream(code))
            return false;
        // Glass or grease in either layer is enough to hold the piece in place.
        for (const int layer : {record.r1, record.r2})
            if (tile::isGlass(layer) || tile::isGrease(layer)) return false;
        return true;
    }

    void checkGoals() {
        if (level_.goalCount == 0) {
            problems_.push_back("no goals: \"target\".\"targetBoxID\" holds only 0, so the level can never be won");
            return;
        }
        std::map<int, int> seen;  // kind -> first goal number
        // Numbers in the messages count from 1. An unknown kind or a repeat ends the checks for
        // that goal, while a count below 1 does not, so such a goal can also be reported as one
        // the board cannot supply.
        for (int k = 0; k < level_.goalCount; ++k) {
            const LevelGoal& goal = level_.goals[std::size_t(k)];
            const std::string name = "goal " + std::to_string(k + 1) + " (kind " + std::to_string(goal.kind) + ")";
            if (!isGoalKind(goal.kind)) {
                problems_.push_back(name + " is not a goal kind of the tile catalogue");
                continue;
            }
            if (goal.count < 1) {
                problems_.push_back(name + " asks for " + std::to_string(goal.count) +
                                    ", at least 1 needed (a goal is only met when its count comes down to 0)");
            }
            // With kinds 1101, 1601, 1101 the third goal is reported as repeating goal 1. Its
            // supply is not examined, since the first goal of the kind already had that check.
            if (const auto it = seen.find(goal.kind); it != seen.end()) {
                problems_.push_back(name + " repeats goal " + std::to_string(it->second) +
                                    ": only the first goal of a kind is ever credited");
                continue;
            }
            seen.emplace(goal.kind, k + 1);
            const std::optional<std::string> why = whyUnmet(goal);
            if (why) problems_.push_back(name + " can never be met: " + *why);
        }
    }

    /// Counts the board cells whose record passes `test`, weighted by `weight`.
    template <class Weight>
    int countOnBoard(Weight weight) const {
        int total = 0;
        for (const BoardCell& cell : cells_) total += weight(*cell.record);
        return total;
    }
    // Both ends of the range are included, and only the piece itself is looked at, never the
    // layers.
    int piecesWith(int first, int last) const {
        return countOnBoard([&](const LevelCell& c) { return inRange(c.boxID, first, last) ? 1 : 0; });
    }
    // Counts layers, not cells: a cell where both r1 and r2 pass adds 2.
    int layersWith(bool (*test)(int)) const {
        return countOnBoard([&](const LevelCell& c) { return (test(c.r1) ? 1 : 0) + (test(c.r2) ? 1 : 0); });
    }
    /// Whether some column of the board refills with random colours, or with `code`.
    bool refillsRandomly() const {
        for (int column = 0; column < level_.width && column < int(level_.topHole.size()); ++column)
            if (level_.topHole[std::size_t(column)] < 1101) return true;
        return false;
    }
    bool refillsWith(bool (*test)(int)) const {
        for (int column = 0; column < level_.width && column < int(level_.topHole.size()); ++column)
            if (test(level_.topHole[std::size_t(column)])) return true;
        return false;
    }
    /// A cell pieces can pass through at some point of the level (only holes and fixed blocks
    /// never hold a piece).
    bool holdsPieces(int row, int column) const {
        if (row < 0 || column < 0 || row >= level_.height || column >= level_.width) return false;
        const int code = cells_[std::size_t(row * level_.width + column)].record->boxID;
        // Other blockers count as room, since they may be cleared during the level. The room tests
        // therefore ask what the board could ever allow, not what it allows at the start.
        return code != 0 && code != 1161;
    }
    // Length of the unbroken line through a cell in one direction and its opposite. The starting
    // cell is counted untested, so callers check it with holdsPieces first. With room in columns 2
    // to 5, starting at 3 gives 1 + 2 to the right + 1 to the left = 4.
    int runThrough(int row, int column, int dRow, int dColumn) const {
        int length = 1;
        for (int r = row + dRow, c = column + dColumn; holdsPieces(r, c); r += dRow, c += dColumn) ++length;
        for (int r = row - dRow, c = column - dColumn; holdsPieces(r, c); r -= dRow, c -= dColumn) ++length;
        return length;
    }
    /// Whether the board has room for a line of four (a stripe) / an L or T (an area bomb).
    bool hasRoomForLineOfFour() const {
        for (int row = 0; row < level_.height; ++row)
            for (int column = 0; column < level_.width; ++column)
                if (holdsPieces(row, column) && (runThrough(row, column, 0, 1) >= 4 || runThrough(row, column, 1, 0) >= 4))
                    return true;
        return false;
    }
    bool hasRoomForLOrT() const {
        // Looks for the cell where both arms meet: three in its row and three in its column share
        // that cell and make five. It may be the end or the middle of either arm, which covers L
        // and T alike.
        for (int row = 0; row < level_.height; ++row)
            for (int column = 0; column < level_.width; ++column)
                if (holdsPieces(row, column) && runThrough(row, column, 0, 1) >= 3 && runThrough(row, column, 1, 0) >= 3)
                    return true;
        return false;
    }

    /// The animated once-per-move steps in the order the blocker pass meets them.
    enum class ClimbingStep { Belts, Mice, Monkeys, MouseMarkers };
    // Mice and mouse markers both go by 1614 but are separate steps: the first depends on a goal
    // of that kind, the second on a layer with that code on the board.
    bool climbingStepApplies(ClimbingStep step) const {
        const auto goalOf = [&](int kind) {
            for (int k = 0; k < level_.goalCount; ++k)
                if (level_.goals[std::size_t(k)].kind == kind) return true;
            return false;
        };
        switch (step) {
            case ClimbingStep::Belts: return layersWith([](int code) { return inRange(code, 1146, 1156); }) > 0;
            case ClimbingStep::Mice: return goalOf(1614);
            case ClimbingStep::Monkeys: return goalOf(1702);
            case ClimbingStep::MouseMarkers: return layersWith([](int code) { return code == 1614; }) > 0;
        }
        return false;
    }
    /// The steps alternate within a pass: the first that applies runs, the next only resets the
    /// pass, the third runs. With an even number applying, the second and fourth never run;
    /// with an odd number the next pass runs the ones skipped.
    bool climbingStepRuns(ClimbingStep step) const {
        // Position counts from 0 among the steps that apply. With only belts and mice, belts have
        // position 0 and run, mice have position 1 and never do; adding monkeys makes three, an
        // odd number, so all of them run. A step that does not apply keeps -1 and is turned down
        // first.
        int applying = 0, position = -1;
        for (const ClimbingStep s : {ClimbingStep::Belts, ClimbingStep::Mice, ClimbingStep::Monkeys,
                                     ClimbingStep::MouseMarkers}) {
            if (!climbingStepApplies(s)) continue;
            if (s == step) position = applying;
            ++applying;
        }
        return position >= 0 && (applying % 2 == 1 || position % 2 == 0);
    }
    // Picks the reason why nothing joins, assuming that nothing does. whyUnmet builds this text
    // even when mice or monkeys do join, but the supply is then unlimited and atMost drops it.
    std::string whyNoneJoin(ClimbingStep step) const {
        if (!climbingStepRuns(step)) {
            return ", and none join: with belts, mice, monkeys and mouse markers the level runs only every other one of "
                   "these steps, so this one never runs";
        }
        return ", and none join: the bottom row never holds a piece";
    }
    bool bottomRowHoldsPieces() const {
        for (int column = 0; column < level_.width; ++column)
            if (holdsPieces(level_.height - 1, column)) return true;
        return false;
    }

    /// Why `goal` cannot be met on this board, or nothing when it can.
    std::optional<std::string> whyUnmet(const LevelGoal& goal) const {
        // Turns a supply into a verdict: none at all, too few, or no objection. A goal of 10 with
        // a supply of 6 gives "it asks for 10 but the board yields only 6". `what` is also read
        // after "the board has no", so its wording has to fit both sentences.
        const auto atMost = [&](int supply, const std::string& what) -> std::optional<std::string> {
            if (supply == 0) return "the board has no " + what;
            if (supply != kUnlimited && goal.count > supply) {
                return "it asks for " + std::to_string(goal.count) + " but the board yields only " +
                       std::to_string(supply) + " (" + what + ")";
            }
            return std::nullopt;
        };
        const int kind = goal.kind;
        if (inRange(kind, 1101, 1106)) {
            // New pieces are random colours 1-5; the sixth comes only from the file or the top.
            const int onBoard = countOnBoard([&](const LevelCell& c) {
                // Chained pieces, monkeys and specials count towards their colour through
                // colourOf, so 1203 on the board supplies goal 1103.
                return c.boxID >= 1101 && colourOf(c.boxID) == kind && !inRange(c.boxID, 1501, 1504) ? 1 : 0;
            });
            // For goal 1106 a column refilling with 0 does not help, but one that drops 1106 or
            // 1206 makes the supply unlimited. Only the entries above the board's own columns are
            // searched.
            const bool refilled = (kind <= 1105 && refillsRandomly()) ||
                                  std::any_of(level_.topHole.begin(), level_.topHole.begin() +
                                                  std::min<std::ptrdiff_t>(level_.width, level_.topHole.size()),
                                              [&](int code) { return code >= 1101 && colourOf(code) == kind; });
            return atMost(refilled ? kUnlimited : onBoard, "pieces of colour " + std::to_string(kind - 1100));
        }
        switch (kind) {
            // A single one on the board counts as an endless supply, unlike the roasters and cats
            // below, which are counted one by one.
            case 1122: return atMost(piecesWith(1122, 1122) ? kUnlimited : 0, "green devils (1122)");
            case 1125: return atMost(piecesWith(1951, 1952), "roasters (1951, 1952)");
            case 1141: return atMost(piecesWith(1121, 1121), "cats (1121)");
            case 1142:
                // The weight is the number of steps a piece gives: 1142 counts 1 and 1145 counts
                // 4, so one of each can meet a goal of 5.
                return atMost(countOnBoard([](const LevelCell& c) {
                                  return inRange(c.boxID, 1142, 1145) ? c.boxID - 1141 : 0;
                              }),
                              "strawberry steps (1142-1145, one per strength)");
            case 1403:
                // Room to make the piece or one already placed will do, and either lifts the
                // limit.
                return atMost(hasRoomForLOrT() || piecesWith(1321, 1326) ? kUnlimited : 0,
                              "room for an L or T of five, and no area bomb (1321-1326)");
            case 1706:
                return atMost(hasRoomForLineOfFour() || piecesWith(1301, 1316) ? kUnlimited : 0,
                              "room for a line of four, and no stripe (1301-1316)");
            case 1501:
            case 1502:
            case 1503:
            case 1504: {
                const bool fromTop = std::any_of(level_.topHole.begin(), level_.topHole.begin() +
                                                     std::min<std::ptrdiff_t>(level_.width, level_.topHole.size()),
                                                 [&](int code) { return code == kind; });
                return atMost(fromTop ? kUnlimited : piecesWith(kind, kind), "cream " + std::to_string(kind));
            }
            // Counted by the layer code, which stands on the cake's top-left cell alone, so a 3 x
            // 3 cake is one cake and not nine.
            case 1505: return atMost(layersWith(isIceCake), "ice cakes (1661-1666)");
            case 1601:
                // The larger of the two layers counts, not their sum: 1606 with 1601 on the same
                // cell gives 2 steps, not 3.
                return atMost(countOnBoard([](const LevelCell& c) { return std::max(cakeSteps(c.r1), cakeSteps(c.r2)); }),
                              "cake steps (1601, 1606, 1620, one per strength)");
            case 1607: {
                // Painting spreads from the stones there are, onto cells not painted yet.
                const int stones = countOnBoard([](const LevelCell& c) { return c.r1 == 1607 || c.r2 == 1607 ? 1 : 0; });
                // Needs its own message: without a stone there may be plenty of cells to paint, so
                // the supply test below would find nothing wrong.
                if (stones == 0) return std::string("the board has no white stone (1607) to paint from");
                // Holes and cells that already have a stone in either layer cannot be painted. A
                // board of 60 cells that are not holes, 4 of them with stones, supplies at most
                // 56.
                const int unpainted = countOnBoard([](const LevelCell& c) {
                    return c.boxID != 0 && c.r1 != 1607 && c.r2 != 1607 ? 1 : 0;
                });
                return atMost(unpainted, "cells left to paint");
            }
            case 1616:
            case 1617: return atMost(layersWith(isGrease) ? kUnlimited : 0, "grease (1615, 1616)");
            case 1915: return atMost(piecesWith(1911, 1913), "glass babies (1911-1913)");
            case 1614: {
                // Mice join the bottom row after every move the mouse step runs; else only the
                // mice the pieces carry from the start can be caught.
                const int markers = layersWith([](int code) { return code == 1614; });
                const bool joining = climbingStepRuns(ClimbingStep::Mice) && bottomRowHoldsPieces();
                return atMost(joining ? kUnlimited : markers, "mice carried at the start (layer 1614)" +
                                                                  whyNoneJoin(ClimbingStep::Mice));
            }
            case 1702: {
                const int onBoard = piecesWith(1901, 1906);
                // Both conditions are needed: the monkey step has to run in this level, and the
                // bottom row must have a cell that can hold a piece. Otherwise the goal is limited
                // to the monkeys placed at the start.
                const bool joining = climbingStepRuns(ClimbingStep::Monkeys) && bottomRowHoldsPieces();
                return atMost(joining ? kUnlimited : onBoard, "monkeys on the board at the start (1901-1906)" +
                                                                  whyNoneJoin(ClimbingStep::Monkeys));
            }
            // A kind without a rule here raises no objection, so a new goal kind goes unchecked
            // until it gets a case.
            default: return std::nullopt;
        }
    }

    const Level& level_;
    std::vector<BoardCell> cells_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> LevelLint::checkLevel(const Level& level) { return LevelCheck(level).run(); }


// Gives the first number of a shipped file's name, 101 for "level-101-200.json", whatever folder
// it is in, and 0 for any other name. At most four digits are matched, which keeps stoi within
// range.
int LevelLint::firstLevelOfFileName(const std::string& fileName) {
    static const std::regex shipped(R"(level-(\d{1,4})-(\d{1,4})\.json)");
    const std::string base = std::filesystem::path(fileName).filename().string();
    std::smatch match;
    if (!std::regex_match(base, match, shipped)) return 0;
    return std::stoi(match[1].str());
}

// A file with a shipped name is held to the game's rules for whole files and numbered from its
// name; any other file may hold any number of levels, numbered from 1.
std::vector<std::string> LevelLint::checkFileText(std::string_view text, const std::string& fileName) {
    const int shippedFirst = firstLevelOfFileName(fileName);
    const int first = shippedFirst > 0 ? shippedFirst : 1;
    std::vector<std::string> problems;
    if (shippedFirst > 0) {
        const std::string base = std::filesystem::path(fileName).filename().string();
        const std::string expected = std::filesystem::path(LevelManager::levelFileName(shippedFirst)).filename().string();
        // Compares with the name the game would build for that first level, so a right start with
        // a wrong end is caught too. The first level must also open a block and not lie past the
        // last one.
        if (base != expected || (shippedFirst - 1) % LevelManager::kLevelsPerFile != 0 ||
            shippedFirst > LevelManager::kLastLevel) {
            problems.push_back("the file name does not name a block of 100 levels the game reads "
                               "(level-1-100.json, level-101-200.json ... level-1901-2000.json)");
        }
        for (std::string& line : LevelManager::findFileProblems(text, first)) problems.push_back(std::move(line));
    }

    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok() || !parsed.document.IsArray()) {
        // Already described for a shipped file; say it here for the others.
        if (shippedFirst == 0) problems = LevelManager::findFileProblems(text, first);
        return problems;
    }
    const pe::JsonValue& root = parsed.document;
    if (shippedFirst == 0 && root.Size() == 0) problems.push_back("the file holds no level objects");
    for (rapidjson::SizeType i = 0; i < root.Size(); ++i) {
        // In "level-101-200.json" the object at index 4 is level 105.
        const int number = first + static_cast<int>(i);
        const std::string prefix = "level " + std::to_string(number) + ": ";
        const std::vector<std::string> structural = Level::findProblems(root[i]);
        // For a shipped name findFileProblems has already gone over the file, so these lines are
        // added only for other files.
        if (shippedFirst == 0) {
            for (const std::string& problem : structural) problems.push_back(prefix + problem);
        }
        // checkLevel looks only at levels with sound structure that init accepted; the rest are
        // passed over here and the loop goes on, so one bad level does not hide problems in later
        // ones.
        if (!structural.empty()) continue;
        pe::RefPtr<Level> level = Level::create();
        if (!level->init(number, root[i])) continue;
        for (const std::string& problem : LevelLint::checkLevel(*level)) problems.push_back(prefix + problem);
    }
    return problems;
}

}  // namespace pebbleton::sim
