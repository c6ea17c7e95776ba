#!/usr/bin/python3
"""Checks level files: what keeps a level from loading, and what makes a start board unfair.

Usage: check_levels.py FILE.json [FILE.json ...]

Errors (the game would report the level unavailable): a required key missing, an array shorter
than the game reads, a value that is not an integer, a board outside the 9 x 9 grid.
Warnings (the level loads but plays badly): a piece outside the board, a ready-made run of three
or a 2 x 2 square on the start board (the game redraws it), no swap that makes a run.
Prints one line per problem naming the file and the level; exits 1 when there is an error.
"""
import json
import re
import sys

GRID = 9
PLAIN = range(1101, 1107)


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool) and -2**31 <= value < 2**31


def level_errors(level):
    """The reasons a level object cannot be loaded, as the game words them."""
    errors = []
    if not isinstance(level, dict):
        return ["the level is not an object"]

    def array(parent, key, path, needed):
        if key not in parent:
            errors.append(f"{path} is missing")
        elif not isinstance(parent[key], list):
            errors.append(f"{path} is not an array")
        elif len(parent[key]) < needed:
            errors.append(f"{path} has {len(parent[key])} entries, {needed} needed")
        else:
            bad = [i for i, v in enumerate(parent[key][:needed]) if not is_int(v)]
            errors.extend(f"{path}[{i}] is not an integer" for i in bad)
            return None if bad else parent[key]
        return None

    def object_(parent, key, path):
        if key not in parent:
            errors.append(f"{path} is missing")
        elif not isinstance(parent[key], dict):
            errors.append(f"{path} is not an object")
        else:
            return parent[key]
        return None

    target = object_(level, "target", '"target"')
    if target is not None:
        array(target, "targetBoxID", '"target"."targetBoxID"', 4)
        array(target, "targetBoxCount", '"target"."targetBoxCount"', 4)
        if "moveCount" in target and not is_int(target["moveCount"]):
            errors.append('"target"."moveCount" is not an integer')
    size = array(level, "boardSize", '"boardSize"', 4)
    if size is not None:
        column, row, width, height = size[:4]
        if width < 1 or height < 1 or column < 1 or row < 1 or column + width - 1 > GRID or row + height - 1 > GRID:
            errors.append(f'"boardSize" {size[:4]} does not fit the 9 x 9 grid')
    box = object_(level, "topHoleBox", '"topHoleBox"')
    if box is not None:
        array(box, "topHole", '"topHoleBox"."topHole"', 9)
    if "candyBox" not in level:
        errors.append('"candyBox" is missing')
    elif not isinstance(level["candyBox"], list) or len(level["candyBox"]) < GRID * GRID:
        errors.append(f'"candyBox" is not an array of {GRID * GRID} cells')
    else:
        for k, cell in enumerate(level["candyBox"][:GRID * GRID]):
            if not isinstance(cell, dict):
                errors.append(f'"candyBox"[{k}] is not an object')
                continue
            for key in ("boxID", "r1", "r2"):
                if key in cell and not is_int(cell[key]):
                    errors.append(f'"candyBox"[{k}]."{key}" is not an integer')
    return errors


def board_of(level):
    """The board as rows of piece codes (0 for a hole)."""
    column, row, width, height = level["boardSize"][:4]
    cells = level["candyBox"]
    return [[cells[(row - 1 + r) * GRID + (column - 1 + c)].get("boxID", 0) for c in range(width)]
            for r in range(height)]


def runs_and_squares(board):
    """Cells (row, column) that end a run of three or complete a 2 x 2 square of plain pieces."""
    found = []
    height, width = len(board), len(board[0])
    for r in range(height):
        for c in range(width):
            code = board[r][c]
            if code not in PLAIN:
                continue
            if c >= 2 and board[r][c - 1] == board[r][c - 2] == code:
                found.append((r, c))
            elif r >= 2 and board[r - 1][c] == board[r - 2][c] == code:
                found.append((r, c))
            elif r >= 1 and c >= 1 and board[r - 1][c] == board[r][c - 1] == board[r - 1][c - 1] == code:
                found.append((r, c))
    return found


def makes_run(board, r, c):
    code = board[r][c]
    if code not in PLAIN:
        return False
    height, width = len(board), len(board[0])

    def length(dr, dc):
        n, rr, cc = 0, r + dr, c + dc
        while 0 <= rr < height and 0 <= cc < width and board[rr][cc] == code:
            n, rr, cc = n + 1, rr + dr, cc + dc
        return n

    return length(0, -1) + length(0, 1) >= 2 or length(-1, 0) + length(1, 0) >= 2


def count_moves(board):
    """Swaps of two neighbouring plain pieces that make a run of three."""
    moves = 0
    height, width = len(board), len(board[0])
    for r in range(height):
        for c in range(width):
            for rr, cc in ((r, c + 1), (r + 1, c)):
                if rr >= height or cc >= width:
                    continue
                a, b = board[r][c], board[rr][cc]
                if a not in PLAIN or b not in PLAIN or a == b:
                    continue
                board[r][c], board[rr][cc] = b, a
                if makes_run(board, r, c) or makes_run(board, rr, cc):
                    moves += 1
                board[r][c], board[rr][cc] = a, b
    return moves


def level_warnings(level):
    warnings = []
    column, row, width, height = level["boardSize"][:4]
    for k, cell in enumerate(level["candyBox"][:GRID * GRID]):
        c, r = k % GRID + 1, k // GRID + 1
        inside = column <= c < column + width and row <= r < row + height
        if not inside and any(cell.get(key, 0) for key in ("boxID", "r1", "r2")):
            warnings.append(f"grid cell {k} lies outside the board but is not empty")
    board = board_of(level)
    for r, c in runs_and_squares(board):
        warnings.append(f"board cell {r * width + c} completes a run or square on the start board")
    if count_moves(board) == 0:
        warnings.append("the start board has no move")
    return warnings


def first_level_of(path):
    match = re.search(r"level-(\d+)-\d+\.json$", path)
    return int(match.group(1)) if match else 1


def check_file(path):
    """(errors, warnings) of one file, each a list of lines naming the file and level."""
    try:
        with open(path, encoding="utf-8") as f:
            levels = json.load(f)
    except (OSError, ValueError) as problem:
        return [f"{path}: {problem}"], []
    if not isinstance(levels, list):
        return [f"{path}: the root is not an array of level objects"], []
    errors, warnings = [], []
    if len(levels) != 100:
        errors.append(f"{path}: the file holds {len(levels)} level objects, 100 expected")
    first = first_level_of(path)
    for i, level in enumerate(levels):
        found = level_errors(level)
        errors.extend(f"{path}: level {first + i}: {e}" for e in found)
        if not found:
            warnings.extend(f"{path}: level {first + i}: {w}" for w in level_warnings(level))
    return errors, warnings


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        errors, warnings = check_file(path)
        for line in errors:
            print("error: " + line)
        for line in warnings:
            print("warning: " + line)
        failed = failed or bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
