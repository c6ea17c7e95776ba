"""Board shapes: the holes of a board of a given width and height, as a set of (row, column).

Every shape is mirror-symmetric left to right; most are symmetric top to bottom as well. Holes
never cut a board into pieces that cannot be refilled: pieces fall past holes, and cells in a
hole's shadow are filled by sideways slides.
"""


def full(w, h):
    return set()


def corners(w, h):
    return {(0, 0), (0, w - 1), (h - 1, 0), (h - 1, w - 1)}


def notches(w, h):
    r = h // 2
    cells = {(r, 0), (r, w - 1)}
    if h % 2 == 0:
        cells |= {(r - 1, 0), (r - 1, w - 1)}
    return cells


def centre(w, h):
    r, c = h // 2, w // 2
    cells = {(r, c)}
    if w % 2 == 0:
        cells.add((r, c - 1))
    return cells


def plus(w, h):
    r, c = h // 2, w // 2
    cells = {(r, c), (r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)}
    if w % 2 == 0:
        cells |= {(r, c - 2), (r - 1, c - 1), (r + 1, c - 1)}
    return cells


def pillars(w, h):
    r = h // 2
    return {(r - 1, 2), (r, 2), (r - 1, w - 3), (r, w - 3)}


def diamond(w, h):
    """Two cells cut off each corner: the board's corners round off."""
    cells = set()
    for r, c in ((0, 0), (0, 1), (1, 0)):
        cells |= {(r, c), (r, w - 1 - c), (h - 1 - r, c), (h - 1 - r, w - 1 - c)}
    return cells


def columns(w, h):
    """Two walls of holes down the board, open at the top and the bottom row."""
    a = w // 3
    return {(r, c) for r in range(2, h - 2) for c in (a, w - 1 - a)} if w >= 7 else {(r, w // 2) for r in range(2, h - 2)}


def islands(w, h):
    """A cross of holes through the middle, leaving four islands joined only by gravity."""
    r, c = h // 2, w // 2
    cells = {(r, cc) for cc in range(1, w - 1)} | {(rr, c) for rr in range(1, h - 1)}
    if w % 2 == 0:
        cells |= {(rr, c - 1) for rr in range(1, h - 1)}
    return cells - {(r, 0), (r, w - 1)}


def funnel(w, h):
    """The bottom narrows like a funnel."""
    return {(h - 1, 0), (h - 1, 1), (h - 2, 0), (h - 1, w - 1), (h - 1, w - 2), (h - 2, w - 1)}


def hourglass(w, h):
    """The middle rows pinch in from both sides."""
    r = h // 2
    cells = {(r, 0), (r, 1), (r, w - 1), (r, w - 2), (r - 1, 0), (r - 1, w - 1)}
    if h % 2 == 1:
        cells |= {(r + 1, 0), (r + 1, w - 1)}
    return cells


def arch(w, h):
    """An arch in the middle of the bottom edge."""
    c = w // 2
    cols = {c, c - 1} if w % 2 == 0 else {c}
    return {(r, cc) for r in (h - 1, h - 2) for cc in cols}


SHAPES = {f.__name__: f for f in (full, corners, notches, centre, plus, pillars, diamond, columns, islands, funnel,
                                   hourglass, arch)}


def holes(name, w, h):
    return SHAPES[name](w, h)
