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

A measurement with a stuck, broken or failed run, or one that is never won, draws the board
again (the next variant) before the goal steps are walked, up to `variants` drawings.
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
    for attempt in range(s["variants"]):
        level, key, m = measured_level(plan, step, variant, design, lookup)
        if m is None:
            return Decision(step, variant, missing=(key, level))
        if not m.troubled and m.wins_within(high) > 0:
            break
        if attempt + 1 < s["variants"]:
            variant, step = (variant + 1) % s["variants"], 0
    else:
        moves, _ = best_moves(m, target, low, high)
        why = "; ".join(m.trouble[:2]) if m.troubled else "never won"
        return Decision(step, variant, moves, m.win_rate(moves), m, trouble=why)

    tried = {}
    while True:
        if step not in tried:
            level, key, m = measured_level(plan, step, variant, design, lookup)
            if m is None:
                return Decision(step, variant, missing=(key, level))
            tried[step] = m
        m = tried[step]
        usable = not m.troubled and m.wins_within(high) > 0
        moves, err = best_moves(m, target, low, high)
        if usable and err <= tolerance:
            break
        if not usable:
            following = step - 1 if step > 0 else step + 1 if step < 0 else None
        elif m.win_rate(high) < target:
            following = step - 1
        elif m.win_rate(low) > target:
            following = step + 1
        else:
            following = step + 1 if m.win_rate(moves) > target else step - 1
        if following is None or not s["knob_min"] <= following <= s["knob_max"] or following in tried:
            break
        step = following

    def score(item):
        st, mm = item
        if mm.troubled or mm.wins_within(high) == 0:
            return (1, 0.0, abs(st))
        return (0, best_moves(mm, target, low, high)[1], abs(st))

    step, m = min(tried.items(), key=score)
    moves, _ = best_moves(m, target, low, high)
    trouble = ""
    if m.troubled:
        trouble = "; ".join(m.trouble[:2])
    elif m.wins_within(moves) == 0:
        trouble = "never won"
    return Decision(step, variant, moves, m.win_rate(moves), m, trouble=trouble)
