#!/usr/bin/python3
"""Draws one moment of a skeletal animation (assets/README.md format) with cairo: key frames are
interpolated with their eases, bones are composed parent first (translate, rotate clockwise,
scale), slots draw their atlas region centred on their bone in list order, additive slots add.
Slot colours apply their alpha (the RGB tint is left out of the preview).

Usage: tools/render_skeleton.py anieff/bomb/skeleton.json TIME OUT.png [--scale S]
"""
import argparse
import json
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import ASSETS, Pic  # noqa: E402

C1 = 1.70158


def ease(name, t):
    if name == "sineIn":
        return 1 - math.cos(t * math.pi / 2)
    if name == "sineOut":
        return math.sin(t * math.pi / 2)
    if name == "sineInOut":
        return -(math.cos(math.pi * t) - 1) / 2
    if name == "quadIn":
        return t * t
    if name == "quadOut":
        return 1 - (1 - t) * (1 - t)
    if name == "backOut":
        return 1 + (C1 + 1) * (t - 1) ** 3 + C1 * (t - 1) ** 2
    if name == "step":
        return 0.0
    return t


def sample(keys, t):
    """The value of a key list at time t (first value before, last value after)."""
    if not keys:
        return None
    if t <= keys[0]["time"]:
        return keys[0]["value"]
    for a, b in zip(keys, keys[1:]):
        if a["time"] <= t < b["time"]:
            u = ease(a.get("ease", "linear"), (t - a["time"]) / (b["time"] - a["time"]))
            va, vb = a["value"], b["value"]
            if isinstance(va, list):
                return [x + (y - x) * u for x, y in zip(va, vb)]
            return va + (vb - va) * u
    return keys[-1]["value"]


def load_json(asset):
    with open(os.path.join(ASSETS, asset), encoding="utf-8") as f:
        return json.load(f)


def atlas_for(skeleton_asset):
    if skeleton_asset.endswith("rainbow_1.json"):
        return skeleton_asset[:-5] + ".atlas"
    return os.path.join(os.path.dirname(skeleton_asset), "skeleton.atlas")


def draw(ctx, skeleton_asset, t, animation="animation"):
    sk = load_json(skeleton_asset)
    atlas_asset = atlas_for(skeleton_asset)
    atlas = load_json(atlas_asset)
    pic = atlas["picture"]
    if "/" not in pic:
        pic = os.path.join(os.path.dirname(atlas_asset), pic)
    surf = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, pic))
    anim = sk["animations"][animation]
    world = {}
    for b in sk["bones"]:
        tracks = anim.get("bones", {}).get(b["name"], {})
        tr = sample(tracks.get("translate", []), t) or [0, 0]
        rot = sample(tracks.get("rotate", []), t) or 0
        sc = sample(tracks.get("scale", []), t) or [1, 1]
        m = cairo.Matrix()
        m.translate(b.get("x", 0) + tr[0], b.get("y", 0) + tr[1])
        m.rotate(-math.radians(b.get("rotation", 0) + rot))
        m.scale(b.get("scaleX", 1) * sc[0], b.get("scaleY", 1) * sc[1])
        parent = world.get(b.get("parent"))
        world[b["name"]] = m.multiply(parent) if parent is not None else m
    for s in sk["slots"]:
        col = sample(anim.get("slots", {}).get(s["name"], {}).get("color", []), t) or s.get("color", [255] * 4)
        alpha = (col[3] if len(col) > 3 else 255) / 255.0
        if alpha <= 0:
            continue
        x, y, w, h = atlas["regions"][s["region"]]
        ctx.save()
        ctx.transform(world[s["bone"]])
        ctx.translate(-w / 2.0, h / 2.0)
        ctx.scale(1, -1)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        ctx.set_source_surface(surf, -x, -y)
        if s.get("blend") == "additive":
            ctx.set_operator(cairo.OPERATOR_ADD)
        ctx.paint_with_alpha(alpha)
        ctx.restore()
    return anim.get("duration", 0)


def render(skeleton_asset, t, size=(200, 200), scale=1.0, background=None):
    p = Pic(*size)
    ctx = p.ctx
    if background:
        ctx.set_source_rgb(*background)
        ctx.paint()
    ctx.translate(size[0] / 2.0, size[1] / 2.0)
    ctx.scale(scale, -scale)
    draw(ctx, skeleton_asset, t)
    return p


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("skeleton")
    ap.add_argument("time", type=float)
    ap.add_argument("out")
    ap.add_argument("--scale", type=float, default=1.0)
    a = ap.parse_args()
    render(a.skeleton, a.time, scale=a.scale, background=(0.2, 0.15, 0.3)).save(os.path.abspath(a.out))


if __name__ == "__main__":
    main()
