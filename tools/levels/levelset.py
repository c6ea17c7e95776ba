#!/usr/bin/python3
"""Builds and tunes the 2000-level set.

Usage:
  levelset.py check                 check the description (chapters.csv, curve.csv, settings.csv)
  levelset.py build [--out DIR]     write the twenty level files, the curve table and its plot
                                    from the description and the measurements in the cache
      --cache FILE, --tuned FILE    other measurements / tuning choices than the ones here
      --compact                     keep only the measurements the set uses in the cache
  levelset.py tune [OPTIONS]        measure what the cache lacks with pebbleton-sim, then build
      --sim PATH                    the simulator (default: build/dev/hosts/sim/pebbleton-sim)
      --jobs N                      processors to use (default 8)
      --levels A-B                  only these levels (others keep what the cache has)
      --skip M1,M2                  leave the levels with these mechanics as the cache has them

Levels 1-40 are the hand-made starter levels of starter_levels.py, kept as they are (they are
measured for the table, not tuned). Levels 41-2000 are made from the description by
makelevel.py, and their move count and goal step come from the measurements (tune.py).
The same description and cache give the same bytes.
"""
import argparse
import concurrent.futures
import csv
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import design as design_mod  # noqa: E402
import makelevel  # noqa: E402
import measure  # noqa: E402
import plot  # noqa: E402
import starter_levels  # noqa: E402
import tune  # noqa: E402

CACHE = os.path.join(HERE, "measurements.jsonl")
TUNED = os.path.join(HERE, "tuned.csv")
TABLE = os.path.join(HERE, "curve.md")
PLOT = os.path.join(HERE, "curve.png")
UNTUNED_MOVES = 25  # a level the cache cannot decide yet plays with this many moves


class HandmadeDecision:
    """A starter level: its own move count, measured."""

    def __init__(self, level, measurement, missing):
        self.level, self.measurement, self.missing = level, measurement, missing
        self.moves = level["target"]["moveCount"]
        self.step, self.variant, self.trouble = 0, 0, ""
        if measurement is not None:
            self.rate = measurement.win_rate(self.moves)
            if measurement.troubled:
                self.trouble = "; ".join(measurement.trouble[:2])
            elif measurement.wins_within(self.moves) == 0:
                self.trouble = "never won"

    @property
    def complete(self):
        return self.missing is None


def read_tuned(path=TUNED):
    """level -> (variant, step) of the last tuning; empty when there is none."""
    starts = {}
    if not os.path.exists(path):
        return starts
    with open(path, encoding="utf-8", newline="") as f:
        for number, row in enumerate(csv.DictReader(f), start=2):
            try:
                starts[int(row["level"])] = (int(row["variant"]), int(row["step"]))
            except (KeyError, TypeError, ValueError):
                raise SystemExit(f"{path}:{number}: 'level,variant,step,moves' with whole numbers expected")
    return starts


def write_tuned(results, previous, path=TUNED):
    """The tuner's choices; a level it could not decide this time keeps its earlier start."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("level,variant,step,moves\n")
        for plan, decision, level in results:
            if plan.handmade:
                continue
            if decision.complete:
                f.write(f"{plan.number},{decision.variant},{decision.step},{level['target']['moveCount']}\n")
            elif plan.number in previous:
                variant, step = previous[plan.number]
                f.write(f"{plan.number},{variant},{step},0\n")


def decide_all(design, cache, starts):
    """(plan, decision, level object) for every level; the level carries its decided moves."""
    starters = starter_levels.levels()[:design_mod.HANDMADE_LAST]
    results = []
    for plan in design.plans():
        lookup = cache.get
        if plan.handmade:
            level = starters[plan.number - 1]
            key = tune.cache_key(level, design)
            m = lookup(key)
            decision = HandmadeDecision(level, m, None if m else (key, level))
            results.append((plan, decision, level))
            continue
        decision = tune.decide(plan, design, lookup, starts.get(plan.number, (0, 0)))
        moves = decision.moves if decision.measurement is not None else UNTUNED_MOVES
        level = makelevel.make_level(plan, decision.step, decision.variant, moves)
        results.append((plan, decision, level))
    return results


def write_levels(results, folder):
    os.makedirs(folder, exist_ok=True)
    levels = [level for _, _, level in results]
    written = []
    for first in range(1, len(levels) + 1, 100):
        path = os.path.join(folder, f"level-{first}-{first + 99}.json")
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as out:
            starter_levels.write(levels[first - 1:first + 99], out)
        os.replace(tmp, path)
        written.append(path)
    return written


def goal_text(level):
    t = level["target"]
    return " ".join(f"{k}x{n}" for k, n in zip(t["targetBoxID"], t["targetBoxCount"]) if k)


def table_rows(design, results):
    rows = []
    for plan, decision, level in results:
        row = {"level": plan.number, "chapter": plan.chapter.number, "role": plan.role, "target": plan.target,
               "handmade": plan.handmade, "moves": level["target"]["moveCount"], "step": decision.step,
               "variant": decision.variant, "mechanics": makelevel.mechanics_of(level), "goals": goal_text(level),
               "rate": None, "low": None, "high": None, "used": None, "trouble": decision.trouble}
        m = decision.measurement
        if m is not None:
            rate, low, high = m.interval(row["moves"])
            row.update(rate=100 * rate, low=100 * low, high=100 * high, used=m.mean_moves_used(row["moves"]))
        rows.append(row)
    return rows


def write_table(design, rows, path):
    width = design.settings["band_width"]
    tuned = [r for r in rows if not r["handmade"] and r["rate"] is not None]
    inside = sum(abs(r["rate"] - r["target"]) <= width / 2 for r in tuned)
    lines = [
        "# The level set: target and measured bot win rate",
        "",
        "Made by `tools/levels/levelset.py build` from the description (chapters.csv, curve.csv,",
        "settings.csv) and the measurements in measurements.jsonl; do not edit by hand. Target: the",
        "designed bot win rate; its band is the target +/- %d points. Measured: the share of %d bot" % (
            width // 2, design.settings["runs"]),
        "runs that met the goals within the level's moves, with its 95% interval. Used: the mean moves a",
        "run used. Step: the goal step the tuner chose (amounts x 1.15^step); variant: the board drawing.",
        "Levels 1-40 are hand-made and only measured.",
        "",
        f"Tuned levels measured: {len(tuned)} of {sum(not r['handmade'] for r in rows)}; inside their band: "
        f"{inside} ({100.0 * inside / max(1, len(tuned)):.1f}%).",
        "",
        "| level | chapter | role | target | measured (95% interval) | moves | used | step | variant | mechanics | goals | note |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        measured = "-" if r["rate"] is None else f"{r['rate']:.0f}% ({r['low']:.0f}-{r['high']:.0f}%)"
        used = "-" if r["used"] is None else f"{r['used']:.1f}"
        note = r["trouble"] or ("hand-made" if r["handmade"] else "")
        if r["rate"] is None and not r["handmade"]:
            note = note or "not measured"
        lines.append(f"| {r['level']} | {r['chapter']} | {r['role']} | {r['target']}% | {measured} | {r['moves']} | "
                     f"{used} | {r['step']} | {r['variant']} | {' '.join(r['mechanics']) or 'plain'} | {r['goals']} | "
                     f"{note} |")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def build(design, cache, out_folder, tuned=TUNED, report=HERE):
    results = decide_all(design, cache, read_tuned(tuned))
    written = write_levels(results, out_folder)
    rows = table_rows(design, results)
    if report:
        os.makedirs(report, exist_ok=True)
        write_table(design, rows, os.path.join(report, os.path.basename(TABLE)))
        with open(os.path.join(report, os.path.basename(PLOT)), "wb") as f:
            f.write(plot.curve_png(rows, design.settings["band_width"]))
    return results, rows, written


def parse_range(text):
    try:
        a, b = (int(x) for x in text.split("-"))
    except ValueError:
        raise SystemExit(f"--levels: '{text}' is not A-B")
    if not 1 <= a <= b <= design_mod.LAST_LEVEL:
        raise SystemExit(f"--levels: {text} is not within 1-{design_mod.LAST_LEVEL}")
    return a, b


def tune_set(design, cache, sim, jobs, only, skip, starts):
    if not os.path.exists(sim):
        raise SystemExit(f"tune: the simulator {sim} does not exist (build it, or give --sim)")
    use_moves = measure.sim_supports_moves(sim)
    s = design.settings
    workdir = os.path.join(ROOT, "build", "levelset-work")
    os.makedirs(workdir, exist_ok=True)
    # Several levels at a time, each batch on a couple of processes.
    per_batch = 2 if jobs >= 4 else 1
    workers = max(1, jobs // per_batch)
    started = time.time()
    measured = 0
    rounds = 0
    while True:
        rounds += 1
        missing = {}
        for plan, decision, level in decide_all(design, cache, starts):
            if only and not only[0] <= plan.number <= only[1]:
                continue
            if skip & set(makelevel.mechanics_of(level)):
                continue
            if not decision.complete:
                key, level = decision.missing
                missing.setdefault(key, (plan.number, level))
        if not missing:
            break
        print(f"tune: round {rounds}: {len(missing)} measurements to make", file=sys.stderr, flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            futures = {pool.submit(measure.measure, sim, number, level, s["runs"], s["seed"], s["max_moves"],
                                   per_batch, workdir, use_moves): (key, number)
                       for key, (number, level) in sorted(missing.items(), key=lambda kv: kv[1][0])}
            for future in concurrent.futures.as_completed(futures):
                key, number = futures[future]
                try:
                    result = future.result()
                except RuntimeError as problem:
                    raise SystemExit(f"tune: {problem}")
                cache.put(key, number, result)
                measured += 1
                if measured % 20 == 0:
                    elapsed = time.time() - started
                    print(f"tune: {measured} measured in {elapsed:.0f} s ({elapsed / measured:.2f} s each)",
                          file=sys.stderr, flush=True)
    elapsed = time.time() - started
    print(f"tune: {measured} measurements in {elapsed:.0f} s on {jobs} processors", file=sys.stderr)
    return measured, elapsed


def main(argv):
    parser = argparse.ArgumentParser(description="Builds and tunes the level set.")
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("check")
    b = sub.add_parser("build")
    t = sub.add_parser("tune")
    for p in (b, t):
        p.add_argument("--out", default=os.path.join(ROOT, "assets", "data"))
        p.add_argument("--cache", default=CACHE, help="the measurements (default: measurements.jsonl here)")
        p.add_argument("--tuned", default=TUNED, help="the last tuning's choices (default: tuned.csv here)")
        p.add_argument("--report", default=HERE, help="folder of the table and the plot (default: here)")
    b.add_argument("--compact", action="store_true", help="rewrite the cache with only the measurements the set uses")
    t.add_argument("--sim", default=os.path.join(ROOT, "build", "dev", "hosts", "sim", "pebbleton-sim"))
    t.add_argument("--jobs", type=int, default=8)
    t.add_argument("--levels")
    t.add_argument("--skip", default="", help="mechanics whose levels are left as the cache has them, "
                   "comma-separated (e.g. while their rules are being changed)")
    args = parser.parse_args(argv)
    try:
        design = design_mod.load()
    except design_mod.DesignError as problem:
        print(f"levelset: {problem}", file=sys.stderr)
        return 1
    if args.command == "check":
        print(f"levelset: the description holds {len(design.chapters)} chapters, levels 1-{design_mod.LAST_LEVEL}")
        return 0
    cache = measure.Cache(args.cache)
    tuned = args.tuned
    previous = read_tuned(tuned)
    if args.command == "tune":
        only = parse_range(args.levels) if args.levels else None
        skip = {m for m in args.skip.split(",") if m}
        unknown = skip - set(design_mod.MECHANIC_NAMES)
        if unknown:
            print(f"levelset: --skip: {', '.join(sorted(unknown))} names no mechanic", file=sys.stderr)
            return 2
        tune_set(design, cache, os.path.abspath(args.sim), max(1, args.jobs), only, skip, previous)
    cache.used = set()  # what the set uses is what the final build looks up
    try:
        results, rows, written = build(design, cache, args.out, tuned, args.report)
    except makelevel.GenerationError as problem:
        print(f"levelset: {problem}", file=sys.stderr)
        return 1
    if args.command == "tune":
        write_tuned(results, previous, tuned)
    if (args.command == "tune" and not args.levels and not args.skip) or getattr(args, "compact", False):
        cache.compact()
    open_ = sum(r["rate"] is None for r in rows)
    print(f"levelset: wrote {len(written)} level files to {os.path.relpath(args.out, ROOT)}"
          + (f"; {open_} levels not measured yet" if open_ else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
