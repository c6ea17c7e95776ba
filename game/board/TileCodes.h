#pragma once
// The tile codes of the game: the integer kind of a piece, a layer sprite, a goal or an effect
// piece, as level files and GameCoin::type hold them, and the states of a piece in the turn engine.
// One home for this knowledge, shared by every concern of the game scene and by the hosts.
#include <array>
#include <cstdint>

namespace tile {

/// Whether `code` lies in [first, last].
constexpr bool inRange(int code, int first, int last) { return code >= first && code <= last; }

// Piece states (GameCoin::state).
namespace state {
constexpr int kResting = 0;     // sits on its cell and can be matched
constexpr int kEmpty = 1;       // cleared and hidden, the cell waits to be filled
constexpr int kSelected = 2;    // selected for a plain clear
constexpr int kMoving = 3;      // a swap, fall or slide animation runs on it
constexpr int kConverging = 4;  // flies into a new special piece, or is held by an effect
constexpr int kClaimed = 6;     // claimed by a bonus colour bomb
}  // namespace state

// No cell (a hole) and the hidden auxiliary pieces.
constexpr int kHole = 0;
constexpr int kHiddenCoin = 100;  // invisible, drawn with the picture of kFirstPlain
constexpr int kNoticeCoin = 101;  // the five-moves-left notice piece
constexpr int kLastNonPiece = 1100;  // every board piece has a code above this
/// A board piece proper: neither a hole nor an auxiliary piece.
constexpr bool isBoardPiece(int code) { return code > kLastNonPiece; }

// Plain pieces of colours 1 to 6; new random pieces take only the first five.
constexpr int kFirstPlain = 1101;
constexpr int kLastPlain = 1106;
constexpr int kLastRandomPlain = 1105;
constexpr int kRandomColours = kLastRandomPlain - kFirstPlain + 1;
constexpr bool isPlain(int code) { return inRange(code, kFirstPlain, kLastPlain); }

// One-hit and spreading blockers.
constexpr int kCat = 1121;
constexpr int kGreenDevil = 1122;

// Strawberries, four strengths: the weakest is also the goal; the effect piece is stored as it.
constexpr int kStrawberry = 1142;
constexpr int kStrongestStrawberry = 1145;
constexpr int kStrawberryEffect = 11420;
constexpr bool isStrawberry(int code) { return inRange(code, kStrawberry, kStrongestStrawberry); }
/// A strawberry that a hit weakens rather than clears.
constexpr bool isStrongStrawberry(int code) { return inRange(code, kStrawberry + 1, kStrongestStrawberry); }

// Conveyor belt cells.
constexpr int kFirstBelt = 1146;
constexpr int kLastBelt = 1156;
constexpr bool isBelt(int code) { return inRange(code, kFirstBelt, kLastBelt); }

// Fixed block: never moves, never matched, skipped by special-piece clearing.
constexpr int kFixedBlock = 1161;

// Chained plain pieces: the colour is the code less kChainOffset.
constexpr int kFirstChained = 1201;
constexpr int kLastChained = 1206;
constexpr int kChainOffset = 100;
constexpr bool isChained(int code) { return inRange(code, kFirstChained, kLastChained); }

// Special pieces: stripes, area bombs, butterflies (each of colour code less its offset) and
// the colourless colour bomb.
constexpr int kFirstRowStripe = 1301;
constexpr int kLastRowStripe = 1306;
constexpr int kFirstColumnStripe = 1311;
constexpr int kLastColumnStripe = 1316;
constexpr int kFirstAreaBomb = 1321;
constexpr int kLastAreaBomb = 1326;
constexpr int kFirstButterfly = 1331;
constexpr int kLastButterfly = 1336;
constexpr int kColourBomb = 1341;
constexpr int kRowStripeOffset = 200;
constexpr int kColumnStripeOffset = 210;
constexpr int kAreaBombOffset = 220;
constexpr int kButterflyOffset = 230;
constexpr bool isRowStripe(int code) { return inRange(code, kFirstRowStripe, kLastRowStripe); }
constexpr bool isColumnStripe(int code) { return inRange(code, kFirstColumnStripe, kLastColumnStripe); }
constexpr bool isStripe(int code) { return isRowStripe(code) || isColumnStripe(code); }
constexpr bool isAreaBomb(int code) { return inRange(code, kFirstAreaBomb, kLastAreaBomb); }
constexpr bool isButterfly(int code) { return inRange(code, kFirstButterfly, kLastButterfly); }
/// Any code from the first stripe to the colour bomb.
constexpr bool isSpecial(int code) { return inRange(code, kFirstRowStripe, kColourBomb); }

// Cream: cannot be matched, leaves the board at the bottom of its column.
constexpr int kFirstCream = 1501;
constexpr int kLastCream = 1504;
constexpr bool isCream(int code) { return inRange(code, kFirstCream, kLastCream); }

// Cakes, three strengths (kCake the weakest, also the goal).
constexpr int kCake = 1601;
constexpr int kMiddleCake = 1606;
constexpr int kStrongestCake = 1620;
constexpr bool isCake(int code) { return code == kCake || code == kMiddleCake || code == kStrongestCake; }

// White stone (a painted cell), also its goal.
constexpr int kWhiteStone = 1607;

// Glass, three strengths (the last is the weakest).
constexpr int kWeakestGlass = 1608;
constexpr int kStrongestGlass = 1610;
constexpr bool isGlass(int code) { return inRange(code, kWeakestGlass, kStrongestGlass); }

// Snow, three strengths.
constexpr int kWeakestSnow = 1611;
constexpr int kStrongestSnow = 1613;
constexpr bool isSnow(int code) { return inRange(code, kWeakestSnow, kStrongestSnow); }

// Mouse: a marker sprite carried by a piece (its tag there), also its goal.
constexpr int kMouse = 1614;

// Grease, two strengths; the stronger is also a goal.
constexpr int kWeakGrease = 1615;
constexpr int kStrongGrease = 1616;
constexpr bool isGrease(int code) { return inRange(code, kWeakGrease, kStrongGrease); }

// Ice cakes spanning several cells, anchored at their top-left cell; all drawn with the
// ice-cake goal picture.
constexpr int kFirstIceCake = 1661;
constexpr int kLastIceCake = 1666;
constexpr bool isIceCake(int code) { return inRange(code, kFirstIceCake, kLastIceCake); }

// Monkeys: the colour is the code less kMonkeyOffset.
constexpr int kFirstMonkey = 1901;
constexpr int kLastMonkey = 1906;
constexpr int kMonkeyOffset = 800;
constexpr bool isMonkey(int code) { return inRange(code, kFirstMonkey, kLastMonkey); }

// Glass babies, three strengths (the first is the weakest).
constexpr int kWeakestGlassBaby = 1911;
constexpr int kStrongestGlassBaby = 1913;
constexpr bool isGlassBaby(int code) { return inRange(code, kWeakestGlassBaby, kStrongestGlassBaby); }

// Roasters.
constexpr int kOpenRoaster = 1951;
constexpr int kClosedRoaster = 1952;
constexpr bool isRoaster(int code) { return code == kOpenRoaster || code == kClosedRoaster; }

// Pieces that never fall, slide or swap by themselves.
constexpr bool isFixedPieceKind(int code) {
    return code == kFixedBlock || isRoaster(code) || isStrawberry(code) || isChained(code) || isGlassBaby(code) ||
           code == kGreenDevil;
}

namespace detail {
// Every cell a drop step or an empty-cell search passes asks whether it holds a fixed piece: one
// bit per code from the lowest fixed kind to the highest answers that in a few instructions.
constexpr int kFirstFixed = kGreenDevil;
constexpr int kLastFixed = kClosedRoaster;
inline constexpr auto kFixedBits = [] {
    std::array<std::uint64_t, (kLastFixed - kFirstFixed) / 64 + 1> bits{};
    for (int code = kFirstFixed; code <= kLastFixed; ++code) {
        const auto k = static_cast<unsigned>(code - kFirstFixed);
        if (isFixedPieceKind(code)) bits[k / 64] |= std::uint64_t{1} << (k % 64);
    }
    return bits;
}();
}  // namespace detail

/// isFixedPieceKind, read from the bit table.
constexpr bool isFixedPiece(int code) {
    const unsigned k = static_cast<unsigned>(code) - static_cast<unsigned>(detail::kFirstFixed);
    return k <= static_cast<unsigned>(detail::kLastFixed - detail::kFirstFixed) &&
           (detail::kFixedBits[k / 64] >> (k % 64) & 1u) != 0;
}

namespace detail {
constexpr bool fixedTableAgrees() {
    for (int code = -2; code <= 5000; ++code)
        if (isFixedPiece(code) != isFixedPieceKind(code)) return false;
    return true;
}
static_assert(fixedTableAgrees(), "the fixed-piece table must hold every fixed kind and no other code");
}  // namespace detail

// Codes that are only goal kinds (or flying effect pieces).
constexpr int kRoasterGoal = 1125;
constexpr int kCatGoal = 1141;
constexpr int kAreaBombGoal = 1403;
constexpr int kIceCakeGoal = 1505;
constexpr int kGreaseGoal = 1617;
constexpr int kMonkeyGoal = 1702;
constexpr int kStripeGoal = 1706;
constexpr int kGlassBabyGoal = 1915;

// Effect pictures.
constexpr int kColourBeam = 3001;
constexpr int kWaitingButterfly = 3002;
constexpr int kMouseGoalMark = 3003;
constexpr int kEscapeMark = 3004;
constexpr int kOuterFrame = 3005;
constexpr int kInnerFrame = 3006;

}  // namespace tile
