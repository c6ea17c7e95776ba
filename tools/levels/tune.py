"""The tuner: from measurements, the move count (and goal step, and board drawing) of each level.

`decide` is a pure function of the plan, the settings and the measurements it can look up, so
the build reproduces the tuner's choices from the cache alone (and tuned.csv, the choices of the
last tuning, where the walk starts). It walks the goal steps from there:

1. Measure the level at the current step with the full move budget.
2. Pick the move count in [min_moves, max_moves] whose win rate comes closest to the target
   (ties: the larger count). Within half a band of the target: done.
3. Otherwise step once toward the target: easier (step - 1) when even the most moves fall
   short, harder (step + 1) when even the fewest moves win too often, and when the curve jumps
   over the target between two move counts, the way that moves the closest count's rate toward
   the target. Stop at the knob's limits or on a step already measured; keep the best.
4. When no step of that drawing comes within half a band, walk the other drawings the same way
   (from step 0) and keep the best of all; on a tie the drawing walked first.

A measurement that is never won, or has more than a few stuck, broken or failed runs, draws
the board again (the next variant) before the goal steps are walked, up to `variants` drawings;
when none is clean the walk starts from the drawing that wins most. A level never won steps its
goals down.
"""
from dataclasses import dataclass

import makelevel
import measure


@dataclass
class Decision:
    step: int = 0
    variant: int = 0
    moves: int = 0
    rate: float = 0.0
    measurement: object = None
    missing: object = None  # (key, level object) still to be measured, when the decision is open
    trouble: str = ""       # why the kept measurement is not clean, if it is not

    @property
    def complete(self):
        return self.missing is None


# Runs of a measurement that may be stuck, broken or failed before the board is drawn again: a
# few such runs come from the game, not from the level (they are named in the table).
MOST_TROUBLED_RUNS = 3


def trouble_runs(m):
    return m.stuck + m.broken + m.failed


def acceptable(m, high):
    """A measurement the tuner can use: won at least once within the budget, with few troubled runs."""
    return m.wins_within(high) > 0 and trouble_runs(m) <= MOST_TROUBLED_RUNS


def best_moves(m, target, low, high):
    """The move count in [low, high] whose win rate is closest to target (a fraction), among the
    counts at which the level is won at least once when there are any. Of two counts equally
    close, the larger when its rate differs (the kinder of two), else the smaller (a move that
    wins nothing more is not given)."""
    counts = [n for n in range(low, high + 1) if m.wins_within(n) > 0] or list(range(low, high + 1))
    best = None
    for moves in counts:
        rate = m.win_rate(moves)
        err = abs(rate - target)
        if best is None or err < best[0] - 1e-12 or (abs(err - best[0]) <= 1e-12 and rate != best[2]):
            best = (err, moves, rate)
    return best[1], best[0]


def measured_level(plan, step, variant, design, lookup):
    level = makelevel.make_level(plan, step, variant, design.settings["max_moves"])
    key = cache_key(level, design)
    return level, key, lookup(key)


def cache_key(level, design):
    s = design.settings
    revisions = {"plain": design.revisions.get("plain", 1)}
    for name in makelevel.mechanics_of(level):
        revisions[name] = design.revisions.get(name, 1)
    return measure.level_key(level, s["runs"], s["seed"], s["max_moves"], revisions)


def decide(plan, design, lookup, start=(0, 0)):
    """The decision for `plan`, walking from `start` = (variant, step): the tuner's last choice
    (tuned.csv), so that a level measured again after a rule change usually needs one batch."""
    s = design.settings
    target = plan.target / 100.0
    tolerance = s["band_width"] / 200.0
    low, high = s["min_moves"], s["max_moves"]

    variant, step = start
    if not 0 <= variant < s["variants"] or not s["knob_min"] <= step <= s["knob_max"]:
        variant, step = 0, 0
    seen = []
    for attempt in range(s["variants"]):
        level, key, m = measured_level(plan, step, variant, design, lookup)
        if m is None:
            return Decision(step, variant, missing=(key, level))
        if acceptable(m, high):
            break
        seen.append((variant, step, m))
        if attempt + 1 < s["variants"]:
            variant, step = (variant + 1) % s["variants"], 0
    else:
        # No drawing is clean: walk from the one that wins most (then has least trouble).
        variant, step, m = max(seen, key=lambda vsm: (vsm[2].wins_within(high), -trouble_runs(vsm[2])))

    # Walk the goal steps of that drawing; when no step comes within the band, walk the other
    # drawings too (from step 0) and keep the best of all, the first walked on a tie.
    troubled = {v for v, _, _ in seen}
    order = [variant] + [v for v in range(s["variants"]) if v != variant and v not in troubled]
    best = None
    for index, v in enumerate(order):
        tried, missing = walk_steps(plan, design, lookup, v, step if index == 0 else 0, target, tolerance)
        if tried:
            candidate = best_of(tried, target, low, high, v)
            rank = (decision_score(candidate, target, low, high), index)
            if best is None or rank < best[0]:
                best = (rank, candidate)
        if missing is not None:
            # Open, but the best step measured so far can be played meanwhile.
            decision = best[1] if best else Decision(step, v)
            decision.missing = missing
            decision.trouble = decision.trouble or "tuning not finished"
            return decision
        if in_band(best[1], target, tolerance):
            break
    return best[1]


def walk_steps(plan, design, lookup, variant, step, target, tolerance):
    """The goal steps measured on the walk of one drawing from `step` toward the target, and the
    (key, level) still to be measured when the walk is not finished."""
    s = design.settings
    low, high = s["min_moves"], s["max_moves"]
    tried = {}
    while True:
        level, key, m = measured_level(plan, step, variant, design, lookup)
        if m is None:
            return tried, (key, level)
        tried[step] = m
        won = m.wins_within(high) > 0
        moves, err = best_moves(m, target, low, high)
        if won and err <= tolerance:
            return tried, None
        if not won:
            following = step - 1  # never won: less to collect
        elif m.win_rate(high) < target:
            following = step - 1
        elif m.win_rate(low) > target:
            following = step + 1
        else:
            following = step + 1 if m.win_rate(moves) > target else step - 1
        if not s["knob_min"] <= following <= s["knob_max"] or following in tried:
            return tried, None
        step = following


def decision_score(d, target, low, high):
    """Orders decisions like best_of orders steps: clean and won first, then the closest rate."""
    m = d.measurement
    if m.wins_within(high) == 0:
        return (2, 0.0, abs(d.step))
    return (0 if acceptable(m, high) else 1, best_moves(m, target, low, high)[1], abs(d.step))


def in_band(d, target, tolerance):
    m = d.measurement
    return not m.troubled and m.wins_within(d.moves) > 0 and abs(d.rate - target) <= tolerance


def best_of(tried, target, low, high, variant):
    """The decision for the best of the measured steps: a clean measurement won at least once
    first, then the closest rate, then the step nearest 0."""

    def score(item):
        st, mm = item
        if mm.wins_within(high) == 0:
            return (2, 0.0, abs(st))
        if not acceptable(mm, high):
            return (1, best_moves(mm, target, low, high)[1], abs(st))
        return (0, best_moves(mm, target, low, high)[1], abs(st))

    step, m = min(tried.items(), key=score)
    moves, _ = best_moves(m, target, low, high)
    trouble = ""
    if m.troubled:
        trouble = "; ".join(m.trouble[:2])
    elif m.wins_within(moves) == 0:
        trouble = "never won"
    return Decision(step, variant, moves, m.win_rate(moves), m, trouble=trouble)
