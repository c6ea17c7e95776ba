"""Measurements of levels by the simulator's bot, and their cache.

One measurement is one batch of `pebbleton-sim play` on a level with a generous move budget:
each run reports the move on which the goals were met (or that they never were). From that one
batch the win rate for any move count M up to the budget follows: the share of runs whose goals
were met on move M or earlier. A run that ended without meeting them (out of moves, or a mouse
or monkey escaping) counts as lost for every M.

The cache keeps each measurement under a key made of the level's content without its move
count (the budget replaces it), the number of runs, the first seed, the budget and the rule
revisions (settings.csv) of the mechanics the level uses, so a level is measured again exactly
when one of those changes. It is a JSON-lines file; a later line for a key replaces an earlier.
"""
import hashlib
import json
import math
import os
import subprocess
import tempfile

Z95 = 1.959963984540054
# Outcomes of runs that did not end as a game ends: stuck (no rest after a move), broken (the
# board's invariant), failed (the process died) and timed out (past the real-time limit).
TROUBLE = ("stuck", "broken", "failed", "timedOut")
# Real seconds a run may take before the simulator stops it; generous, as a loaded machine
# must not turn slow runs into trouble.
WALL_SECONDS = 900


def wilson(hits, trials):
    """The share and its 95% Wilson score interval, as fractions."""
    if trials <= 0:
        return 0.0, 0.0, 0.0
    p = hits / trials
    z2 = Z95 * Z95
    centre = (p + z2 / (2 * trials)) / (1 + z2 / trials)
    half = Z95 * math.sqrt(p * (1 - p) / trials + z2 / (4 * trials * trials)) / (1 + z2 / trials)
    return p, max(0.0, centre - half), min(1.0, centre + half)


class Measurement:
    """The runs of one batch, reduced to what the tuner needs: per move, how many runs met their
    goals on it; per move, how many runs ended on it without meeting them; the troubled runs."""

    def __init__(self, runs, met, ended, stuck=0, broken=0, failed=0, trouble=()):
        self.runs = runs
        self.met = {int(k): int(v) for k, v in met.items()}
        self.ended = {int(k): int(v) for k, v in ended.items()}
        self.stuck, self.broken, self.failed = stuck, broken, failed
        self.trouble = list(trouble)

    @classmethod
    def from_run_lines(cls, lines):
        """From the JSON lines of `pebbleton-sim play --json`: one per run, then a summary."""
        met, ended = {}, {}
        runs = stuck = broken = failed = 0
        trouble = []
        for text in lines:
            text = text.strip()
            if not text:
                continue
            line = json.loads(text)
            if "summary" in line:
                continue
            runs += 1
            outcome = line.get("outcome")
            on = line.get("goalsMetOnMove")
            if on is None and outcome == "won":
                on = line.get("moves")
            if outcome in TROUBLE:
                stuck += outcome == "stuck"
                broken += outcome == "broken"
                failed += outcome in ("failed", "timedOut")
                trouble.append(f"{outcome} seed {line.get('seed')}: {line.get('detail', '')}"[:300])
            if on is not None and on > 0 and outcome not in TROUBLE:
                met[on] = met.get(on, 0) + 1
            else:
                moves = int(line.get("moves", 0))
                ended[moves] = ended.get(moves, 0) + 1
        return cls(runs, met, ended, stuck, broken, failed, trouble)

    def to_json(self):
        return {"runs": self.runs, "met": {str(k): v for k, v in sorted(self.met.items())},
                "ended": {str(k): v for k, v in sorted(self.ended.items())},
                "stuck": self.stuck, "broken": self.broken, "failed": self.failed, "trouble": self.trouble[:5]}

    @classmethod
    def from_json(cls, data):
        return cls(data["runs"], data["met"], data["ended"], data.get("stuck", 0), data.get("broken", 0),
                   data.get("failed", 0), data.get("trouble", ()))

    @property
    def troubled(self):
        return self.stuck + self.broken + self.failed > 0

    def wins_within(self, moves):
        return sum(n for m, n in self.met.items() if m <= moves)

    def win_rate(self, moves):
        """The share of runs whose goals were met within `moves` moves."""
        return self.wins_within(moves) / self.runs if self.runs else 0.0

    def interval(self, moves):
        return wilson(self.wins_within(moves), self.runs)

    def mean_moves_used(self, moves):
        """Moves a run uses with `moves` to play: the move the goals were met on, or all of them,
        or fewer when the run ended early (an escape)."""
        if not self.runs:
            return 0.0
        total = sum(min(m, moves) * n for m, n in self.met.items())
        total += sum(min(m, moves) * n for m, n in self.ended.items())
        return total / self.runs


def level_key(level, runs, seed, budget, revisions):
    """The cache key of a level object: its content without the move count, and what else decides
    its measurement."""
    content = json.loads(json.dumps(level))
    content["target"].pop("moveCount", None)
    text = json.dumps(content, sort_keys=True, separators=(",", ":"))
    extra = f"runs={runs};seed={seed};budget={budget};" + ";".join(f"{k}={v}" for k, v in sorted(revisions.items()))
    return hashlib.sha256((text + "|" + extra).encode()).hexdigest()[:32]


class Cache:
    def __init__(self, path):
        self.path = path
        self.entries = {}
        self.levels = {}
        self.used = set()
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for number, text in enumerate(f, start=1):
                    if not text.strip():
                        continue
                    try:
                        data = json.loads(text)
                        self.entries[data["key"]] = Measurement.from_json(data)
                        self.levels[data["key"]] = data.get("level", 0)
                    except (ValueError, KeyError, TypeError) as problem:
                        raise SystemExit(f"{path}:{number}: not a measurement line ({problem}); "
                                         "remove the line or the file to measure again")

    def get(self, key):
        found = self.entries.get(key)
        if found is not None:
            self.used.add(key)
        return found

    def put(self, key, level_number, measurement):
        self.entries[key] = measurement
        self.levels[key] = level_number
        self.used.add(key)
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(self.line(key) + "\n")

    def line(self, key):
        data = {"key": key, "level": self.levels.get(key, 0)}
        data.update(self.entries[key].to_json())
        return json.dumps(data, separators=(",", ":"))

    def compact(self):
        """Rewrites the file with the measurements looked up since loading, ordered by level and
        key, so that the committed cache holds what the set needs and the same bytes for it."""
        keys = sorted(self.used, key=lambda k: (self.levels.get(k, 0), k))
        tmp = self.path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            for key in keys:
                f.write(self.line(key) + "\n")
        os.replace(tmp, self.path)


def sim_supports_moves(sim):
    """Whether this simulator's play takes --moves (a move budget in place of the level's)."""
    try:
        out = subprocess.run([sim, "play", "--help"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    return "--moves" in out


def measure(sim, level_number, level, runs, seed, budget, jobs, workdir, use_moves_option):
    """Plays the level `runs` times with `budget` moves and returns the Measurement."""
    level = json.loads(json.dumps(level))
    level["target"]["moveCount"] = budget
    position = (level_number - 1) % 100
    # The simulator reads level N as element (N - 1) mod 100 of the file; the elements before it
    # are never read.
    with tempfile.NamedTemporaryFile("w", suffix=".json", dir=workdir, delete=False, encoding="utf-8") as f:
        json.dump([{}] * position + [level], f)
        path = f.name
    try:
        command = [sim, "play", "--level", str(level_number), "--runs", str(runs), "--seed", str(seed),
                   "--jobs", str(jobs), "--json", "--levels", path]
        if use_moves_option:
            command += ["--moves", str(budget), "--wall-seconds", str(WALL_SECONDS)]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode not in (0, 1) or not done.stdout.strip():
            raise RuntimeError(f"level {level_number}: {' '.join(command)} failed ({done.returncode}): "
                               f"{done.stderr.strip()[-500:]}")
        result = Measurement.from_run_lines(done.stdout.splitlines())
        if result.runs != runs:
            raise RuntimeError(f"level {level_number}: {result.runs} runs reported, {runs} asked for")
        return result
    finally:
        os.unlink(path)
