#!/usr/bin/python3
"""Writes the starter level file assets/data/level-1-100.json.

Levels 1 to 10 are shaped by hand below (board size, holes, goals, moves); levels 11 to 20
introduce the blockers one level at a time (the BLOCKER_LEVELS table); levels 21 to 30 start with
special pieces side by side to combine (the SPECIAL_LEVELS table); levels 31 to 36 bring the
blockers that spread or climb at the end of a move (the CLIMBING_LEVELS table); levels 37 to 40
bring in the conveyor belts (the BELT_LEVELS table); the other levels up to 100 are simple levels
drawn from a fixed seed. Every board is filled with plain pieces 1101-1105 so that it starts
without a run of three or a 2 x 2 square (the game would redraw those) and with at least three
swaps that make a run. The output is the same on every run.

Usage: starter_levels.py [FOLDER]   (default: assets/data of this repository)

The level files themselves are written by levelset.py, which keeps levels 1 to 40 from here as
they are; running this script runs `levelset.py build`.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_levels  # noqa: E402
from shapes import centre  # noqa: E402  (the generated chapters draw the same centre hole)

GRID = 9
COLOURS = (1101, 1102, 1103, 1104, 1105)  # the colours the refill makes; 1106 is never used here
RANDOM_REFILL = 0  # a "topHole" entry below 1101: the column refills with random colours
MIN_MOVES = 3


class Random:
    """xorshift32: small, and the same in every Python version."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def below(self, n):
        return self.next() % n

    def choice(self, items):
        return items[self.below(len(items))]


# Hole patterns in board coordinates (row, column), given the board's width and height.
def no_holes(w, h):
    return set()


def corners(w, h):
    return {(0, 0), (0, w - 1), (h - 1, 0), (h - 1, w - 1)}


def top_corners(w, h):
    return {(0, 0), (0, w - 1)}


def bottom_corners(w, h):
    return {(h - 1, 0), (h - 1, w - 1)}


def side_notches(w, h):
    return {(h // 2, 0), (h // 2, w - 1)}


def centre_plus(w, h):
    r, c = h // 2, w // 2
    return {(r, c), (r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)}


def top_notch(w, h):
    c = w // 2
    return {(0, c), (0, c - 1)} if w % 2 == 0 else {(0, c)}


def pillars(w, h):
    r = h // 2
    return {(r - 1, 2), (r, 2), (r - 1, w - 3), (r, w - 3)}


# Levels 1 to 10: (width, height, holes, goals as (colour, count), moves).
STARTER = [
    (7, 7, no_holes, [(1101, 20)], 22),
    (8, 8, no_holes, [(1102, 25)], 22),
    (6, 8, no_holes, [(1103, 20), (1105, 20)], 24),
    (9, 9, corners, [(1104, 30)], 25),
    (7, 9, side_notches, [(1101, 25), (1102, 25)], 28),
    (8, 6, top_notch, [(1105, 25)], 22),
    (9, 9, centre_plus, [(1103, 32)], 30),
    (6, 6, no_holes, [(1102, 20)], 18),
    (8, 9, bottom_corners, [(1104, 30), (1101, 25)], 30),
    (9, 7, pillars, [(1105, 30), (1103, 25)], 30),
]

# Sizes the board geometry knows, and hole patterns, for the generated levels.
SIZES = [(6, 6), (6, 8), (6, 9), (7, 6), (7, 7), (7, 8), (7, 9), (8, 6), (8, 7), (8, 8), (8, 9),
         (9, 7), (9, 8), (9, 9), (6, 7)]
PATTERNS = [no_holes, no_holes, corners, top_corners, bottom_corners, side_notches, centre, top_notch,
            centre_plus, pillars]


def generated_shape(number, rng):
    """Board, goals and moves of a generated level: goals grow slowly with the level number."""
    width, height = rng.choice(SIZES)
    holes = rng.choice(PATTERNS)
    step = (number - 11) // 10  # 0 for levels 11-20 ... 8 for 91-100
    colours = list(COLOURS)
    first = colours.pop(rng.below(len(colours)))
    if rng.below(3) == 0:
        goals = [(first, 20 + step + rng.below(6))]
    else:
        second = colours.pop(rng.below(len(colours)))
        goals = [(first, 16 + step // 2 + rng.below(5)), (second, 14 + step // 2 + rng.below(5))]
    # One colour fills more slowly than two; small boards cascade less.
    total = sum(count for _, count in goals)
    area = width * height
    if len(goals) == 1:
        moves = total * (95 if area < 50 else 85 if area < 72 else 75) // 100
    else:
        moves = total * (55 if area < 50 else 50) // 100 + 4
    return width, height, holes, goals, max(15, min(30, moves))


def fill_board(width, height, holes, rng, fixed=None):
    """Rows of piece codes: plain colours that start no run or square, with enough moves. `fixed`
    maps cells (row, column) to piece codes placed as they are (blockers)."""
    fixed = fixed or {}
    while True:
        board = [[0] * width for _ in range(height)]
        flat = []  # codes in cell order, as the game's colour choice walks them
        for r in range(height):
            for c in range(width):
                if (r, c) in holes:
                    flat.append(0)
                    continue
                if (r, c) in fixed:
                    board[r][c] = fixed[(r, c)]
                    flat.append(fixed[(r, c)])
                    continue
                options = [code for code in COLOURS if not starts_pattern(flat, board, r, c, width, code)]
                code = rng.choice(options)
                board[r][c] = code
                flat.append(code)
        if check_levels.count_moves(board) >= MIN_MOVES:
            return board


def starts_pattern(flat, board, r, c, width, code):
    """True when code at (r, c) would be redrawn by the game's start-board colour choice: two
    equal codes before it in cell order, two above it, or a 2 x 2 square."""
    i = len(flat)
    if i > 1 and flat[i - 1] == flat[i - 2] == code:
        return True
    if r >= 2 and board[r - 1][c] == board[r - 2][c] == code:
        return True
    return r >= 1 and c >= 1 and board[r][c - 1] == board[r - 1][c - 1] == board[r - 1][c] == code


def level_object(width, height, holes, goals, moves, rng, pieces=None, layers=None, chained=()):
    """A level object. `pieces` places blocker pieces by cell, `layers` gives cells their "r1"
    and "r2" codes, and the plain pieces on the `chained` cells are chained (same colour)."""
    column, row = 1 + (GRID - width) // 2, 1 + (GRID - height) // 2
    board = fill_board(width, height, holes(width, height), rng, pieces)
    for r, c in chained:
        board[r][c] += 100
    layers = layers or {}
    cells = []
    for gr in range(GRID):
        for gc in range(GRID):
            r, c = gr - (row - 1), gc - (column - 1)
            inside = 0 <= r < height and 0 <= c < width
            r1, r2 = layers.get((r, c), (0, 0)) if inside else (0, 0)
            cells.append({"boxID": board[r][c] if inside else 0, "r1": r1, "r2": r2})
    kinds = [kind for kind, _ in goals] + [0] * (4 - len(goals))
    counts = [count for _, count in goals] + [0] * (4 - len(goals))
    return {
        "target": {"targetBoxID": kinds, "targetBoxCount": counts, "moveCount": moves},
        "boardSize": [column, row, width, height],
        "topHoleBox": {"topHole": [RANDOM_REFILL] * GRID},
        "candyBox": cells,
    }


# Levels 11 to 20: one blocker at a time, each with the goal it credits. Cells are (row, column)
# of the board. "pieces" are blockers in the piece layer, "layers" the "r1"/"r2" codes of a cell,
# "chained" the plain pieces that start chained.
CAT, GREEN_DEVIL, STRAWBERRY_2, STRAWBERRY_3, STRAWBERRY_4 = 1121, 1122, 1143, 1144, 1145
GLASS_1, GLASS_2, SNOW_1, SNOW_2, SNOW_3 = 1608, 1609, 1611, 1612, 1613
CAKE_2, CAKE_3, WHITE_STONE, GREASE_1, GREASE_2 = 1606, 1620, 1607, 1615, 1616
ICE_CAKE_SQUARE, ICE_CAKE_SQUARE_UPRIGHT, ICE_CAKE_TALL = 1662, 1665, 1664
GLASS_BABY_2, GLASS_BABY_3, ROASTER_CLOSED, CREAM = 1912, 1913, 1952, 1501


def snowed_ice_cake(code, top_left, columns, rows, snow):
    """Layers of one ice cake with `snow` on every cell it covers."""
    r0, c0 = top_left
    layers = {(r0 + dr, c0 + dc): (snow, 0) for dr in range(rows) for dc in range(columns)}
    layers[top_left] = (code, snow)
    return layers


BLOCKER_LEVELS = {
    # Cats: cleared by a match beside them (or any hit), each one credits the cat goal.
    11: dict(size=(7, 8), holes=no_holes, goals=[(1141, 8)], moves=18,
             pieces={cell: CAT for cell in [(1, 1), (1, 5), (2, 3), (4, 0), (4, 6), (5, 2), (5, 4), (7, 3)]}),
    # Glass over pieces and chained pieces: neither can be matched until broken or unchained.
    12: dict(size=(8, 8), holes=corners, goals=[(1102, 25), (1104, 25)], moves=22,
             layers={**{(r, c): (GLASS_1, 0) for r in (3, 4) for c in range(2, 6)},
                     **{cell: (GLASS_2, 0) for cell in [(1, 1), (1, 6), (6, 1), (6, 6)]}},
             chained=[(2, 0), (2, 7), (5, 0), (5, 7), (0, 3), (7, 4)]),
    # Strawberries: every hit beside one credits the strawberry goal once per strength.
    13: dict(size=(7, 7), holes=no_holes, goals=[(1142, 15)], moves=18,
             pieces={(1, 3): STRAWBERRY_3, (2, 1): STRAWBERRY_2, (2, 5): STRAWBERRY_2, (4, 3): STRAWBERRY_4,
                     (5, 1): STRAWBERRY_2, (5, 5): STRAWBERRY_2}),
    # Snow under the pieces: clearing the piece above takes a layer off; an ice cake is freed
    # when no snow is left on any of its cells.
    14: dict(size=(8, 8), holes=no_holes, goals=[(1505, 3)], moves=24,
             layers={**snowed_ice_cake(ICE_CAKE_SQUARE, (2, 1), 2, 2, SNOW_2),
                     **snowed_ice_cake(ICE_CAKE_SQUARE_UPRIGHT, (2, 5), 2, 2, SNOW_2),
                     **snowed_ice_cake(ICE_CAKE_TALL, (5, 3), 1, 2, SNOW_3),
                     (5, 0): (SNOW_1, 0), (5, 7): (SNOW_1, 0)}),
    # Cakes under the pieces: each clear on a cake takes one layer off and credits it.
    15: dict(size=(7, 8), holes=bottom_corners, goals=[(1601, 15)], moves=24,
             layers={(3, 1): (CAKE_3, 0), (3, 5): (CAKE_3, 0), (5, 3): (CAKE_3, 0), (1, 3): (CAKE_2, 0),
                     (6, 1): (CAKE_2, 0), (6, 5): (CAKE_2, 0)}),
    # Glass babies: a strength goes with every clear beside one; the last credits the goal.
    16: dict(size=(8, 8), holes=no_holes, goals=[(1915, 6)], moves=22,
             pieces={cell: GLASS_BABY_3 for cell in [(2, 1), (2, 6), (5, 1), (5, 6), (3, 3), (4, 4)]}),
    # Roasters: the first hit opens one, a second hit before it closes again clears it.
    17: dict(size=(7, 7), holes=no_holes, goals=[(1125, 7)], moves=18,
             pieces={cell: ROASTER_CLOSED for cell in [(1, 1), (1, 5), (3, 1), (3, 3), (3, 5), (5, 1), (5, 5)]}),
    # Green devils and grease spread after a move that does not hit one of them.
    18: dict(size=(8, 8), holes=top_corners, goals=[(1122, 3), (1617, 4)], moves=16,
             pieces={cell: GREEN_DEVIL for cell in [(2, 2), (2, 5), (5, 3)]},
             layers={(4, 1): (GREASE_1, 0), (4, 6): (GREASE_1, 0), (1, 3): (GREASE_2, 0), (6, 5): (GREASE_2, 0)}),
    # Cream: it falls with the pieces and leaves the board at the bottom of its column.
    19: dict(size=(7, 7), holes=no_holes, goals=[(CREAM, 3)], moves=24,
             pieces={cell: CREAM for cell in [(2, 1), (2, 3), (2, 5)]}),
    # White stones: a run that touches a painted cell paints every cell of the run.
    20: dict(size=(7, 7), holes=no_holes, goals=[(1607, 30)], moves=18,
             layers={cell: (WHITE_STONE, 0) for cell in [(3, 2), (3, 3), (3, 4)]}),
}


def blocker_level(number):
    plan = BLOCKER_LEVELS[number]
    width, height = plan["size"]
    return level_object(width, height, plan["holes"], plan["goals"], plan["moves"], Random(number * 7919),
                        plan.get("pieces"), plan.get("layers"), plan.get("chained", ()))


# Levels 21 to 30: special pieces placed side by side so that every combination can be tried,
# with goals that count them (1706 stripes, 1403 area bombs). Cells are (row, column) of the board;
# each special piece takes the colour the board drew for its cell, so the start board keeps the
# runs and squares it had (none). A colour bomb has no colour and breaks no rule either.
SPECIAL_OFFSET = {"row": 200, "column": 210, "bomb": 220, "butterfly": 230}
COLOUR_BOMB = 1341
STRIPES_GOAL, AREA_BOMBS_GOAL = 1706, 1403

SPECIAL_LEVELS = {
    # Row stripe with column stripe: a full row and a full column.
    21: dict(size=(7, 8), holes=no_holes, goals=[(STRIPES_GOAL, 10), (1103, 20)], moves=22,
             specials={(3, 2): "row", (3, 3): "column", (6, 4): "row", (6, 5): "row"}),
    # Stripe with area bomb: three rows and three columns.
    22: dict(size=(8, 8), holes=corners, goals=[(STRIPES_GOAL, 6), (AREA_BOMBS_GOAL, 8)], moves=22,
             specials={(2, 3): "row", (2, 4): "bomb", (5, 3): "bomb", (5, 4): "column", (6, 1): "bomb"}),
    # Two area bombs: a six by six block.
    23: dict(size=(8, 8), holes=no_holes, goals=[(AREA_BOMBS_GOAL, 10), (1101, 22)], moves=22,
             specials={(3, 3): "bomb", (3, 4): "bomb", (6, 2): "bomb", (6, 5): "bomb"}),
    # Colour bomb with a plain piece: every piece of that colour.
    24: dict(size=(7, 7), holes=no_holes, goals=[(1102, 30), (1104, 30)], moves=18,
             specials={(3, 3): "colour"}),
    # Colour bomb with a stripe: every piece of the stripe's colour turns into a stripe and fires.
    25: dict(size=(8, 8), holes=top_corners, goals=[(STRIPES_GOAL, 16)], moves=18,
             specials={(4, 3): "colour", (4, 4): "row", (1, 6): "column"}),
    # Colour bomb with an area bomb.
    26: dict(size=(8, 8), holes=no_holes, goals=[(AREA_BOMBS_GOAL, 16), (1105, 22)], moves=20,
             specials={(3, 4): "colour", (4, 4): "bomb", (6, 1): "bomb"}),
    # Butterfly with a stripe or an area bomb: the butterfly carries the pattern to a stripe goal.
    27: dict(size=(7, 8), holes=side_notches, goals=[(STRIPES_GOAL, 8), (AREA_BOMBS_GOAL, 3)], moves=22,
             specials={(2, 2): "butterfly", (2, 3): "row", (5, 3): "butterfly", (5, 4): "bomb",
                       (0, 6): "column", (7, 0): "row"}),
    # Two butterflies: three fly to the goal's pieces and each flies on once more.
    28: dict(size=(8, 8), holes=no_holes, goals=[(1103, 25), (AREA_BOMBS_GOAL, 6)], moves=22,
             specials={(4, 3): "butterfly", (4, 4): "butterfly", (1, 1): "bomb", (1, 6): "bomb",
                       (6, 3): "bomb"}),
    # Colour bomb with a butterfly: a swarm of waiting butterflies.
    29: dict(size=(8, 8), holes=centre, goals=[(STRIPES_GOAL, 10), (1101, 25)], moves=22,
             specials={(2, 3): "colour", (2, 4): "butterfly", (6, 1): "row", (6, 6): "column",
                       (0, 0): "row", (7, 7): "column"}),
    # Two colour bombs: the whole board; more specials for the bonus.
    30: dict(size=(9, 9), holes=no_holes, goals=[(STRIPES_GOAL, 10), (AREA_BOMBS_GOAL, 8), (1104, 25)], moves=25,
             specials={(4, 3): "colour", (4, 4): "colour", (1, 1): "row", (1, 7): "column", (7, 1): "bomb",
                       (7, 7): "bomb", (2, 4): "butterfly"}),
}


def special_level(number):
    plan = SPECIAL_LEVELS[number]
    width, height = plan["size"]
    level = level_object(width, height, plan["holes"], plan["goals"], plan["moves"], Random(number * 7919))
    column, row = level["boardSize"][:2]
    for (r, c), kind in plan["specials"].items():
        cell = level["candyBox"][(row - 1 + r) * GRID + (column - 1 + c)]
        cell["boxID"] = COLOUR_BOMB if kind == "colour" else cell["boxID"] + SPECIAL_OFFSET[kind]
    if check_levels.count_moves(check_levels.board_of(level)) < MIN_MOVES:
        sys.exit(f"level {number}: the special pieces leave fewer than {MIN_MOVES} moves")
    return level


# Levels 31 to 36: blockers that act at the end of every move, one idea per level. Cells are
# (row, column) of the board, as for levels 11 to 20. A devil or grease goal asks for no more than
# the board starts with: a spread lowers the goal, but a player who clears every one before it
# spreads must still be able to meet it.
MOUSE, MOUSE_GOAL, MONKEY_GOAL, ROASTER_GOAL, GREASE_GOAL = 1614, 1614, 1702, 1125, 1617

CLIMBING_LEVELS = {
    # Green devils spread into a neighbouring piece after every move that hits none of them.
    31: dict(size=(7, 8), holes=no_holes, goals=[(GREEN_DEVIL, 5), (1103, 34)], moves=15,
             pieces={cell: GREEN_DEVIL for cell in [(2, 1), (2, 5), (4, 3), (6, 1), (6, 5)]}),
    # Grease spreads over a neighbouring piece after every move that touches none of it.
    32: dict(size=(8, 8), holes=no_holes, goals=[(GREASE_GOAL, 6), (1105, 36)], moves=15,
             layers={(3, 1): (GREASE_2, 0), (3, 6): (GREASE_2, 0), (6, 3): (GREASE_1, 0), (6, 4): (GREASE_1, 0),
                     (1, 3): (GREASE_1, 0), (1, 4): (GREASE_1, 0)}),
    # Roasters: an opened roaster closes again unless it is hit once more in the next move.
    33: dict(size=(7, 7), holes=no_holes, goals=[(ROASTER_GOAL, 8)], moves=15,
             pieces={cell: ROASTER_CLOSED for cell in [(2, 1), (2, 5), (3, 3), (4, 1), (4, 5), (5, 3), (6, 2), (6, 4)]}),
    # Mice climb one row after every move; catch them in runs before one reaches the top.
    34: dict(size=(7, 7), holes=no_holes, goals=[(MOUSE_GOAL, 28)], moves=16,
             layers={(4, 2): (MOUSE, 0), (4, 4): (MOUSE, 0)}),
    # Monkeys climb from the bottom row; clear them by matching their colour.
    35: dict(size=(7, 7), holes=no_holes, goals=[(MONKEY_GOAL, 10)], moves=20),
    # Mice climb while grease spreads: a mouse cannot climb past a greased piece.
    36: dict(size=(8, 8), holes=top_corners, goals=[(MOUSE_GOAL, 24), (GREASE_GOAL, 4)], moves=15,
             layers={(2, 2): (GREASE_1, 0), (2, 5): (GREASE_1, 0), (4, 0): (GREASE_1, 0), (4, 7): (GREASE_1, 0)}),
}


def climbing_level(number):
    plan = CLIMBING_LEVELS[number]
    width, height = plan["size"]
    return level_object(width, height, plan["holes"], plan["goals"], plan["moves"], Random(number * 7919),
                        plan.get("pieces"), plan.get("layers"))


# Levels 37 to 40: conveyor belts carry the pieces on them one cell on after every move; a belt
# running off the board's edge feeds its piece back in at the opposite edge. Every belt cell is
# fed by exactly one belt, so the belts form closed circuits.
BELT_RIGHT, BELT_DOWN, BELT_LEFT, BELT_UP = 1146, 1148, 1150, 1152


def belt_row(row, width, code):
    """A full row of belts one way: the piece leaving one edge comes back at the other."""
    return {(row, c): (code, 0) for c in range(width)}


def belt_column(column, height, code):
    return {(r, column): (code, 0) for r in range(height)}


def belt_loop(top, left, bottom, right):
    """A loop round the rectangle's edge: right along the top, down the right side, left along
    the bottom, up the left side."""
    loop = {}
    for c in range(left, right):
        loop[(top, c)] = (BELT_RIGHT, 0)
    for r in range(top, bottom):
        loop[(r, right)] = (BELT_DOWN, 0)
    for c in range(right, left, -1):
        loop[(bottom, c)] = (BELT_LEFT, 0)
    for r in range(bottom, top, -1):
        loop[(r, left)] = (BELT_UP, 0)
    return loop


def with_glass(layers, cells):
    """Glass over the belt cells given: the piece under it rides on, the glass stays."""
    layers = dict(layers)
    for cell in cells:
        layers[cell] = (layers[cell][0], GLASS_1)
    return layers


BELT_LEVELS = {
    # Two rows that run opposite ways.
    37: dict(size=(7, 8), holes=no_holes, goals=[(1101, 66)], moves=18,
             layers={**belt_row(2, 7, BELT_RIGHT), **belt_row(5, 7, BELT_LEFT)}),
    # One loop that turns its pieces round the middle of the board.
    38: dict(size=(8, 8), holes=no_holes, goals=[(1103, 68), (1105, 68)], moves=17,
             layers=belt_loop(2, 1, 5, 6)),
    # Two columns: one carries down and comes in again at the top, the other carries up.
    39: dict(size=(7, 8), holes=no_holes, goals=[(1102, 70)], moves=19,
             layers={**belt_column(1, 8, BELT_DOWN), **belt_column(5, 8, BELT_UP)}),
    # A row, a loop, and glass riding on the loop.
    40: dict(size=(8, 9), holes=no_holes, goals=[(1101, 88), (1104, 88)], moves=19,
             layers={**belt_row(1, 8, BELT_RIGHT),
                     **with_glass(belt_loop(3, 2, 6, 5), [(3, 2), (6, 5)])}),
}


def belt_level(number):
    plan = BELT_LEVELS[number]
    width, height = plan["size"]
    return level_object(width, height, plan["holes"], plan["goals"], plan["moves"], Random(number * 7919),
                        layers=plan["layers"])


def levels():
    rng = Random(20240611)
    result = []
    for number in range(1, 101):
        shape = STARTER[number - 1] if number <= len(STARTER) else generated_shape(number, rng)
        # Levels 11-30 still draw their generated shape, so that the levels after them stay as
        # they were; the blocker or special level takes its place.
        level = level_object(*shape, rng)
        if number in BLOCKER_LEVELS:
            level = blocker_level(number)
        if number in SPECIAL_LEVELS:
            level = special_level(number)
        if number in CLIMBING_LEVELS:
            level = climbing_level(number)
        if number in BELT_LEVELS:
            level = belt_level(number)
        result.append(level)
    return result


def ints(values):
    return "[" + ", ".join(str(v) for v in values) + "]"


def write(levels_, out):
    """One level object per block, one grid row of nine cells per line, numbers aligned."""
    out.write("[\n")
    for n, level in enumerate(levels_, start=1):
        target = level["target"]
        out.write("  {\n")
        out.write(f'    "target": {{"targetBoxID": {ints(target["targetBoxID"])}, '
                  f'"targetBoxCount": {ints(target["targetBoxCount"])}, "moveCount": {target["moveCount"]}}},\n')
        out.write(f'    "boardSize": {ints(level["boardSize"])},\n')
        out.write(f'    "topHoleBox": {{"topHole": {ints(level["topHoleBox"]["topHole"])}}},\n')
        out.write('    "candyBox": [\n')
        cells = level["candyBox"]
        for r in range(GRID):
            row = ", ".join(f'{{"boxID":{cell["boxID"]:4d},"r1":{cell["r1"]},"r2":{cell["r2"]}}}'
                            for cell in cells[r * GRID:(r + 1) * GRID])
            out.write(f"      {row}{',' if r < GRID - 1 else ''}\n")
        out.write("    ]\n")
        out.write("  }" + ("," if n < len(levels_) else "") + "\n")
    out.write("]\n")


def main(argv):
    """Checks the hand-made levels, then writes the whole set with levelset.py (which takes its
    first forty levels from here)."""
    for n, level in enumerate(levels()[:40], start=1):
        problems = check_levels.level_errors(level) + check_levels.level_warnings(level)
        if problems:
            sys.exit(f"level {n}: {problems[0]}")
    import levelset
    return levelset.main(["build"] + (["--out", argv[1]] if len(argv) > 1 else []))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
