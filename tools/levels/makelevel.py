"""Makes one level object from its plan (design.LevelPlan), a goal step and a board variant.

The goal step is the tuner's second knob: step k scales every goal amount by 1.15^k (more
colour pieces to collect, more cats or strawberries placed and asked for). The variant draws
another board for the same plan. The same (plan, step, variant, moves) always gives the same
level; nothing here reads the clock or the process's random state.

Board: the plan's size and shape (holes), blockers placed in mirror-image pairs, then plain
pieces 1101-1105 drawn so that the board starts without a run of three or a 2 x 2 square (the
game would redraw those) and with at least three swaps that make a run. Chained pieces and
special pieces take the colour drawn for their cell, so they break no rule either.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_levels  # noqa: E402
import shapes  # noqa: E402
from starter_levels import COLOURS, GRID, Random, starts_pattern  # noqa: E402

# Tile codes.
CAT, DEVIL, FIXED_BLOCK, CREAM = 1121, 1122, 1161, 1501
STRAWBERRY = {1: 1142, 2: 1143, 3: 1144, 4: 1145}
GLASS = {1: 1608, 2: 1609, 3: 1610}
SNOW = {1: 1611, 2: 1612, 3: 1613}
CAKE = {1: 1601, 2: 1606, 3: 1620}
GLASS_BABY = {1: 1911, 2: 1912, 3: 1913}
GREASE = {1: 1615, 2: 1616}
WHITE_STONE, MOUSE = 1607, 1614
ROASTER_CLOSED = 1952
ICE_CAKES = {1661: (2, 1), 1664: (1, 2), 1662: (2, 2), 1665: (2, 2)}  # code: (columns, rows)
BELT_RIGHT, BELT_DOWN, BELT_LEFT, BELT_UP = 1146, 1148, 1150, 1152
COLOUR_BOMB = 1341
SPECIAL_OFFSET = {"row": 200, "column": 210, "bomb": 220, "butterfly": 230}

GOAL_KIND = {"cats": 1141, "strawberries": 1142, "icecakes": 1505, "cakes": 1601, "glassbabies": 1915,
             "cream": CREAM, "whitestones": 1607, "roasters": 1125, "devils": 1122, "grease": 1617,
             "mice": 1614, "monkeys": 1702, "stripes": 1706, "bombs": 1403}

# Amounts on a board of 64 cells at goal step 0, before the role's factor.
BASE_AMOUNT = {"cats": 9, "strawberries": 6, "icecakes": 4, "cakes": 6, "glassbabies": 6, "cream": 4,
               "whitestones": 0.5, "roasters": 6, "devils": 5, "grease": 7, "mice": 14, "monkeys": 6,
               "stripes": 6, "bombs": 4, "colour": 32}
ROLE_FACTOR = {"opening": 0.7, "relief": 0.8, "breather": 0.9, "rising": 1.0, "tough": 1.15, "hard": 1.3}
KNOB_SCALE = 1.15
MIN_MOVES_ON_BOARD = 3


class GenerationError(Exception):
    pass


class Draft:
    """A board being laid out: holes, pieces placed by cell, up to two layer codes per cell, the
    cells whose plain piece is chained or becomes a special piece."""

    def __init__(self, width, height, holes, rng):
        self.width, self.height, self.holes, self.rng = width, height, set(holes), rng
        self.pieces = {}
        self.layers = {}
        self.chained = set()
        self.specials = {}
        self.taken = set(holes)  # cells that already carry something

    def cells(self):
        return [(r, c) for r in range(self.height) for c in range(self.width)]

    def free(self, rows=None):
        rows = range(self.height) if rows is None else rows
        return [(r, c) for r in rows for c in range(self.width) if (r, c) not in self.taken]

    def mirror(self, cell):
        r, c = cell
        return (r, self.width - 1 - c)

    def pairs(self, rows=None):
        """Free cells in the left half (and middle column) with their mirror images, shuffled."""
        found = []
        for cell in self.free(rows):
            m = self.mirror(cell)
            if cell[1] <= m[1] and m not in self.taken:
                found.append((cell, m) if m != cell else (cell,))
        self.shuffle(found)
        return found

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.rng.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def take_pairs(self, count, rows=None):
        """Up to `count` cells in mirror pairs (a lone middle cell counts one)."""
        chosen = []
        for group in self.pairs(rows):
            if len(chosen) >= count:
                break
            if len(chosen) + len(group) > count and len(group) == 2 and count - len(chosen) == 1:
                continue
            chosen.extend(group)
            self.taken.update(group)
        return chosen

    def put_piece(self, cell, code):
        self.pieces[cell] = code
        self.taken.add(cell)

    def put_layer(self, cell, code):
        self.layers.setdefault(cell, []).append(code)
        self.taken.add(cell)


def amount(plan, name, step, area):
    base = BASE_AMOUNT[name]
    progress = 1.0 + 0.3 * max(0, plan.chapter.number - 3) / 97.0
    value = base * ROLE_FACTOR[plan.role] * (KNOB_SCALE ** step) * progress
    if name != "whitestones":
        value *= area / 64.0
    return value


def strength(plan, top):
    """Blocker strength: weakest in openings, strongest in the hard levels and late chapters."""
    if plan.role in ("opening", "relief"):
        return 1
    late = plan.chapter.number >= 30
    if plan.role in ("tough", "hard"):
        return top
    return min(top, 2 if late else 1 + (plan.position % 2))


# ------------------------------------------------------------------------------------------------
# Blockers. Each places its pieces or layers on the draft and returns its goal amount (or None).


def place_glass(d, plan, step):
    n = round(8 * d.area / 64 * ROLE_FACTOR[plan.role])
    for cell in d.take_pairs(max(2, n)):
        d.put_layer(cell, GLASS[strength(plan, 2)])


def place_chains(d, plan, step):
    n = round(8 * d.area / 64 * ROLE_FACTOR[plan.role])
    for cell in d.take_pairs(max(2, n)):
        d.chained.add(cell)
        d.taken.add(cell)


def place_blocks(d, plan, step):
    rows = range(2, d.height - 2)
    for cell in d.take_pairs(4 if plan.role in ("tough", "hard") else 2, rows):
        d.put_piece(cell, FIXED_BLOCK)


def place_belts(d, plan, step):
    """A closed loop: a ring around the middle or a full row that wraps at the edges."""
    w, h = d.width, d.height
    ring = d.rng.below(2) == 0
    if ring:
        r0, c0 = h // 2 - 1, w // 2 - 1
        r1, c1 = r0 + 2, c0 + 2
        cells = {}
        for c in range(c0, c1):
            cells[(r0, c)] = BELT_RIGHT
        for r in range(r0, r1):
            cells[(r, c1)] = BELT_DOWN
        for c in range(c1, c0, -1):
            cells[(r1, c)] = BELT_LEFT
        for r in range(r1, r0, -1):
            cells[(r, c0)] = BELT_UP
        if all(cell not in d.taken for cell in cells):
            for cell, code in cells.items():
                d.put_layer(cell, code)
            return
    for r in [h // 2] + [r for r in range(1, h - 1) if r != h // 2] + [0, h - 1]:
        row = [(r, c) for c in range(w)]
        if all(cell not in d.taken for cell in row):
            code = BELT_RIGHT if r % 2 == 0 else BELT_LEFT
            for cell in row:
                d.put_layer(cell, code)
            return
    raise GenerationError("no room for a belt loop")


def place_counted(d, plan, step, name, rows=None):
    return d.take_pairs(max(1, round(amount(plan, name, step, d.area))), rows)


def place_cats(d, plan, step):
    cells = place_counted(d, plan, step, "cats", range(1, d.height))
    for cell in cells:
        d.put_piece(cell, CAT)
    return len(cells)


def place_strawberries(d, plan, step):
    cells = place_counted(d, plan, step, "strawberries", range(1, d.height))
    top = strength(plan, 4)
    total = 0
    for k, cell in enumerate(cells):
        s = max(1, top - (k // 2) % 2)
        d.put_piece(cell, STRAWBERRY[s])
        total += s
    return total


def place_icecakes(d, plan, step):
    wanted = max(1, round(amount(plan, "icecakes", step, d.area)))
    snow = SNOW[strength(plan, 2)]
    codes = [1662, 1661, 1664, 1665] if plan.role in ("tough", "hard") else [1661, 1664, 1662, 1665]
    spots = [(r, c) for r in range(d.height) for c in range(d.width)]
    d.shuffle(spots)
    placed = 0
    for k in range(wanted):
        code = codes[k % len(codes)]
        cols, rows = ICE_CAKES[code]
        for r0, c0 in spots:
            covered = [(r0 + dr, c0 + dc) for dr in range(rows) for dc in range(cols)]
            if all(0 <= r < d.height and 0 <= c < d.width and (r, c) not in d.taken for r, c in covered):
                for cell in covered:
                    d.put_layer(cell, snow)
                d.layers[(r0, c0)].insert(0, code)  # the ice cake on its top-left cell, then snow
                placed += 1
                break
    return placed


def place_cakes(d, plan, step):
    cells = place_counted(d, plan, step, "cakes")
    top = strength(plan, 3)
    total = 0
    for k, cell in enumerate(cells):
        s = max(1, top - (k // 2) % 2)
        d.put_layer(cell, CAKE[s])
        total += s
    return total


def place_glassbabies(d, plan, step):
    cells = place_counted(d, plan, step, "glassbabies", range(1, d.height))
    s = strength(plan, 3)
    for cell in cells:
        d.put_piece(cell, GLASS_BABY[s])
    return len(cells)


def place_cream(d, plan, step):
    """Cream in the top rows of columns with nothing fixed below it (a fixed block holds back a
    cream above it for good); the cells below each cream are kept free of fixed blockers."""
    def open_below(r, c):
        return all(d.pieces.get((rr, c)) != FIXED_BLOCK for rr in range(r + 1, d.height))

    wanted = max(1, round(amount(plan, "cream", step, d.area)))
    cells = []
    for group in d.pairs(range(0, 2)):
        if len(cells) >= wanted:
            break
        if not all(open_below(r, c) for r, c in group):
            continue
        if len(cells) + len(group) > wanted and len(group) == 2:
            continue
        cells.extend(group)
    for r, c in cells:
        d.put_piece((r, c), CREAM)
        for rr in range(r + 1, d.height):
            if (rr, c) not in d.holes:
                d.taken.add((rr, c))  # nothing fixed below: the cream must fall to the bottom
    return len(cells)


def place_whitestones(d, plan, step):
    stones = d.take_pairs(2 if plan.role in ("tough", "hard") else 3, range(1, d.height - 1))
    for cell in stones:
        d.put_layer(cell, WHITE_STONE)
    unpainted = d.area - len(stones)
    return max(1, min(unpainted, round(unpainted * amount(plan, "whitestones", step, d.area))))


def place_roasters(d, plan, step):
    cells = place_counted(d, plan, step, "roasters", range(1, d.height))
    for cell in cells:
        d.put_piece(cell, ROASTER_CLOSED)
    return len(cells)


def place_devils(d, plan, step):
    n = 2 if plan.role in ("opening", "relief") else 3
    cells = d.take_pairs(n, range(1, d.height - 1))
    for cell in cells:
        d.put_piece(cell, DEVIL)
    return max(len(cells), round(amount(plan, "devils", step, d.area)))


def place_grease(d, plan, step):
    n = max(2, round(5 * d.area / 64 * ROLE_FACTOR[plan.role]))
    cells = d.take_pairs(n, range(1, d.height))
    s = strength(plan, 2)
    for cell in cells:
        d.put_layer(cell, GREASE[s])
    return max(len(cells), round(amount(plan, "grease", step, d.area)))


def place_mice(d, plan, step):
    # A few mice start on the lower half; more join the bottom row after every move.
    for cell in d.take_pairs(2, range(d.height - 3, d.height)):
        d.put_layer(cell, MOUSE)
    return max(1, round(amount(plan, "mice", step, d.area)))


def place_monkeys(d, plan, step):
    return max(1, round(amount(plan, "monkeys", step, d.area)))  # the game brings them in


PLACE = {"glass": place_glass, "chains": place_chains, "blocks": place_blocks, "belts": place_belts,
         "cats": place_cats, "strawberries": place_strawberries, "icecakes": place_icecakes, "cakes": place_cakes,
         "glassbabies": place_glassbabies, "cream": place_cream, "whitestones": place_whitestones,
         "roasters": place_roasters, "devils": place_devils, "grease": place_grease, "mice": place_mice,
         "monkeys": place_monkeys}
# Belts and shape-forming blocks first (they need whole rows or fixed places), then pieces.
PLACE_ORDER = ["belts", "blocks", "icecakes", "cream", "whitestones", "cats", "strawberries", "glassbabies",
               "roasters", "devils", "mice", "monkeys", "cakes", "grease", "glass", "chains"]

SPECIAL_PAIRS = {
    "stripes": [("row", "column"), ("row", "row"), ("column", "column")],
    "bombs": [("bomb", "row"), ("bomb", "bomb"), ("column", "bomb")],
    "butterflies": [("butterfly", "row"), ("butterfly", "bomb"), ("butterfly", "butterfly")],
    "colourbombs": [("colour", "row"), ("colour", "bomb"), ("colour", "butterfly")],
}


def place_specials(d, plan):
    """One or two pairs of special pieces side by side, on plain cells."""
    if plan.specials == "none":
        return
    pairs = 2 if plan.role in ("tough", "hard") else 1
    spots = [(r, c) for r in range(1, d.height - 1) for c in range(d.width - 1)
             if (r, c) not in d.taken and (r, c + 1) not in d.taken]
    d.shuffle(spots)
    options = SPECIAL_PAIRS[plan.specials]
    for k in range(pairs):
        for r, c in spots:
            if (r, c) in d.taken or (r, c + 1) in d.taken:
                continue
            a, b = options[(plan.number + k) % len(options)]
            d.specials[(r, c)], d.specials[(r, c + 1)] = a, b
            d.taken.update({(r, c), (r, c + 1)})
            break


# ------------------------------------------------------------------------------------------------


def fill(d):
    """Plain colours on every cell without a piece, with no run or square, then the chained and
    special pieces on their cells; at least three swaps of plain pieces must make a run. Tries a
    fresh drawing a few times before giving up."""
    for _ in range(200):
        board = [[0] * d.width for _ in range(d.height)]
        flat = []
        for r in range(d.height):
            for c in range(d.width):
                if (r, c) in d.holes:
                    code = 0
                elif (r, c) in d.pieces:
                    code = d.pieces[(r, c)]
                else:
                    options = [k for k in COLOURS if not starts_pattern(flat, board, r, c, d.width, k)]
                    code = d.rng.choice(options)
                board[r][c] = code
                flat.append(code)
        for r, c in d.chained:
            board[r][c] += 100
        for (r, c), kind in d.specials.items():
            board[r][c] = COLOUR_BOMB if kind == "colour" else board[r][c] + SPECIAL_OFFSET[kind]
        if check_levels.count_moves(board) >= MIN_MOVES_ON_BOARD:
            return board
    raise GenerationError("no start board with three moves and no ready-made run")


def colour_goals(d, plan, step, others):
    """One colour goal, or two in tough and hard levels that have at most one other goal."""
    two = plan.role in ("tough", "hard") and others <= 1
    colours = list(COLOURS)
    d.shuffle(colours)
    share = (0.6 if two else 1.0) * (0.6 if others else 1.0)
    if "belts" in plan.mechanics:
        share *= 1.6  # belts bring pieces into runs: colours come in faster
    count = max(5, round(amount(plan, "colour", step, d.area) * share))
    return [(colours[k], count) for k in range(2 if two else 1)]


def make_level(plan, step=0, variant=0, moves=30):
    """The level object of `plan` at goal step `step`, board drawing `variant`, with `moves`."""
    width, height = plan.size
    rng = Random((plan.number * 7919 + variant * 104729 + 17) & 0xFFFFFFFF)
    d = Draft(width, height, shapes.holes(plan.shape, width, height), rng)
    d.area = width * height - len(d.holes)

    amounts = {}
    for name in PLACE_ORDER:
        if name in plan.mechanics:
            amounts[name] = PLACE[name](d, plan, step)
    place_specials(d, plan)
    board = fill(d)

    goals = []
    for name in plan.goals:
        if name == "colour":
            continue
        if name in ("stripes", "bombs"):
            goals.append((GOAL_KIND[name], max(1, round(amount(plan, name, step, 64)))))
        else:
            count = amounts.get(name)
            if count:
                goals.append((GOAL_KIND[name], count))
    if "colour" in plan.goals:
        goals.extend(colour_goals(d, plan, step, len(goals)))
    goals = goals[:4]
    if not goals:
        raise GenerationError("the plan leaves the level without a goal")
    return level_object(d, board, goals, moves)


def level_object(d, board, goals, moves):
    column, row = 1 + (GRID - d.width) // 2, 1 + (GRID - d.height) // 2
    cells = []
    for gr in range(GRID):
        for gc in range(GRID):
            r, c = gr - (row - 1), gc - (column - 1)
            inside = 0 <= r < d.height and 0 <= c < d.width
            layers = (d.layers.get((r, c), []) + [0, 0])[:2] if inside else [0, 0]
            cells.append({"boxID": board[r][c] if inside else 0, "r1": layers[0], "r2": layers[1]})
    kinds = [k for k, _ in goals] + [0] * (4 - len(goals))
    counts = [n for _, n in goals] + [0] * (4 - len(goals))
    return {
        "target": {"targetBoxID": kinds, "targetBoxCount": counts, "moveCount": moves},
        "boardSize": [column, row, d.width, d.height],
        "topHoleBox": {"topHole": [0] * GRID},
        "candyBox": cells,
    }


def mechanics_of(level):
    """The mechanics a level object uses, by name, read from its codes (for the measurement
    cache's rule revisions and the table)."""
    found = set()
    for cell in level["candyBox"]:
        b = cell.get("boxID", 0)
        for code in (b, cell.get("r1", 0), cell.get("r2", 0)):
            if code == CAT:
                found.add("cats")
            elif code == DEVIL:
                found.add("devils")
            elif code == FIXED_BLOCK:
                found.add("blocks")
            elif 1142 <= code <= 1145:
                found.add("strawberries")
            elif 1146 <= code <= 1156:
                found.add("belts")
            elif 1201 <= code <= 1206:
                found.add("chains")
            elif 1301 <= code <= 1316:
                found.add("stripes")
            elif 1321 <= code <= 1326:
                found.add("bombs")
            elif 1331 <= code <= 1336:
                found.add("butterflies")
            elif code == COLOUR_BOMB:
                found.add("colourbombs")
            elif 1501 <= code <= 1504:
                found.add("cream")
            elif code in (1601, 1606, 1620):
                found.add("cakes")
            elif code == WHITE_STONE:
                found.add("whitestones")
            elif 1608 <= code <= 1610:
                found.add("glass")
            elif 1611 <= code <= 1613 or 1661 <= code <= 1666:
                found.add("icecakes")
            elif code == MOUSE:
                found.add("mice")
            elif code in (1615, 1616):
                found.add("grease")
            elif 1911 <= code <= 1913:
                found.add("glassbabies")
            elif code in (1951, 1952):
                found.add("roasters")
    kinds = set(level["target"]["targetBoxID"])
    if 1614 in kinds:
        found.add("mice")
    if 1702 in kinds:
        found.add("monkeys")
    return sorted(found)
