"""The designer's description of the level set, read from three tables beside this file:

- chapters.csv: one row per chapter of 20 levels: its theme, the mechanic it introduces (new),
  the blockers, goal kinds and special starts it mixes, its board shapes and sizes, and the
  baseline win rate of its difficulty curve. Chapters 1 and 2 (levels 1-40) are the hand-made
  starter levels: their rows only carry the baseline for the curve.
- curve.csv: the saw-tooth every chapter follows: per position 1-20 a role (opening, rising,
  breather, tough, hard, relief) and an offset in bands from the chapter's baseline.
- settings.csv: band width, target limits, runs per measurement, move limits, the goal knob's
  range and the rule revisions the measurement cache is keyed by.

`load()` checks every table and returns a `Design`; a problem raises `DesignError` naming the
file, the line and what is wrong. `Design.plans()` expands it into one `LevelPlan` per level.
"""
import csv
import os
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
CHAPTER_SIZE = 20
LAST_LEVEL = 2000
HANDMADE_LAST = 40  # levels 1-40 come from starter_levels.py as they are

# Blockers a chapter can mix, with the goal kind each brings (None: no goal of its own, the
# level gets a colour goal instead).
BLOCKER_GOALS = {
    "glass": None, "chains": None, "blocks": None, "belts": None,
    "cats": "cats", "strawberries": "strawberries", "icecakes": "icecakes", "cakes": "cakes",
    "glassbabies": "glassbabies", "cream": "cream", "whitestones": "whitestones",
    "roasters": "roasters", "devils": "devils", "grease": "grease", "mice": "mice", "monkeys": "monkeys",
}
# Special pieces a level can start with; stripes and bombs also have goals of their own.
SPECIALS = ("none", "stripes", "bombs", "butterflies", "colourbombs")
GOALS = ("colour", "stripes", "bombs") + tuple(sorted({g for g in BLOCKER_GOALS.values() if g}))
SHAPES = ("full", "corners", "notches", "centre", "plus", "pillars", "diamond", "columns", "islands", "funnel",
          "hourglass", "arch")
ROLES = ("opening", "rising", "breather", "tough", "hard", "relief")
MECHANIC_NAMES = tuple(BLOCKER_GOALS) + SPECIALS[1:]

CHAPTER_COLUMNS = ["chapter", "levels", "theme", "new", "blockers", "goals", "specials", "shapes", "sizes", "baseline"]


class DesignError(Exception):
    pass


@dataclass(frozen=True)
class Chapter:
    number: int
    first: int
    last: int
    theme: str
    new: str
    blockers: tuple
    goals: tuple
    specials: str
    shapes: tuple
    sizes: tuple  # (width, height) pairs
    baseline: int
    line: int

    @property
    def handmade(self):
        return self.last <= HANDMADE_LAST


@dataclass(frozen=True)
class Step:
    position: int
    role: str
    offset: int


@dataclass(frozen=True)
class LevelPlan:
    """What the generator makes for one level before the tuner sets its moves and goal step."""
    number: int
    chapter: Chapter
    position: int
    role: str
    target: int           # bot win rate to reach, in %
    mechanics: tuple      # blockers on the board, in the chapter's order
    goals: tuple          # goal kinds by name
    specials: str         # special pieces at the start, or "none"
    size: tuple           # (width, height)
    shape: str

    @property
    def hard(self):
        return self.role == "hard"

    @property
    def handmade(self):
        return self.chapter.handmade


@dataclass
class Design:
    chapters: list
    curve: list
    settings: dict
    revisions: dict = field(default_factory=dict)

    def setting(self, name):
        return self.settings[name]

    def target(self, chapter, step):
        t = chapter.baseline + step.offset * self.settings["band_width"]
        return max(self.settings["target_min"], min(self.settings["target_max"], t))

    def plans(self):
        """One plan per level, 1 to 2000."""
        result = []
        for chapter in self.chapters:
            for step in self.curve:
                number = chapter.first + step.position - 1
                result.append(plan_level(chapter, step, number, self.target(chapter, step)))
        return result


def _mix(seed, salt):
    """A small deterministic hash of a level number, for choices that must not depend on order."""
    x = (seed * 2654435761 + salt * 40503) & 0xFFFFFFFF
    x ^= x >> 15
    x = (x * 2246822519) & 0xFFFFFFFF
    x ^= x >> 13
    return x


def level_mechanics(chapter, step):
    """The blockers of a level: the chapter's new one alone at the opening, one at a time early in
    the chapter and in the relief levels, two in the middle, all of them (up to three) in the
    tough and hard levels."""
    blockers = list(chapter.blockers)
    if not blockers:
        return ()
    p = step.position
    if p == 1:
        if chapter.new in BLOCKER_GOALS:
            return (chapter.new,)
        if chapter.new:  # a special piece is introduced: the opening has nothing else
            return ()
        return (blockers[0],)
    if step.role in ("tough", "hard"):
        return tuple(blockers[:3])
    count = 1 if (p <= 5 or step.role in ("opening", "relief")) else 2
    count = min(count, len(blockers))
    start = (p - 2) % len(blockers)
    picked = [blockers[(start + k) % len(blockers)] for k in range(count)]
    return tuple(b for b in blockers if b in picked)  # in the chapter's order


def level_specials(chapter, step):
    """A chapter that introduces a special piece starts every level with it; otherwise its
    specials come on even positions and in the tough and hard levels."""
    if chapter.specials == "none":
        return "none"
    if chapter.new == chapter.specials:
        return chapter.specials
    if step.position % 2 == 0 or step.role in ("tough", "hard"):
        return chapter.specials
    return "none"


def level_goals(chapter, mechanics, specials):
    goals = []
    for m in mechanics:
        g = BLOCKER_GOALS[m]
        if g and g in chapter.goals:
            goals.append(g)
    if specials in ("stripes", "butterflies") and "stripes" in chapter.goals:
        goals.append("stripes")
    if specials in ("bombs", "colourbombs") and "bombs" in chapter.goals:
        goals.append("bombs")
    if "colour" in chapter.goals and len(goals) < 2:
        goals.append("colour")
    if not goals:
        goals.append("colour")
    return tuple(goals[:4])


def plan_level(chapter, step, number, target):
    if chapter.handmade:
        return LevelPlan(number, chapter, step.position, step.role, target, (), (), "none", (0, 0), "")
    mechanics = level_mechanics(chapter, step)
    specials = level_specials(chapter, step)
    goals = level_goals(chapter, mechanics, specials)
    if step.position == 1:
        size, shape = chapter.sizes[0], chapter.shapes[0]
    else:
        size = chapter.sizes[_mix(number, 1) % len(chapter.sizes)]
        shape = chapter.shapes[_mix(number, 2) % len(chapter.shapes)]
    return LevelPlan(number, chapter, step.position, step.role, target, mechanics, goals, specials, size, shape)


# ------------------------------------------------------------------------------------------------
# Reading the tables


def _rows(path):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            reader = csv.DictReader(f)
            rows = [(reader.line_num, row) for row in reader]
            return reader.fieldnames or [], rows
    except OSError as problem:
        raise DesignError(f"{path}: cannot be read: {problem.strerror}")


def _int(path, line, name, text, low, high):
    try:
        value = int(str(text).strip())
    except ValueError:
        raise DesignError(f"{path}:{line}: {name} '{text}' is not a whole number")
    if not low <= value <= high:
        raise DesignError(f"{path}:{line}: {name} {value} is outside {low} to {high}")
    return value


def _words(path, line, name, text, allowed):
    words = tuple(str(text or "").split())
    for w in words:
        if w not in allowed:
            raise DesignError(f"{path}:{line}: {name} '{w}' is not one of: {', '.join(allowed)}")
    if len(set(words)) != len(words):
        raise DesignError(f"{path}:{line}: {name} repeats a name: '{text}'")
    return words


def _sizes(path, line, text):
    sizes = []
    for word in str(text or "").split():
        parts = word.lower().split("x")
        if len(parts) != 2 or not all(p.isdigit() for p in parts):
            raise DesignError(f"{path}:{line}: size '{word}' is not WIDTHxHEIGHT")
        w, h = int(parts[0]), int(parts[1])
        if not (6 <= w <= 9 and 6 <= h <= 9):
            raise DesignError(f"{path}:{line}: size '{word}': width and height must be 6 to 9")
        sizes.append((w, h))
    return tuple(sizes)


def read_settings(path):
    names, rows = _rows(path)
    if names[:2] != ["setting", "value"]:
        raise DesignError(f"{path}:1: the header must start with 'setting,value'")
    settings, revisions = {}, {}
    for line, row in rows:
        name = (row.get("setting") or "").strip()
        value = _int(path, line, name or "value", row.get("value"), -1000, 100000)
        if name.startswith("revision."):
            revisions[name[len("revision."):]] = value
        else:
            settings[name] = value
    needed = ["band_width", "target_min", "target_max", "runs", "seed", "min_moves", "max_moves", "knob_min",
              "knob_max", "variants"]
    for name in needed:
        if name not in settings:
            raise DesignError(f"{path}: the setting '{name}' is missing")
    if "plain" not in revisions:
        raise DesignError(f"{path}: the setting 'revision.plain' is missing")
    for name in revisions:
        if name != "plain" and name not in MECHANIC_NAMES:
            raise DesignError(f"{path}: 'revision.{name}' names no mechanic")
    if settings["runs"] < 96:
        raise DesignError(f"{path}: runs {settings['runs']} is too few to keep the 95% interval within +/-10 points")
    if not 1 <= settings["min_moves"] <= settings["max_moves"] <= 99:
        raise DesignError(f"{path}: min_moves and max_moves must satisfy 1 <= min_moves <= max_moves <= 99")
    if not settings["knob_min"] <= 0 <= settings["knob_max"]:
        raise DesignError(f"{path}: knob_min <= 0 <= knob_max is needed")
    return settings, revisions


def read_curve(path):
    names, rows = _rows(path)
    if names != ["position", "role", "offset"]:
        raise DesignError(f"{path}:1: the header must be 'position,role,offset'")
    curve = []
    for line, row in rows:
        position = _int(path, line, "position", row["position"], 1, CHAPTER_SIZE)
        if position != len(curve) + 1:
            raise DesignError(f"{path}:{line}: position {position} out of order, {len(curve) + 1} expected")
        role = (row["role"] or "").strip()
        if role not in ROLES:
            raise DesignError(f"{path}:{line}: role '{role}' is not one of: {', '.join(ROLES)}")
        curve.append(Step(position, role, _int(path, line, "offset", row["offset"], -9, 9)))
    if len(curve) != CHAPTER_SIZE:
        raise DesignError(f"{path}: {len(curve)} positions, {CHAPTER_SIZE} needed")
    return curve


def read_chapters(path):
    names, rows = _rows(path)
    if names != CHAPTER_COLUMNS:
        raise DesignError(f"{path}:1: the header must be '{','.join(CHAPTER_COLUMNS)}'")
    chapters = []
    for line, row in rows:
        number = _int(path, line, "chapter", row["chapter"], 1, LAST_LEVEL // CHAPTER_SIZE)
        if number != len(chapters) + 1:
            raise DesignError(f"{path}:{line}: chapter {number} out of order, {len(chapters) + 1} expected")
        first, last = (number - 1) * CHAPTER_SIZE + 1, number * CHAPTER_SIZE
        if (row["levels"] or "").strip() != f"{first}-{last}":
            raise DesignError(f"{path}:{line}: chapter {number} holds levels {first}-{last}, not '{row['levels']}'")
        baseline = _int(path, line, "baseline", row["baseline"], 0, 100)
        theme = (row["theme"] or "").strip()
        if not theme:
            raise DesignError(f"{path}:{line}: the theme is empty")
        if last <= HANDMADE_LAST:
            if any((row[k] or "").strip() for k in CHAPTER_COLUMNS[3:9]):
                raise DesignError(f"{path}:{line}: levels {first}-{last} are hand-made (starter_levels.py); "
                                  "only theme and baseline apply")
            chapters.append(Chapter(number, first, last, theme, "", (), (), "none", (), (), baseline, line))
            continue
        new = (row["new"] or "").strip()
        if new and new not in MECHANIC_NAMES:
            raise DesignError(f"{path}:{line}: new '{new}' is not one of: {', '.join(MECHANIC_NAMES)}")
        blockers = _words(path, line, "blocker", row["blockers"], tuple(BLOCKER_GOALS))
        goals = _words(path, line, "goal", row["goals"], GOALS)
        specials = (row["specials"] or "none").strip()
        if specials not in SPECIALS:
            raise DesignError(f"{path}:{line}: specials '{specials}' is not one of: {', '.join(SPECIALS)}")
        shapes = _words(path, line, "shape", row["shapes"], SHAPES)
        sizes = _sizes(path, line, row["sizes"])
        if not shapes or not sizes:
            raise DesignError(f"{path}:{line}: a chapter needs at least one shape and one size")
        if len(blockers) > 3:
            raise DesignError(f"{path}:{line}: at most three blockers mix in one chapter")
        if new and new not in blockers and new != specials:
            raise DesignError(f"{path}:{line}: the new mechanic '{new}' is neither among the blockers nor the specials")
        for g in goals:
            if g in ("colour", "stripes", "bombs"):
                continue
            if not any(BLOCKER_GOALS[b] == g for b in blockers):
                raise DesignError(f"{path}:{line}: the goal '{g}' needs its blocker among the blockers")
        chapters.append(Chapter(number, first, last, theme, new, blockers, goals, specials, shapes, sizes, baseline, line))
    if len(chapters) != LAST_LEVEL // CHAPTER_SIZE:
        raise DesignError(f"{path}: {len(chapters)} chapters, {LAST_LEVEL // CHAPTER_SIZE} needed (levels 1-{LAST_LEVEL})")
    return chapters


def check_introductions(chapters, path):
    """Every blocker and special is introduced (as a chapter's `new`, with the chapter's opening
    level to itself) before any chapter mixes it."""
    known = set()
    for c in chapters:
        if c.handmade:
            continue
        if c.new:
            if c.new in known:
                raise DesignError(f"{path}:{c.line}: '{c.new}' was already introduced before chapter {c.number}")
            known.add(c.new)
        used = set(c.blockers) | ({c.specials} - {"none"})
        missing = sorted(used - known)
        if missing:
            raise DesignError(f"{path}:{c.line}: chapter {c.number} mixes {', '.join(missing)} before a chapter "
                              "introduces it (give it a chapter whose 'new' names it)")


def check_curve(design, path):
    """Neighbouring targets at most one band apart, except next to a hard level."""
    plans = design.plans()
    width = design.settings["band_width"]
    for a, b in zip(plans, plans[1:]):
        if a.hard or b.hard:
            continue
        if abs(a.target - b.target) > width:
            raise DesignError(f"{path} with curve.csv: levels {a.number} ({a.target}%) and {b.number} ({b.target}%) are more than "
                              f"one band ({width} points) apart and neither is a hard level")


def load(folder=HERE):
    chapters_path = os.path.join(folder, "chapters.csv")
    settings, revisions = read_settings(os.path.join(folder, "settings.csv"))
    curve = read_curve(os.path.join(folder, "curve.csv"))
    chapters = read_chapters(chapters_path)
    check_introductions(chapters, chapters_path)
    design = Design(chapters, curve, settings, revisions)
    check_curve(design, chapters_path)
    return design
