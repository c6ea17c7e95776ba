#!/usr/bin/env python3
"""Seed corpora and dictionaries for the fuzz targets, made from the shipped content.

    make_inputs.py ASSETS REGRESSIONS OUT

Writes OUT/seeds/TARGET/* (inputs the fuzzer starts from: the shipped files of the target's
format, each level as a file of its own, a few scenarios and profiles, and the kept regression
inputs) and OUT/dict/TARGET.dict (the format's keys, string values and, for levels, the tile
codes found in the shipped files). Run by scripts/fuzz before every run, so the seeds follow the
content.
"""
import hashlib
import json
import pathlib
import sys

# The regression folder each target also starts from (see tests/fuzz/regressions/README.md).
REGRESSION_FOLDERS = {
    "json": ["json"], "level": ["level"], "level_play": ["level"], "scenario": ["scenario"],
    "profile": ["profile"], "layout": ["layout"], "skeleton": ["skeleton"], "atlas": ["atlas"],
    "sheet": ["sheet"],
}
JSON_TOKENS = ['"', "{", "}", "[", "]", ":", ",", "true", "false", "null", "-1", "0", "1e400", "\\u0000"]


class Inputs:
    def __init__(self, out):
        self.out = pathlib.Path(out)
        self.seeds = {}
        self.words = {}

    def seed(self, target, data):
        if isinstance(data, str):
            data = data.encode()
        folder = self.out / "seeds" / target
        folder.mkdir(parents=True, exist_ok=True)
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)
        self.seeds[target] = self.seeds.get(target, 0) + 1

    def word(self, target, text):
        self.words.setdefault(target, set()).add(text)

    def words_of(self, target, value, numbers=False):
        """Every key and string value of a JSON value (and its integers when `numbers`)."""
        if isinstance(value, dict):
            for key, item in value.items():
                self.word(target, json.dumps(key))
                self.words_of(target, item, numbers)
        elif isinstance(value, list):
            for item in value:
                self.words_of(target, item, numbers)
        elif isinstance(value, str) and len(value) < 64:
            self.word(target, json.dumps(value))
        elif numbers and isinstance(value, int) and not isinstance(value, bool):
            self.word(target, str(value))

    def write_dicts(self):
        folder = self.out / "dict"
        folder.mkdir(parents=True, exist_ok=True)
        for target in REGRESSION_FOLDERS:
            words = sorted(self.words.get(target, set()) | set(JSON_TOKENS))
            lines = ['"%s"' % w.replace("\\", "\\\\").replace('"', '\\"') for w in words]
            (folder / (target + ".dict")).write_text("\n".join(lines) + "\n")


def load_json(path):
    try:
        return json.loads(path.read_text())
    except (ValueError, UnicodeDecodeError):
        return None


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    assets, regressions, out = (pathlib.Path(a) for a in sys.argv[1:])
    inputs = Inputs(out)

    levels = []
    for path in sorted((assets / "data").glob("level-*.json")):
        document = load_json(path)
        if isinstance(document, list):
            levels += document
    for level in levels:
        text = json.dumps([level], separators=(",", ":"))
        inputs.seed("level", text)
        inputs.seed("level_play", text)
        inputs.words_of("level", level, numbers=True)
        inputs.words_of("level_play", level, numbers=True)
    if levels:
        inputs.seed("level", json.dumps(levels[:10], separators=(",", ":")))

    for pattern, target in (("ui/*.csb", "layout"), ("**/skeleton.json", "skeleton"),
                            ("**/*.atlas", "atlas"), ("**/*.plist", "sheet")):
        for path in sorted(assets.glob(pattern)):
            data = path.read_bytes()
            inputs.seed(target, data)
            inputs.seed("json", data)
            document = load_json(path)
            if document is not None:
                inputs.words_of(target, document)
                inputs.words_of("json", document)

    # Scenarios: one per kind of step, on the first levels.
    steps = [{"settle": 30}, {"swap": [10, 11]}, {"wait": 1}, {"touch": [360, 640]},
             {"drag": [[300, 600], [380, 600]]}, {"key": "back"}, {"press": "btnClose"},
             {"dump": "after"}]
    for number, step in enumerate(steps, start=1):
        scenario = {"level": number, "seed": number, "steps": [{"settle": 5}, step, {"dump": "end"}]}
        if number % 2:
            scenario.update({"moves": 5, "devResolution": 2160,
                             "profile": {"gold": 10, "B0": 1, "time_rate": "AAECAwQ="},
                             "host": {"hasRewardVideoAds": True, "rewardVideos": False, "missing": ["showPopWindow"]}})
        inputs.seed("scenario", json.dumps(scenario))
        inputs.words_of("scenario", scenario)
    for name in ("levels", "seed", "moves", "devResolution", "hasRewardVideoAds", "rewardVideos",
                 "missing", "backspace", "interstitials"):
        inputs.word("scenario", json.dumps(name))

    # Profiles as the store writes them.
    values = {"gold": {"type": "integer", "value": 50}, "rateok": {"type": "bool", "value": False},
              "time_rate": {"type": "data", "value": "AAECAwQFBgc="}}
    for count in range(len(values) + 1):
        profile = {"format": "pebbleton-settings", "version": 1,
                   "values": dict(list(values.items())[:count])}
        inputs.seed("profile", json.dumps(profile, indent=1))
        inputs.words_of("profile", profile)

    for target, folders in REGRESSION_FOLDERS.items():
        for folder in folders:
            for path in sorted((regressions / folder).glob("*")):
                if path.is_file():
                    inputs.seed(target, path.read_bytes())

    inputs.write_dicts()
    print(" ".join("%s:%d" % (t, inputs.seeds.get(t, 0)) for t in REGRESSION_FOLDERS))


if __name__ == "__main__":
    main()
