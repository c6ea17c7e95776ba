"""Tests of the level-set tools: the win rate by moves of a recorded batch, the tuner's walk over
the goal steps, the generator (same description, same bytes; the shipped files are what the
description and the cache make; a sample of chapters makes sound boards), and the
description's checks."""
import filecmp
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
ROOT = os.path.normpath(os.path.join(TOOLS, "..", ".."))
sys.path.insert(0, TOOLS)

import check_levels  # noqa: E402
import design  # noqa: E402
import levelset  # noqa: E402
import makelevel  # noqa: E402
import measure  # noqa: E402
import tune  # noqa: E402


class RecordedBatchTest(unittest.TestCase):
    """Twelve runs of level 22 as `pebbleton-sim play --json` printed them: goals met on moves
    8, 15, 18, 19, 20 and 22; six runs lost with all 22 moves played."""

    def setUp(self):
        with open(os.path.join(HERE, "batch-level-22.jsonl"), encoding="utf-8") as f:
            self.m = measure.Measurement.from_run_lines(f.readlines())

    def test_win_rate_for_each_move_budget(self):
        self.assertEqual(self.m.runs, 12)
        for moves, wins in [(7, 0), (8, 1), (14, 1), (15, 2), (17, 2), (18, 3), (19, 4), (20, 5), (21, 5), (22, 6),
                            (45, 6)]:
            with self.subTest(moves=moves):
                self.assertEqual(self.m.wins_within(moves), wins)
                self.assertAlmostEqual(self.m.win_rate(moves), wins / 12)

    def test_interval_and_moves_used(self):
        rate, low, high = self.m.interval(22)
        self.assertAlmostEqual(rate, 0.5)
        self.assertAlmostEqual(low, 0.2538, places=4)  # as the simulator's own summary says
        self.assertAlmostEqual(high, 0.7462, places=4)
        self.assertAlmostEqual(self.m.mean_moves_used(22), 19.5)  # the summary's moves per run
        # With 18 moves the runs met on 19, 20 and 22 and the lost ones stop at 18.
        self.assertAlmostEqual(self.m.mean_moves_used(18), (18 + 8 + 18 + 18 + 18 + 15 + 6 * 18) / 12)

    def test_goals_met_on_move_and_early_ends(self):
        lines = ['{"level":5,"seed":1,"outcome":"won","moves":9,"goalsMetOnMove":9}',
                 '{"level":5,"seed":2,"outcome":"lost","moves":4,"goalsMetOnMove":null}',
                 '{"level":5,"seed":3,"outcome":"lost","moves":30}',
                 '{"level":5,"seed":4,"outcome":"stuck","moves":3,"stuckAfterMove":3,"detail":"no rest"}',
                 '{"summary":{"level":5,"runs":4}}']
        m = measure.Measurement.from_run_lines(lines)
        self.assertEqual((m.runs, m.wins_within(9), m.wins_within(8), m.stuck), (4, 1, 0, 1))
        self.assertTrue(m.troubled)
        self.assertAlmostEqual(m.mean_moves_used(10), (9 + 4 + 10 + 3) / 4)  # an escape ends a run early
        again = measure.Measurement.from_json(m.to_json())
        self.assertEqual((again.met, again.ended, again.stuck), (m.met, m.ended, m.stuck))


def synthetic(base, runs=100):
    """Run i meets its goals on move base + (i mod 20): 5 points more win rate per move."""
    met = {}
    for i in range(runs):
        met[base + i % 20] = met.get(base + i % 20, 0) + 1
    return measure.Measurement(runs, met, {})


class TunerTest(unittest.TestCase):
    def setUp(self):
        self.design = design.load()
        self.plan = next(p for p in self.design.plans() if p.number == 45)  # a glass level, target 75%

    def lookup_of(self, measurement):
        """A cache holding measurement(variant, step) for every drawing and goal step."""
        s = self.design.settings
        table = {}
        for variant in range(s["variants"]):
            for step in range(s["knob_min"], s["knob_max"] + 1):
                level = makelevel.make_level(self.plan, step, variant, s["max_moves"])
                table[tune.cache_key(level, self.design)] = measurement(variant, step)
        return table.get

    def lookup_for(self, base_of_step, troubled_variants=()):
        def measurement(variant, step):
            m = synthetic(base_of_step(step))
            if variant in troubled_variants:
                m.stuck, m.trouble = 4, ["stuck seed 3: no rest"]
            return m
        return self.lookup_of(measurement)

    def test_moves_alone_reach_the_target(self):
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: 12 + 3 * step))
        # 75% needs 15 of the 20 spread moves: 12 + 14 = 26.
        self.assertEqual((d.step, d.variant, d.moves), (0, 0, 26))
        self.assertAlmostEqual(d.rate, 0.75)

    def test_too_few_moves_steps_the_goals_down(self):
        # At step 0 even 45 moves win 30%; each step down brings the curve 4 moves closer.
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: 40 + 4 * step))
        self.assertEqual(d.step, -3)
        self.assertAlmostEqual(d.rate, 0.75)
        self.assertEqual(d.moves, 40 - 12 + 14)

    def test_too_easy_steps_the_goals_up(self):
        # At step 0 the fewest moves already win 85%; one step up needs 4 moves more.
        fewest = self.design.settings["min_moves"]
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: fewest - 16 + 4 * step))
        self.assertEqual((d.step, d.moves), (1, fewest + 2))
        self.assertAlmostEqual(d.rate, 0.75)

    def test_a_flat_curve_gets_the_fewest_moves(self):
        # Every budget wins every run, at every step: no extra move is worth giving.
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: -30))
        self.assertEqual((d.step, d.moves, d.rate), (0, self.design.settings["min_moves"], 1.0))

    def test_a_stuck_board_is_drawn_again(self):
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: 12 + 3 * step, troubled_variants={0}))
        self.assertEqual((d.variant, d.step, d.moves, d.trouble), (1, 0, 26, ""))

    def test_a_drawing_no_step_can_tune_gives_way_to_another(self):
        # Drawing 0 jumps from 0% to 100% between two moves at every step (every run meets the
        # goals on the same move); drawing 1 has the usual spread and reaches the target at step 0.
        def measurement(variant, step):
            return measure.Measurement(100, {20 + step: 100}, {}) if variant == 0 else synthetic(12 + 3 * step)
        d = tune.decide(self.plan, self.design, self.lookup_of(measurement))
        self.assertEqual((d.variant, d.step, d.moves), (1, 0, 26))
        self.assertAlmostEqual(d.rate, 0.75)

    def test_the_first_drawing_is_kept_when_none_does_better(self):
        # Every drawing tunes the same way: the walk stops at the first one.
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: 40 + 4 * step), start=(2, 0))
        self.assertEqual((d.variant, d.step), (2, -3))

    def test_a_never_won_level_steps_its_goals_down(self):
        # Out of reach below step -2 (no run meets the goals within 45 moves), 75% at step -3.
        d = tune.decide(self.plan, self.design, self.lookup_for(lambda step: 60 + 12 * step))
        self.assertEqual((d.step, d.moves), (-3, 38))
        self.assertAlmostEqual(d.rate, 0.75)

    def test_an_open_measurement_is_asked_for(self):
        d = tune.decide(self.plan, self.design, lambda key: None)
        self.assertFalse(d.complete)
        key, level = d.missing
        self.assertEqual(key, tune.cache_key(level, self.design))


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.design = design.load()
        cls.plans = {p.number: p for p in cls.design.plans()}

    def test_same_plan_same_level(self):
        for n in (41, 377, 1999):
            self.assertEqual(makelevel.make_level(self.plans[n], 1, 2, 20), makelevel.make_level(self.plans[n], 1, 2, 20))

    def test_the_shipped_files_are_what_the_description_and_cache_make(self):
        out = tempfile.mkdtemp()
        try:
            cache = measure.Cache(levelset.CACHE)
            results = levelset.decide_all(self.design, cache, levelset.read_tuned())
            written = levelset.write_levels(results, out)
            self.assertEqual(len(written), 20)
            for path in written:
                shipped = os.path.join(ROOT, "assets", "data", os.path.basename(path))
                self.assertTrue(filecmp.cmp(path, shipped, shallow=False),
                                f"{os.path.basename(path)} differs: run tools/levels/levelset.py build")
        finally:
            shutil.rmtree(out)

    def test_a_sample_of_chapters_makes_sound_boards(self):
        for chapter in (3, 8, 13, 16, 17, 20, 21, 22, 25, 47, 76, 100):
            first = (chapter - 1) * 20 + 1
            for n in range(first, first + 20):
                plan = self.plans[n]
                with self.subTest(level=n):
                    level = makelevel.make_level(plan)
                    problems = check_levels.level_errors(level) + check_levels.level_warnings(level)
                    self.assertEqual(problems, [])
                    kinds = [k for k in level["target"]["targetBoxID"] if k]
                    self.assertTrue(1 <= len(kinds) <= 4)
                    if plan.position == 1 and plan.chapter.new:
                        # The opening level has the chapter's new mechanic to itself (a special
                        # piece comes with the partner it is paired with).
                        found = makelevel.mechanics_of(level)
                        self.assertIn(plan.chapter.new, found)
                        if plan.chapter.new in design.BLOCKER_GOALS:
                            self.assertEqual(found, [plan.chapter.new])
                        else:
                            self.assertFalse(set(found) & set(design.BLOCKER_GOALS))

    def test_the_curve_is_a_saw_tooth_on_a_falling_baseline(self):
        width = self.design.settings["band_width"]
        plans = [self.plans[n] for n in sorted(self.plans)]
        for a, b in zip(plans, plans[1:]):
            if not (a.hard or b.hard):
                self.assertLessEqual(abs(a.target - b.target), width, (a.number, b.number))
        for chapter in self.design.chapters[2:]:
            targets = [self.plans[n].target for n in range(chapter.first, chapter.last + 1)]
            self.assertEqual(min(targets), targets[17], chapter.number)  # the hard level
            self.assertGreater(targets[18], targets[17])  # the relief after it
            self.assertEqual(max(targets), targets[0])
        baselines = [c.baseline for c in self.design.chapters[2:]]
        self.assertEqual(baselines, sorted(baselines, reverse=True))
        self.assertGreater(baselines[0], baselines[-1])


class DescriptionTest(unittest.TestCase):
    """A broken description is refused with the file, the line and what is wrong."""

    def check(self, name, old, new, message):
        folder = tempfile.mkdtemp()
        try:
            for f in ("chapters.csv", "curve.csv", "settings.csv"):
                shutil.copy(os.path.join(TOOLS, f), folder)
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn(old, text)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new, 1))
            with self.assertRaises(design.DesignError) as caught:
                design.load(folder)
            self.assertIn(message, str(caught.exception))
        finally:
            shutil.rmtree(folder)

    def test_broken_descriptions(self):
        cases = [
            ("chapters.csv", "3,41-60,Glass garden,glass,glass,", "3,41-60,Glass garden,glas,glass,",
             "chapters.csv:4: new 'glas' is not one of"),
            ("chapters.csv", "4,61-80,Chain links,chains,chains glass,", "4,61-80,Chain links,chains,chains cats,",
             "chapters.csv:5: chapter 4 mixes cats before a chapter introduces it"),
            ("chapters.csv", "7x8 8x8 7x9,75", "7x8 8x8 7x10,75", "chapters.csv:4: size '7x10'"),
            ("chapters.csv", "5,81-100,", "5,81-99,", "chapters.csv:6: chapter 5 holds levels 81-100"),
            ("chapters.csv", "cats glass,cats colour,none,corners diamond,7x7 8x8 7x9,74",
             "cats glass,cakes colour,none,corners diamond,7x7 8x8 7x9,74", "chapters.csv:6: the goal 'cakes' needs"),
            ("curve.csv", "9,rising,-1", "9,rising,-3", "levels 8 (85%) and 9 (55%) are more than one band"),
            ("curve.csv", "18,hard,-3", "18,hardest,-3", "curve.csv:19: role 'hardest'"),
            ("settings.csv", "runs,100,", "runs,50,", "too few to keep the 95% interval"),
            ("settings.csv", "max_moves,45,", "max_moves,x,", "settings.csv:8: max_moves 'x' is not a whole number"),
        ]
        for name, old, new, message in cases:
            with self.subTest(message=message):
                self.check(name, old, new, message)


if __name__ == "__main__":
    unittest.main()
