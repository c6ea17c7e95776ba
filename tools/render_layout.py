#!/usr/bin/python3
"""Draws a layout (assets/ui/*.csb) with cairo, the way the engine places nodes: position,
anchor, content size, scale and clockwise rotation relative to the parent's lower-left corner,
y upwards. It is a preview for people (the contact sheet), not the engine: texts use cairo's
text rendering and timelines are not played.

Usage: tools/render_layout.py ui/LogoScene.csb OUT.png [--back ui/GameSceneMain.csb]
"""
import argparse
import json
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import ASSETS, Pic, draw_text, text_extents  # noqa: E402

_surfaces = {}


def picture(asset):
    if asset not in _surfaces:
        path = os.path.join(ASSETS, asset)
        _surfaces[asset] = cairo.ImageSurface.create_from_png(path) if os.path.isfile(path) else None
    return _surfaces[asset]


def load(asset):
    with open(os.path.join(ASSETS, asset), encoding="utf-8") as f:
        return json.load(f)


def as_pair(v, default):
    if v is None:
        return default
    if isinstance(v, (int, float)):
        return (float(v), float(v))
    return (float(v[0]), float(v[1]))


def content_size(ctx, n):
    t = n.get("type", "Node")
    if "size" in n:
        return as_pair(n["size"], (0, 0))
    if t in ("Sprite", "ImageView"):
        s = picture(n.get("picture", ""))
        return (s.get_width(), s.get_height()) if s else (0, 0)
    if t == "Button":
        s = picture(n.get("normal", ""))
        return (s.get_width(), s.get_height()) if s else (0, 0)
    if t == "Text":
        e = text_extents(ctx, n.get("text", ""), n.get("fontSize", 24))
        return (e.x_advance, n.get("fontSize", 24) * 1.2)
    if t == "TextAtlas":
        return (len(n.get("text", "")) * n.get("itemWidth", 0), n.get("itemHeight", 0))
    return (0, 0)


def blit(ctx, surf, w, h, alpha):
    ctx.save()
    ctx.translate(0, h)
    ctx.scale(1, -1)
    sw, sh = surf.get_width(), surf.get_height()
    if sw and sh and (sw != w or sh != h):
        ctx.scale(w / float(sw), h / float(sh))
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def draw_node(ctx, n, alpha=1.0):
    if n.get("type") == "Layout" and os.path.isfile(os.path.join(ASSETS, n.get("file", ""))):
        inner = dict(load(n["file"])["root"])
        for k in ("name", "tag", "position", "scale", "rotation", "visible", "opacity", "anchor"):
            if k in n:
                inner[k] = n[k]
        n = inner
    if not n.get("visible", True):
        return
    t = n.get("type", "Node")
    alpha *= n.get("opacity", 255) / 255.0
    pos = as_pair(n.get("position"), (0, 0))
    anchor = as_pair(n.get("anchor"), (0, 0) if t in ("Node", "Layout", "LayerColor", "ScrollView") else (0.5, 0.5))
    scale = as_pair(n.get("scale"), (1, 1))
    if scale[0] == 0 or scale[1] == 0:
        return
    w, h = content_size(ctx, n)
    ctx.save()
    ctx.translate(*pos)
    ctx.rotate(-math.radians(n.get("rotation", 0)))
    ctx.scale(*scale)
    ctx.translate(-anchor[0] * w, -anchor[1] * h)
    if t in ("Sprite", "ImageView") and picture(n.get("picture", "")):
        blit(ctx, picture(n["picture"]), w, h, alpha)
    elif t == "Button" and picture(n.get("normal", "")):
        blit(ctx, picture(n["normal"]), w, h, alpha)
    elif t == "LayerColor":
        c = n.get("color", [255, 255, 255, 255])
        ctx.rectangle(0, 0, w, h)
        ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, (c[3] if len(c) > 3 else 255) / 255.0 * alpha)
        ctx.fill()
    elif t == "TextAtlas" and picture(n.get("charMap", "")):
        surf = picture(n["charMap"])
        iw, ih = n.get("itemWidth", 0), n.get("itemHeight", 0)
        start = ord(n.get("startChar", "0"))
        for i, ch in enumerate(n.get("text", "")):
            k = ord(ch) - start
            ctx.save()
            ctx.translate(i * iw, ih)
            ctx.scale(1, -1)
            ctx.rectangle(0, 0, iw, ih)
            ctx.clip()
            ctx.set_source_surface(surf, -k * iw, 0)
            ctx.paint_with_alpha(alpha)
            ctx.restore()
    if t in ("Text", "Button") and n.get("text"):
        ctx.save()
        ctx.translate(w / 2.0, h / 2.0 + (3 if t == "Button" else 0))
        ctx.scale(1, -1)
        o = n.get("outline")
        fill = tuple(n.get("textColor", [255, 255, 255]))
        fs = n.get("fontSize", 24)
        if "size" in n and t == "Text":
            words, lines, cur = n["text"].split(), [], ""
            for wd in words:
                trial = (cur + " " + wd).strip()
                if text_extents(ctx, trial, fs).x_advance > w and cur:
                    lines.append(cur)
                    cur = wd
                else:
                    cur = trial
            lines.append(cur)
            for i, line in enumerate(lines):
                draw_text(ctx, line, 0, (i - (len(lines) - 1) / 2.0) * fs * 1.2, fs, fill,
                          tuple(o["color"]) if o else (0, 0, 0), o["width"] if o else 0, shadow=bool(o))
        else:
            draw_text(ctx, n["text"], 0, 0, fs, fill, tuple(o["color"]) if o else (0, 0, 0), o["width"] if o else 0,
                      shadow=bool(o))
        ctx.restore()
    for c in sorted(n.get("children", []), key=lambda c: c.get("zOrder", 0)):
        draw_node(ctx, c, alpha)
    ctx.restore()


def render(asset, width=720, height=1280, back=None, origin=(0, 0), pic=None):
    pic = pic or Pic(width, height)
    ctx = pic.ctx
    ctx.save()
    ctx.translate(0, height)
    ctx.scale(1, -1)
    ctx.translate(-origin[0], -origin[1])
    if back:
        draw_node(ctx, load(back)["root"])
    draw_node(ctx, load(asset)["root"])
    ctx.restore()
    return pic


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("layout")
    ap.add_argument("out")
    ap.add_argument("--back", default=None, help="a layout drawn first, under the dialog")
    a = ap.parse_args()
    render(a.layout, back=a.back).save(os.path.abspath(a.out))


if __name__ == "__main__":
    main()
