#!/usr/bin/python3
"""Checks the layouts under assets/ui/ against the format of assets/README.md and against what
the game looks up in them (tools/catalogue.py):

- the document keys, node types and each type's keys and value shapes;
- every picture, font, char map and nested layout a layout names exists;
- timeline tracks name nodes of the layout, use known properties and eases, keys are in frame order;
- the named children, the nested children ("a/b"), the timelines and named animations the game needs;
- nodes the game uses as buttons are Buttons, and labels it writes are Text or TextAtlas.

Prints every problem as "file: message" and exits 1 when there is one.

Usage: tools/check_layouts.py [FILES...]   (default: every assets/ui/*.csb)
"""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
from pebart import ASSETS  # noqa: E402

COMMON_KEYS = {"type", "name", "tag", "position", "anchor", "size", "scale", "rotation", "visible", "opacity",
               "color", "zOrder", "children"}
TYPE_KEYS = {
    "Node": set(),
    "Sprite": {"picture", "frame"},
    "ImageView": {"picture", "frame"},
    "Button": {"normal", "pressed", "disabled", "enabled", "text", "font", "fontSize", "textColor", "outline"},
    "Text": {"text", "font", "fontSize", "textColor", "outline", "align"},
    "TextAtlas": {"text", "charMap", "itemWidth", "itemHeight", "startChar"},
    "LayerColor": set(),
    "ScrollView": {"innerSize", "direction"},
    "Layout": {"file", "autoPlay"},
}
PROPERTIES = {"position", "scale", "rotation", "opacity", "visible", "picture", "color"}
EASES = {"linear", "sineIn", "sineOut", "sineInOut", "quadIn", "quadOut", "backOut", "step"}


class Checker:
    def __init__(self):
        self.problems = []

    def err(self, path, msg):
        self.problems.append("%s: %s" % (path, msg))

    def exists(self, asset):
        return os.path.isfile(os.path.join(ASSETS, asset))

    def is_num(self, v):
        return isinstance(v, (int, float)) and not isinstance(v, bool)

    def vec(self, v, n=2):
        return isinstance(v, list) and len(v) == n and all(self.is_num(x) for x in v)

    def colour(self, v):
        return isinstance(v, list) and len(v) in (3, 4) and all(isinstance(x, int) and 0 <= x <= 255 for x in v)

    def check_node(self, path, n, where, names, layouts_seen):
        if not isinstance(n, dict):
            self.err(path, "%s: a node must be an object" % where)
            return
        t = n.get("type", "Node")
        if t not in TYPE_KEYS:
            self.err(path, "%s: unknown type %r" % (where, t))
            return
        name = n.get("name", "")
        where = "%s/%s" % (where, name or "<" + t + ">")
        for k in n:
            if k not in COMMON_KEYS and k not in TYPE_KEYS[t]:
                self.err(path, "%s: key %r is not a %s key" % (where, k, t))
        for k in ("position", "anchor", "size"):
            if k in n and not self.vec(n[k]):
                self.err(path, "%s: %s must be [x, y]" % (where, k))
        if "scale" in n and not (self.is_num(n["scale"]) or self.vec(n["scale"])):
            self.err(path, "%s: scale must be a number or [sx, sy]" % where)
        if "opacity" in n and not (isinstance(n["opacity"], int) and 0 <= n["opacity"] <= 255):
            self.err(path, "%s: opacity must be 0-255" % where)
        if "color" in n and not self.colour(n["color"]):
            self.err(path, "%s: color must be [r, g, b] or [r, g, b, a]" % where)
        if "tag" in n and not isinstance(n["tag"], int):
            self.err(path, "%s: tag must be an integer" % where)
        for k in ("picture", "normal", "pressed", "disabled", "charMap"):
            if k in n and not self.exists(n[k]):
                self.err(path, "%s: %s %r does not exist" % (where, k, n[k]))
        if t == "Sprite" and "picture" not in n and "frame" not in n:
            self.err(path, "%s: a Sprite needs a picture or a frame" % where)
        if t == "ImageView" and "picture" not in n and "frame" not in n:
            self.err(path, "%s: an ImageView needs a picture or a frame" % where)
        if t == "Button" and "normal" not in n:
            self.err(path, "%s: a Button needs a normal picture" % where)
        if t in ("Text", "Button") and "font" in n and not self.exists(n["font"]):
            self.err(path, "%s: font %r does not exist" % (where, n["font"]))
        if t == "Text" and "text" not in n:
            self.err(path, "%s: a Text needs a text" % where)
        if "outline" in n:
            o = n["outline"]
            if not (isinstance(o, dict) and self.colour(o.get("color")) and self.is_num(o.get("width"))):
                self.err(path, "%s: outline must be {color, width}" % where)
        if t == "TextAtlas":
            for k in ("charMap", "itemWidth", "itemHeight", "startChar"):
                if k not in n:
                    self.err(path, "%s: a TextAtlas needs %s" % (where, k))
        if t == "LayerColor" and not ("color" in n and len(n["color"]) == 4 and "size" in n):
            self.err(path, "%s: a LayerColor needs an RGBA color and a size" % where)
        if t == "Layout":
            f = n.get("file")
            if not f or not self.exists(f):
                self.err(path, "%s: nested layout %r does not exist" % (where, f))
            elif f in layouts_seen:
                self.err(path, "%s: nested layout %r includes itself" % (where, f))
        names.append((name, n))
        kids = n.get("children", [])
        if not isinstance(kids, list):
            self.err(path, "%s: children must be a list" % where)
            return
        for c in kids:
            self.check_node(path, c, where, names, layouts_seen)

    def check_timeline(self, path, tl, names):
        if not isinstance(tl, dict):
            self.err(path, "timeline must be an object")
            return
        for k in tl:
            if k not in ("fps", "duration", "animations", "tracks", "events"):
                self.err(path, "timeline: unknown key %r" % k)
        duration = tl.get("duration")
        last = 0
        node_names = {nm for (nm, _) in names}
        for i, tr in enumerate(tl.get("tracks", [])):
            nm = tr.get("node", tr.get("name", ""))
            if nm not in ("", ".") and nm not in node_names:
                self.err(path, "track %d names node %r, which the layout does not have" % (i, nm))
            prop = tr.get("property")
            if prop not in PROPERTIES:
                self.err(path, "track %d: unknown property %r" % (i, prop))
            frames = []
            for k in tr.get("keys", []):
                f = k.get("frame")
                if not self.is_num(f) or f < 0:
                    self.err(path, "track %d: key frame must be a number >= 0" % i)
                    continue
                frames.append(f)
                if "ease" in k and k["ease"] not in EASES:
                    self.err(path, "track %d: unknown ease %r" % (i, k["ease"]))
                v = k.get("value")
                ok = {"position": lambda v: self.vec(v), "scale": lambda v: self.vec(v),
                      "rotation": self.is_num, "opacity": lambda v: isinstance(v, int) and 0 <= v <= 255,
                      "visible": lambda v: isinstance(v, bool), "picture": lambda v: isinstance(v, str) and self.exists(v),
                      "color": lambda v: self.colour(v) and len(v) == 3}.get(prop, lambda v: True)(v)
                if not ok:
                    self.err(path, "track %d: value %r does not suit %s" % (i, v, prop))
            if frames != sorted(frames) or len(set(frames)) != len(frames):
                self.err(path, "track %d: key frames must increase" % i)
            if not frames:
                self.err(path, "track %d has no keys" % i)
            last = max([last] + frames)
        for ev in tl.get("events", []):
            if not (isinstance(ev, dict) and self.is_num(ev.get("frame")) and isinstance(ev.get("name"), str)):
                self.err(path, "event %r needs a frame and a name" % (ev,))
        if duration is not None and duration < last:
            self.err(path, "timeline duration %s is shorter than its last key %d" % (duration, last))
        for a in tl.get("animations", []):
            if not (isinstance(a.get("name"), str) and isinstance(a.get("from"), int) and isinstance(a.get("to"), int)
                    and a["from"] <= a["to"]):
                self.err(path, "animation %r needs a name and from <= to" % a)

    def load(self, asset):
        with open(os.path.join(ASSETS, asset), encoding="utf-8") as f:
            return json.load(f)

    def check_file(self, asset):
        try:
            d = self.load(asset)
        except (OSError, ValueError) as e:
            self.err(asset, "cannot be read as JSON: %s" % e)
            return
        if d.get("format") != "pebbleton-layout" or d.get("version") != 1:
            self.err(asset, 'format must be "pebbleton-layout" version 1')
        if "root" not in d:
            self.err(asset, "no root node")
            return
        names = []
        self.check_node(asset, d["root"], "", names, {asset})
        if "timeline" in d:
            self.check_timeline(asset, d["timeline"], names)
        req = catalogue.LAYOUTS.get(asset) or catalogue.INNER_LAYOUTS.get(asset)
        if req is None:
            self.err(asset, "not a layout the game uses (add it to tools/catalogue.py)")
            return
        by_name = {}
        for (nm, n) in names:
            by_name.setdefault(nm, []).append(n)
        for nm in req.get("children", []):
            if nm not in by_name:
                self.err(asset, "the game looks up %r, which is missing" % nm)
        for pair in req.get("nested", []):
            parent, child = pair.split("/")
            parents = by_name.get(parent, [])
            if not parents:
                self.err(asset, "the game looks up %r under %r, which is missing" % (child, parent))
            for pn in parents:
                if not any(c.get("name") == child for c in pn.get("children", [])):
                    self.err(asset, "%r has no child %r" % (parent, child))
        if req.get("timeline") and "timeline" not in d:
            self.err(asset, "the game plays this layout's timeline, but it has none")
        anims = {a["name"] for a in d.get("timeline", {}).get("animations", [])}
        for a in req.get("animations", []):
            if a not in anims:
                self.err(asset, "the game plays the animation %r, which is missing" % a)
        tags = []
        for nm in req.get("timelineNodes", []):
            for n in by_name.get(nm, []):
                if n.get("type") != "Layout":
                    self.err(asset, "%r must be a nested layout with a timeline of its own" % nm)
                    continue
                inner = n.get("file")
                if inner and self.exists(inner) and "timeline" not in self.load(inner):
                    self.err(asset, "%r inserts %r, which has no timeline" % (nm, inner))
                if n.get("tag", -1) == -1:
                    self.err(asset, "%r needs a tag: its timeline is found under it" % nm)
                tags.append(n.get("tag"))
        if len(tags) != len(set(tags)):
            self.err(asset, "nodes carrying timelines need distinct tags")
        for (nm, n) in names:
            t = n.get("type", "Node")
            if nm in catalogue.BUTTON_NAMES and t != "Button":
                self.err(asset, "%r is clicked by the game, so it must be a Button (is %s)" % (nm, t))
            if nm in catalogue.TEXT_NAMES and t not in ("Text", "TextAtlas"):
                self.err(asset, "%r gets its text from the game, so it must be a Text (is %s)" % (nm, t))


def main(argv):
    files = argv[1:] or sorted(os.path.relpath(p, ASSETS) for p in glob.glob(os.path.join(ASSETS, "ui", "*.csb")))
    files = [os.path.relpath(os.path.abspath(f), ASSETS) if os.path.exists(f) else f for f in files]
    ch = Checker()
    for f in files:
        ch.check_file(f)
    for layout in list(catalogue.LAYOUTS) + list(catalogue.INNER_LAYOUTS):
        if not argv[1:] and not ch.exists(layout):
            ch.err(layout, "missing")
    for p in ch.problems:
        print(p)
    print("check_layouts: %d layouts, %d problems" % (len(files), len(ch.problems)))
    return 1 if ch.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
