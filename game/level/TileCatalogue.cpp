#include "game/level/TileCatalogue.h"

#include <algorithm>
#include <iterator>

#include "game/level/BeltCircuit.h"

namespace {

struct CodeRange {
    int first;
    int last;
};

template <std::size_t N>
bool inRanges(int code, const CodeRange (&ranges)[N]) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [code](CodeRange r) { return code >= r.first && code <= r.last; });
}

constexpr CodeRange kPieceCodes[] = {
    {0, 0},          // no cell (a hole)
    {1101, 1106},    // plain pieces
    {1121, 1122},    // cat, green devil
    {1142, 1145},    // strawberries
    {1161, 1161},    // fixed block
    {1201, 1206},    // chained pieces
    {1301, 1306},    // row stripes
    {1311, 1316},    // column stripes
    {1321, 1326},    // area bombs
    {1331, 1336},    // butterflies
    {1341, 1341},    // colour bomb
    {1501, 1504},    // cream
    {1901, 1906},    // monkeys
    {1911, 1913},    // glass babies
    {1951, 1952},    // roasters
};
constexpr CodeRange kLayerCodes[] = {
    {BeltCircuit::kFirstCode, BeltCircuit::kLastCode},
    {1601, 1601},  // cakes
    {1606, 1606},
    {1620, 1620},
    {1607, 1607},  // white stone
    {1608, 1616},  // glass, snow, the mouse marker, grease
    {1661, 1666},  // ice cakes
};
constexpr CodeRange kGoalKinds[] = {
    {1101, 1106},  // pieces of a colour
    {1122, 1122},  // green devils
    {1125, 1125},  // roasters
    {1141, 1141},  // cats
    {1142, 1142},  // strawberry steps
    {1403, 1403},  // area bombs cleared
    {1501, 1504},  // cream leaving the board
    {1505, 1505},  // ice cakes freed
    {1601, 1601},  // cake steps
    {1607, 1607},  // white stones painted
    {1614, 1614},  // mice caught
    {1616, 1617},  // grease cleared
    {1702, 1702},  // monkeys
    {1706, 1706},  // stripes cleared
    {1915, 1915},  // glass babies
};

}  // namespace

bool TileCatalogue::isPiece(int code) { return inRanges(code, kPieceCodes); }
bool TileCatalogue::isLayer(int code) { return inRanges(code, kLayerCodes); }
bool TileCatalogue::isGoalKind(int code) { return inRanges(code, kGoalKinds); }

std::string TileCatalogue::describeGridEntry(const Level& level, int grid) {
    const int row = grid / Level::kGridSize - (level.firstRow - 1);
    const int column = grid % Level::kGridSize - (level.firstColumn - 1);
    return "\"candyBox\"[" + std::to_string(grid) + "] (board " +
           BeltCircuit::describeCell(row * level.width + column, level.width) + ")";
}

std::vector<std::string> TileCatalogue::findUnknownCodes(const Level& level) {
    std::vector<std::string> problems;
    for (int row = 0; row < level.height; ++row) {
        for (int column = 0; column < level.width; ++column) {
            const int grid = (level.firstRow - 1 + row) * Level::kGridSize + level.firstColumn - 1 + column;
            if (grid < 0 || grid >= static_cast<int>(level.cells.size())) continue;
            const int code = level.cells[static_cast<std::size_t>(grid)].boxID;
            if (!isPiece(code)) {
                problems.push_back(describeGridEntry(level, grid) + ": \"boxID\" " + std::to_string(code) +
                                   " is not a piece code of the tile catalogue");
            }
        }
    }
    for (int column = 0; column < level.width && column < static_cast<int>(level.topHole.size()); ++column) {
        // Codes up to 1100 refill with random colours, as 0 does (the lint still reports them).
        const int code = level.topHole[static_cast<std::size_t>(column)];
        if (code > kLastNonPiece && !isPiece(code)) {
            problems.push_back("\"topHoleBox\".\"topHole\"[" + std::to_string(column) + "] " + std::to_string(code) +
                               " is not a piece code of the tile catalogue");
        }
    }
    return problems;
}
