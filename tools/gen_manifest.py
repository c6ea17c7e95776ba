#!/usr/bin/python3
"""Writes assets/manifest.json: one entry per asset file the game can ask for, with its kind and
what a loader test must find in it (format in tools/README.md). Fails when a listed file is
missing or when a file under assets/ is listed nowhere (a stale or unused file).

Usage: tools/gen_manifest.py [--check]   (--check: compare with the file on disk, write nothing)
"""
import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
from pebart import ASSETS  # noqa: E402

# Files under assets/ that are documentation or owned by others, not content the game loads.
NOT_CONTENT = {"README.md", "manifest.json", "fonts/README.md", "fonts/LICENSE-OFL.txt"}
OTHER_OWNERS = ("data/",)  # the level files have their own checks (pebbleton-sim lint)


def png_size(asset):
    with open(os.path.join(ASSETS, asset), "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("gen_manifest: %s is not a PNG" % asset)
    return list(struct.unpack(">II", head[16:24]))


def load(asset):
    with open(os.path.join(ASSETS, asset), encoding="utf-8") as f:
        return json.load(f)


def layout_pictures(d):
    out = []

    def walk(n):
        for k in ("picture", "normal", "pressed", "disabled", "charMap"):
            if k in n:
                out.append(n[k])
        for c in n.get("children", []):
            walk(c)
    walk(d["root"])
    for tr in d.get("timeline", {}).get("tracks", []):
        if tr.get("property") == "picture":
            out.extend(k["value"] for k in tr.get("keys", []))
    return out


def atlas_picture(atlas_asset):
    pic = load(atlas_asset)["picture"]
    return pic if "/" in pic else os.path.dirname(atlas_asset) + "/" + pic


def build():
    entries = {}
    used_by = {}

    def add(path, kind, **info):
        if path in entries:
            entries[path].update({k: v for k, v in info.items() if k not in entries[path]})
            return
        e = {"path": path, "kind": kind}
        e.update(info)
        entries[path] = e

    def picture(path, user):
        used_by.setdefault(path, [])
        if user not in used_by[path]:
            used_by[path].append(user)

    for p in catalogue.CANDY_PICTURES:
        picture(p, "game")
    for p in catalogue.GAME_PICTURES:
        picture(p, "game")
    for path, req in list(catalogue.LAYOUTS.items()) + list(catalogue.INNER_LAYOUTS.items()):
        d = load(path)
        tl = d.get("timeline")
        add(path, "layout", children=req.get("children", []), nested=req.get("nested", []),
            timeline=bool(tl), animations=req.get("animations", []), timelineNodes=req.get("timelineNodes", []),
            loadedByGame=path in catalogue.LAYOUTS,
            layouts=sorted({n for n in json.dumps(d["root"]).split('"') if n.startswith("ui/") and n.endswith(".csb")}))
        for p in layout_pictures(d):
            picture(p, path)
    sheet = load(catalogue.SHEET)
    add(catalogue.SHEET, "sheet", picture=sheet["picture"], frames=sorted(sheet["frames"]),
        requiredFrames=catalogue.SHEET_FRAMES_REQUIRED)
    picture(sheet["picture"], catalogue.SHEET)
    effects_of = {}
    for n, folders in catalogue.EFFECTS.items():
        for f in folders:
            effects_of.setdefault(f, []).append(n)
    for f in catalogue.effect_folders():
        skel, atlas = f + "/skeleton.json", f + "/skeleton.atlas"
        nums = effects_of[f]
        add(skel, "skeleton", atlas=atlas, animations=["animation"], effects=nums,
            loops=any(n in catalogue.LOOPING_EFFECTS for n in nums))
        add(atlas, "atlas", picture=atlas_picture(atlas), regions=sorted(load(atlas)["regions"]))
        picture(atlas_picture(atlas), atlas)
    skel, atlas = catalogue.RAINBOW
    add(skel, "skeleton", atlas=atlas, animations=["animation"], effects=[], loops=False)
    add(atlas, "atlas", picture=atlas_picture(atlas), regions=sorted(load(atlas)["regions"]))
    picture(atlas_picture(atlas), atlas)
    for i, p in enumerate(catalogue.MUSIC):
        add(p, "sound", role="music", index=i, loops=True)
    for i, p in enumerate(catalogue.SOUND_EFFECTS):
        add(p, "sound", role="effect", index=i, loops=False)
    for i, p in enumerate(catalogue.FEEL_SOUNDS):
        add(p, "sound", role="feel", index=i, loops=False)
    add(catalogue.FONT, "font")
    for p, users in used_by.items():
        if not os.path.isfile(os.path.join(ASSETS, p)):
            raise SystemExit("gen_manifest: %s (used by %s) is missing" % (p, ", ".join(users)))
        add(p, "picture", size=png_size(p), usedBy=users)
    for p in entries:
        if not os.path.isfile(os.path.join(ASSETS, p)):
            raise SystemExit("gen_manifest: %s is listed but missing" % p)
    on_disk = set()
    for dirpath, _, files in os.walk(ASSETS):
        for fn in files:
            rel = os.path.relpath(os.path.join(dirpath, fn), ASSETS).replace(os.sep, "/")
            if rel not in NOT_CONTENT and not rel.startswith(OTHER_OWNERS):
                on_disk.add(rel)
    stray = sorted(on_disk - set(entries))
    if stray:
        raise SystemExit("gen_manifest: files nothing uses: %s" % ", ".join(stray))
    order = {"font": 0, "picture": 1, "sheet": 2, "layout": 3, "atlas": 4, "skeleton": 5, "sound": 6}
    listed = sorted(entries.values(), key=lambda e: (order[e["kind"]], e["path"]))
    return {"format": "pebbleton-manifest", "version": 1,
            "description": "Every asset file the game can ask for; written by tools/gen_manifest.py, "
                           "format in tools/README.md.",
            "entries": listed}


def text_of(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="fail when assets/manifest.json is out of date")
    a = ap.parse_args()
    doc = build()
    path = os.path.join(ASSETS, "manifest.json")
    if a.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text_of(doc):
                print("gen_manifest: assets/manifest.json is out of date; run tools/gen_manifest.py")
                return 1
        print("gen_manifest: manifest up to date (%d entries)" % len(doc["entries"]))
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text_of(doc))
    kinds = {}
    for e in doc["entries"]:
        kinds[e["kind"]] = kinds.get(e["kind"], 0) + 1
    print("gen_manifest: %d entries (%s)" % (len(doc["entries"]),
                                             ", ".join("%d %s" % (v, k) for k, v in sorted(kinds.items()))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
