#!/usr/bin/python3
"""Writes the skeletal effects under assets/anieff/ (our skeleton and atlas formats, see
assets/README.md): every effect number of the game's effect catalogue, the three variants where
the catalogue has them, and the level-complete animation anieff/rainbow/rainbow_1.

Effects are cheap on purpose: a handful of slots, one small atlas picture per family (variants
share it), half a second or less unless the game waits longer for them (the colour bomb's glow,
the hammer strike, the notices). Every skeleton has one animation, "animation".

Units are those of a piece at coin scale 1: the effect's origin is the centre of its piece, a cell
is 76 units wide, y grows upwards, angles are degrees clockwise.

Usage: tools/gen_effects.py
"""
import math
import os
import random
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
from pebart import (PALETTE, Pic, circle_path, draw_piece_shape, draw_text, glossy, glow, mix, rgb,  # noqa: E402
                    rounded_rect, sparkle, star_path, write_json)
from gen_pieces import butterfly_pic, chain_link, strawberry_fruit  # noqa: E402
from gen_resources import booster_pic  # noqa: E402

CELL = 76.0


# ---------------------------------------------------------------------------------------------
# Skeleton and atlas builders

class Atlas:
    def __init__(self):
        self.regions = []  # (name, Pic)

    def add(self, name, pic):
        if name not in [n for (n, _) in self.regions]:
            self.regions.append((name, pic))
        return name

    def save(self, picture_asset):
        """Packs the regions in rows of at most 512 pixels; returns {name: [x, y, w, h]}."""
        width = max([512] + [p.w for (_, p) in self.regions])
        x = y = shelf = 0
        rects = {}
        for name, p in self.regions:
            if x + p.w > width:
                x, y, shelf = 0, y + shelf + 2, 0
            rects[name] = [x, y, p.w, p.h]
            x += p.w + 2
            shelf = max(shelf, p.h)
        used_w = max(r[0] + r[2] for r in rects.values())
        sheet = Pic(used_w, y + shelf)
        for name, p in self.regions:
            r = rects[name]
            sheet.ctx.set_source_surface(p.surface, r[0], r[1])
            sheet.ctx.paint()
        sheet.save(picture_asset)
        return rects


class Skeleton:
    def __init__(self, duration):
        self.duration = duration
        self.bones = [{"name": "root"}]
        self.slots = []
        self.abones = {}
        self.aslots = {}

    def bone(self, name, parent="root", x=0.0, y=0.0, rotation=0.0, sx=1.0, sy=1.0):
        b = {"name": name, "parent": parent}
        if x:
            b["x"] = round(x, 2)
        if y:
            b["y"] = round(y, 2)
        if rotation:
            b["rotation"] = round(rotation, 2)
        if sx != 1.0:
            b["scaleX"] = round(sx, 3)
        if sy != 1.0:
            b["scaleY"] = round(sy, 3)
        self.bones.append(b)
        return name

    def slot(self, name, bone, region, colour=(255, 255, 255, 255), blend="normal"):
        s = {"name": name, "bone": bone, "region": region, "color": list(colour)}
        if blend != "normal":
            s["blend"] = blend
        self.slots.append(s)
        return name

    def key(self, bone, channel, t, value, ease=None):
        k = {"time": round(t, 3), "value": [round(v, 3) for v in value] if isinstance(value, (list, tuple)) else round(value, 3)}
        if ease:
            k["ease"] = ease
        keys = self.abones.setdefault(bone, {}).setdefault(channel, [])
        if keys and keys[-1]["time"] >= k["time"]:
            keys.pop()  # a later key at the same time replaces the earlier one
        keys.append(k)

    def colour(self, slot, t, rgba, ease=None):
        k = {"time": round(t, 3), "value": [int(round(c)) for c in rgba]}
        if ease:
            k["ease"] = ease
        keys = self.aslots.setdefault(slot, {}).setdefault("color", [])
        if keys and keys[-1]["time"] >= k["time"]:
            keys.pop()
        keys.append(k)

    def fade(self, slot, keys, rgb_=(255, 255, 255)):
        for (t, a, *e) in keys:
            self.colour(slot, t, (rgb_[0], rgb_[1], rgb_[2], a), e[0] if e else None)

    def doc(self):
        return {"format": "pebbleton-skeleton", "version": 1, "bones": self.bones, "slots": self.slots,
                "animations": {"animation": {"duration": round(self.duration, 3), "bones": self.abones,
                                             "slots": self.aslots}}}


def write_effect(folder, skel, picture, rects, json_name="skeleton.json", atlas_name="skeleton.atlas"):
    used = {s["region"] for s in skel.slots}
    write_json("%s/%s" % (folder, json_name), skel.doc())
    write_json("%s/%s" % (folder, atlas_name), {"format": "pebbleton-atlas", "version": 1, "picture": picture,
                                                "regions": {k: rects[k] for k in rects if k in used}})


# ---------------------------------------------------------------------------------------------
# Region pictures

def soft_glow(d, colour=(255, 255, 255), core=1.0):
    p = Pic(d, d)
    c = d / 2.0
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0, *rgb(colour, core))
    g.add_color_stop_rgba(0.35, *rgb(colour, core * 0.55))
    g.add_color_stop_rgba(1, *rgb(colour, 0))
    p.ctx.arc(c, c, c, 0, 2 * math.pi)
    p.ctx.set_source(g)
    p.ctx.fill()
    return p


def ring(d, width, colour=(255, 255, 255)):
    p = Pic(d, d)
    c = d / 2.0
    glow(p, lambda x: circle_path(x, c, c, c - width - 2), colour, radius=width * 0.6, alpha=1.0, stroke=width)
    circle_path(p.ctx, c, c, c - width - 2)
    p.ctx.set_line_width(max(1.5, width * 0.35))
    p.ctx.set_source_rgba(1, 1, 1, 0.9)
    p.ctx.stroke()
    return p


def spark_pic(d, colour=(255, 255, 255)):
    p = Pic(d, d)
    glow(p, lambda x: circle_path(x, d / 2.0, d / 2.0, d * 0.18), colour, radius=d * 0.12, alpha=0.8)
    sparkle(p.ctx, d / 2.0, d / 2.0, d * 0.48, colour=colour)
    sparkle(p.ctx, d / 2.0, d / 2.0, d * 0.22, colour=(255, 255, 255))
    return p


def star_region(d, colour):
    p = Pic(d, d)
    glossy(p, lambda x: star_path(x, d / 2.0, d / 2.0, d * 0.4, round_=0.2), mix(colour, (255, 255, 255), 0.6), colour,
           mix(colour, (0, 0, 0), 0.45), d * 0.4, d / 2.0, d / 2.0, rim=1.2, shadow=False, specular=False)
    return p


def beam_pic(w, h, colour):
    p = Pic(w, h)
    ctx = p.ctx
    for (hh, a, col) in ((h, 0.35, colour), (h * 0.6, 0.7, colour), (h * 0.28, 1.0, (255, 255, 255))):
        g = cairo.LinearGradient(0, 0, w, 0)
        g.add_color_stop_rgba(0, *rgb(col, 0))
        g.add_color_stop_rgba(0.15, *rgb(col, a))
        g.add_color_stop_rgba(0.85, *rgb(col, a))
        g.add_color_stop_rgba(1, *rgb(col, 0))
        rounded_rect(ctx, 0, (h - hh) / 2.0, w, hh, hh / 2.0)
        ctx.set_source(g)
        ctx.fill()
    return p


def arrow_head(d, colour):
    p = Pic(d, d)
    ctx = p.ctx
    path = lambda c: (c.move_to(d * 0.9, d / 2.0), c.line_to(d * 0.2, d * 0.12), c.line_to(d * 0.38, d / 2.0),
                      c.line_to(d * 0.2, d * 0.88), c.close_path())
    glow(p, path, colour, radius=d * 0.08, alpha=1.0)
    path(ctx)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return p


def shard(kind, seed, size=22):
    """A piece of a broken blocker: glass, crumbs, drops, links, flakes..."""
    rnd = random.Random(seed)
    p = Pic(size, size)
    ctx = p.ctx
    c = size / 2.0
    colours = {
        "cake": [(250, 220, 160), (255, 250, 240), (230, 40, 60)],
        "cat": [(246, 150, 50), (255, 214, 150), (255, 255, 255)],
        "devil": [(80, 200, 60), (180, 250, 120), (40, 140, 40)],
        "glass": [(200, 235, 255), (255, 255, 255), (150, 200, 240)],
        "roaster": [(200, 40, 40), (190, 196, 210), (140, 70, 30)],
        "snow": [(255, 255, 255), (220, 236, 255), (200, 225, 255)],
        "yellow_liq": [(245, 180, 20), (255, 230, 110), (220, 140, 0)],
        "red_liq": [(210, 30, 40), (255, 110, 110), (150, 10, 20)],
        "bubble": [(220, 240, 255), (255, 255, 255), (180, 170, 200)],
        "strawberry": [(230, 30, 50), (60, 170, 50), (255, 235, 120)],
        "chain": [(170, 176, 190), (230, 232, 240), (120, 124, 140)],
    }[kind]
    col = colours[seed % len(colours)]
    if kind in ("glass", "roaster", "chain"):
        n = rnd.randint(3, 4)
        pts = [(c + (c - 2) * math.cos(a) * rnd.uniform(0.5, 1), c + (c - 2) * math.sin(a) * rnd.uniform(0.5, 1))
               for a in sorted(rnd.uniform(0, 2 * math.pi) for _ in range(n))]
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(col, 0.8 if kind == "glass" else 1.0))
        ctx.fill_preserve()
        ctx.set_line_width(1.2)
        ctx.set_source_rgba(*rgb(mix(col, (0, 0, 0), 0.4)))
        ctx.stroke()
        if kind == "chain" and seed % 2 == 0:
            p = Pic(size, size)
            chain_link(p.ctx, c, c, rnd.uniform(0, math.pi), w=size * 0.6, h=size * 0.35, t=2.2)
    elif kind in ("yellow_liq", "red_liq", "devil"):
        r = c * rnd.uniform(0.55, 0.85)
        glossy(p, lambda x: circle_path(x, c, c, r), mix(col, (255, 255, 255), 0.5), col, mix(col, (0, 0, 0), 0.4), r, c,
               c, shadow=False, rim=1.0, specular=True)
    elif kind == "snow":
        for a in range(3):
            ang = a * math.pi / 3
            ctx.move_to(c - (c - 2) * math.cos(ang), c - (c - 2) * math.sin(ang))
            ctx.line_to(c + (c - 2) * math.cos(ang), c + (c - 2) * math.sin(ang))
        ctx.set_line_width(2)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgb((160, 200, 255)))
        ctx.stroke_preserve()
        ctx.set_line_width(1)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.stroke()
    elif kind == "bubble":
        ctx.arc(c, c, c - 3, rnd.uniform(0, 3), rnd.uniform(3.5, 6))
        ctx.set_line_width(2)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.stroke()
    elif kind == "strawberry" and seed % 3 == 1:
        ctx.move_to(c, 2)
        ctx.curve_to(c + c, c, c, size - 2, c, size - 2)
        ctx.curve_to(c, size - 2, 0, c, c, 2)
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    else:  # crumbs, fur tufts, seeds
        r = c * rnd.uniform(0.5, 0.8)
        rounded_rect(ctx, c - r, c - r * 0.8, 2 * r, 1.6 * r, r * 0.5)
        ctx.set_source_rgba(*rgb(col))
        ctx.fill_preserve()
        ctx.set_line_width(1)
        ctx.set_source_rgba(*rgb(mix(col, (0, 0, 0), 0.35)))
        ctx.stroke()
    return p


def text_region(string, size, fill, outline, w, h):
    p = Pic(w, h)
    draw_text(p.ctx, string, w / 2.0, h / 2.0, size, fill, outline, width=max(3, size * 0.07))
    return p


# ---------------------------------------------------------------------------------------------
# Effect recipes

def add_flash(sk, name, region, t0, t1, s0, s1, colour=(255, 255, 255), alpha=255, blend="additive"):
    b = sk.bone(name)
    sk.slot(name, b, region, (colour[0], colour[1], colour[2], 0), blend)
    sk.key(b, "scale", t0, [s0, s0], "sineOut")
    sk.key(b, "scale", t1, [s1, s1])
    sk.fade(name, [(0, 0), (t0, 0, "step"), (t0 + 0.001, alpha, "sineIn"), (t1, 0)], colour)


def add_burst(sk, prefix, regions, n, rnd, dist, t0, t1, spin=180.0, colour=(255, 255, 255), blend="normal",
              gravity=0.0, scale=(1.0, 0.4)):
    for i in range(n):
        ang = (i + rnd.uniform(-0.3, 0.3)) * 2 * math.pi / n
        d = dist * rnd.uniform(0.75, 1.15)
        b = sk.bone("%s%d" % (prefix, i), rotation=rnd.uniform(0, 360))
        sk.slot("%s%d" % (prefix, i), b, regions[i % len(regions)], (colour[0], colour[1], colour[2], 0), blend)
        sk.key(b, "translate", t0, [0, 0], "sineOut")
        sk.key(b, "translate", t1, [d * math.cos(ang), d * math.sin(ang) - gravity])
        sk.key(b, "rotate", t0, 0)
        sk.key(b, "rotate", t1, spin * rnd.choice((-1, 1)))
        sk.key(b, "scale", t0, [scale[0], scale[0]], "sineIn")
        sk.key(b, "scale", t1, [scale[1], scale[1]])
        sk.fade("%s%d" % (prefix, i), [(0, 0), (t0, 0, "step"), (t0 + 0.001, 255), (t0 + (t1 - t0) * 0.6, 255, "sineIn"),
                                       (t1, 0)], colour)


def sugar_effects():
    atlas = Atlas()
    atlas.add("flash", soft_glow(64, (255, 250, 220)))
    atlas.add("ring", ring(72, 5, (255, 230, 150)))
    atlas.add("spark", spark_pic(26, (255, 240, 160)))
    atlas.add("dot", soft_glow(16, (255, 255, 255)))
    atlas.add("star", star_region(20, (255, 210, 60)))
    pic = "anieff/sugar_effect/sugar_effect.png"
    rects = atlas.save(pic)
    for v in (1, 2, 3):
        rnd = random.Random(v * 7)
        sk = Skeleton(0.42)
        add_flash(sk, "flash", "flash", 0.0, 0.22, 0.5, 1.3)
        if v in (1, 3):
            add_flash(sk, "ring", "ring", 0.0, 0.34, 0.3, 1.35, (255, 240, 200), 230)
        regions = {1: ["spark"], 2: ["dot", "star"], 3: ["star", "spark"]}[v]
        add_burst(sk, "p", regions, 5 if v != 2 else 6, rnd, 46 if v != 3 else 40, 0.02, 0.4,
                  blend="additive" if v == 1 else "normal")
        write_effect("anieff/sugar_effect/sugar_effect_%d" % v, sk, pic, rects)


def arrow_effects():
    atlas = Atlas()
    atlas.add("beam", beam_pic(76, 30, (150, 220, 255)))
    atlas.add("head", arrow_head(40, (120, 200, 255)))
    atlas.add("flash", soft_glow(64, (220, 240, 255)))
    atlas.add("beam_gold", beam_pic(76, 30, (255, 210, 90)))
    atlas.add("head_gold", arrow_head(40, (255, 200, 60)))
    pic = "anieff/arrow/arrow.png"
    rects = atlas.save(pic)

    def sweep(sk, angle, tag, beam="beam", head="head", width=1.0):
        arm = sk.bone("arm" + tag, rotation=angle)
        b = sk.bone("beam" + tag, arm)
        sk.slot("beam" + tag, b, beam, (255, 255, 255, 0), "additive")
        sk.key(b, "scale", 0, [0.3, 0.8 * width], "sineOut")
        sk.key(b, "scale", 0.22, [11.5, 1.1 * width], "linear")
        sk.key(b, "scale", 0.45, [12, 0.2 * width])
        sk.fade("beam" + tag, [(0, 255), (0.25, 255, "sineIn"), (0.45, 0)])
        for sgn, nm in ((1, "a"), (-1, "b")):
            h = sk.bone("head%s%s" % (tag, nm), arm, rotation=0 if sgn > 0 else 180)
            sk.slot("head%s%s" % (tag, nm), h, head, (255, 255, 255, 255), "additive")
            sk.key(h, "translate", 0, [0, 0], "quadIn")
            sk.key(h, "translate", 0.38, [sgn * 720, 0])
            sk.key(h, "scale", 0, [0.6, 0.6 * width])
            sk.key(h, "scale", 0.1, [1.2, 1.2 * width])
            sk.fade("head%s%s" % (tag, nm), [(0, 255), (0.3, 255, "sineIn"), (0.38, 0)])

    for name, angles in (("h_arrow", [0]), ("v_arrow", [90]), ("arrow_arrow", [0, 90])):
        sk = Skeleton(0.45)
        add_flash(sk, "flash", "flash", 0, 0.25, 0.6, 1.8, (220, 240, 255))
        for a in angles:
            sweep(sk, a, str(a))
        write_effect("anieff/arrow/" + name, sk, pic, rects)
    # stripe + area bomb: three rows and three columns
    sk = Skeleton(0.55)
    add_flash(sk, "flash", "flash", 0, 0.3, 0.8, 4.0, (255, 230, 160))
    for a in (0, 90):
        sweep(sk, a, str(a), "beam_gold", "head_gold", width=3.0)
    write_effect("anieff/bomb-arrow", sk, pic, rects)

    # the end of a stripe's sweep: small flares at the row's or column's ends (31, 32)
    atlas2 = Atlas()
    atlas2.add("flare", soft_glow(48, (170, 225, 255)))
    atlas2.add("spark", spark_pic(24, (200, 235, 255)))
    for name, angle in (("h_arrow_end", 0), ("v_arrow_end", 90)):
        pic2 = "anieff/%s/%s.png" % (name, name)
        rects2 = atlas2.save(pic2)
        for v in (1, 2, 3):
            rnd = random.Random(v * 13 + angle)
            sk = Skeleton(0.4)
            arm = sk.bone("arm", rotation=angle)
            for sgn, nm in ((1, "a"), (-1, "b")):
                f = sk.bone("flare" + nm, arm)
                sk.slot("flare" + nm, f, "flare", (255, 255, 255, 0), "additive")
                d = 200 + 90 * v
                sk.key(f, "translate", 0, [0, 0], "sineOut")
                sk.key(f, "translate", 0.3, [sgn * d, 0])
                sk.key(f, "scale", 0, [0.4, 0.4])
                sk.key(f, "scale", 0.3, [1.3, 0.8])
                sk.fade("flare" + nm, [(0, 0), (0.05, 230), (0.4, 0)])
                for k in range(2):
                    s = sk.bone("s%s%d" % (nm, k), arm)
                    sk.slot("s%s%d" % (nm, k), s, "spark", (255, 255, 255, 0), "additive")
                    off = rnd.uniform(-20, 20)
                    sk.key(s, "translate", 0.05, [sgn * rnd.uniform(40, 120), off], "sineOut")
                    sk.key(s, "translate", 0.4, [sgn * (d + rnd.uniform(-30, 30)), off * 2])
                    sk.key(s, "rotate", 0.05, 0)
                    sk.key(s, "rotate", 0.4, 180)
                    sk.fade("s%s%d" % (nm, k), [(0, 0), (0.05, 0, "step"), (0.06, 255), (0.4, 0)])
            write_effect("anieff/%s/json/json_%d" % (name, v), sk, pic2, rects2)


def bomb_effects():
    atlas = Atlas()
    atlas.add("flash", soft_glow(96, (255, 220, 140)))
    atlas.add("ring", ring(96, 7, (255, 170, 60)))
    atlas.add("spark", spark_pic(28, (255, 220, 120)))
    atlas.add("star", star_region(24, (255, 190, 40)))
    atlas.add("glow", ring(96, 6, (255, 220, 110)))
    pic = "anieff/bomb/bomb.png"
    rects = atlas.save(pic)
    rnd = random.Random(4)
    sk = Skeleton(0.55)
    add_flash(sk, "flash", "flash", 0, 0.3, 0.6, 3.0)
    add_flash(sk, "ring", "ring", 0.02, 0.42, 0.4, 2.6, (255, 230, 180), 255)
    add_burst(sk, "p", ["spark", "star"], 6, rnd, 120, 0.03, 0.5, blend="normal")
    write_effect("anieff/bomb", sk, pic, rects)

    # 26: the looping glow of a new area bomb, drawn over the piece: a warm ring that breathes
    sk = Skeleton(0.9)
    b = sk.bone("glow")
    sk.slot("glow", b, "glow", (255, 255, 255, 160), "additive")
    sk.key(b, "scale", 0, [0.82, 0.82], "sineInOut")
    sk.key(b, "scale", 0.45, [0.95, 0.95], "sineInOut")
    sk.key(b, "scale", 0.9, [0.82, 0.82])
    sk.fade("glow", [(0, 110, "sineInOut"), (0.45, 220, "sineInOut"), (0.9, 110)])
    for i in range(2):
        s = sk.bone("tw%d" % i, x=26 * (1 if i == 0 else -1), y=26 * (1 if i == 0 else -1))
        sk.slot("tw%d" % i, s, "spark", (255, 255, 255, 0), "additive")
        t0 = 0.45 * i
        sk.key(s, "scale", t0, [0.2, 0.2], "sineOut")
        sk.key(s, "scale", t0 + 0.25, [0.9, 0.9], "sineIn")
        sk.key(s, "scale", t0 + 0.45, [0.2, 0.2])
        sk.fade("tw%d" % i, [(0, 0), (t0, 0, "step"), (t0 + 0.001, 0), (t0 + 0.25, 255), (t0 + 0.45, 0)])
    write_effect("anieff/bomb_continuing_2/json", sk, pic, rects)


def circle_effects():
    atlas = Atlas()
    rain = Pic(110, 110)
    for i, col in enumerate([1, 6, 2, 3, 4, 5]):
        a0 = -math.pi / 2 + i * math.pi / 3
        rain.ctx.new_sub_path()
        rain.ctx.arc(55, 55, 44, a0, a0 + math.pi / 3)
        rain.ctx.set_line_width(9)
        rain.ctx.set_source_rgba(*rgb(PALETTE[col][1]))
        rain.ctx.stroke()
    glow(rain, lambda x: circle_path(x, 55, 55, 44), (255, 255, 255), radius=4, alpha=0.6, stroke=3)
    atlas.add("rainbow", rain)
    atlas.add("flash", soft_glow(96, (255, 255, 255)))
    atlas.add("spark", spark_pic(26))
    atlas.add("halo", ring(96, 5, (255, 250, 200)))
    atlas.add("target", ring(84, 5, (255, 140, 255)))
    pic = "anieff/circle/circle.png"
    rects = atlas.save(pic)

    # 12: the colour bomb gathers itself before its beams leave (the game waits 1 s)
    sk = Skeleton(1.0)
    r = sk.bone("rainbow")
    sk.slot("rainbow", r, "rainbow", (255, 255, 255, 0), "additive")
    sk.key(r, "rotate", 0, 0)
    sk.key(r, "rotate", 1.0, 540)
    sk.key(r, "scale", 0, [1.6, 1.6], "sineIn")
    sk.key(r, "scale", 0.8, [0.75, 0.75], "sineOut")
    sk.key(r, "scale", 1.0, [1.4, 1.4])
    sk.fade("rainbow", [(0, 0), (0.2, 255), (0.85, 255), (1.0, 0)])
    add_flash(sk, "flash", "flash", 0.75, 1.0, 0.5, 2.2)
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        s = sk.bone("s%d" % i)
        sk.slot("s%d" % i, s, "spark", (255, 255, 255, 0), "additive")
        sk.key(s, "translate", 0, [70 * math.cos(a), 70 * math.sin(a)], "sineIn")
        sk.key(s, "translate", 0.8, [0, 0])
        sk.fade("s%d" % i, [(0, 0), (0.15, 255), (0.8, 255), (0.85, 0)])
    write_effect("anieff/circle", sk, pic, rects)

    # 27: the looping shine of a new stripe, butterfly or colour bomb: two sparkles circling
    sk = Skeleton(1.2)
    h = sk.bone("halo")
    sk.slot("halo", h, "halo", (255, 255, 255, 90), "additive")
    sk.key(h, "scale", 0, [0.8, 0.8], "sineInOut")
    sk.key(h, "scale", 0.6, [0.88, 0.88], "sineInOut")
    sk.key(h, "scale", 1.2, [0.8, 0.8])
    sk.fade("halo", [(0, 70, "sineInOut"), (0.6, 150, "sineInOut"), (1.2, 70)])
    orbit = sk.bone("orbit")
    sk.key(orbit, "rotate", 0, 0)
    sk.key(orbit, "rotate", 1.2, 360)
    for i in range(2):
        s = sk.bone("s%d" % i, orbit, x=33 * (1 if i == 0 else -1))
        sk.slot("s%d" % i, s, "spark", (255, 255, 255, 230), "additive")
        sk.key(s, "scale", 0, [0.5, 0.5], "sineInOut")
        sk.key(s, "scale", 0.6, [0.9, 0.9], "sineInOut")
        sk.key(s, "scale", 1.2, [0.5, 0.5])
    write_effect("anieff/circle_continuing/json", sk, pic, rects)

    # 33: a beam's target, looping until it is resolved: a pink ring pulsing on the piece
    sk = Skeleton(0.6)
    t = sk.bone("target")
    sk.slot("target", t, "target", (255, 255, 255, 200), "additive")
    sk.key(t, "scale", 0, [0.75, 0.75], "sineOut")
    sk.key(t, "scale", 0.6, [1.05, 1.05])
    sk.fade("target", [(0, 230), (0.6, 40)])
    write_effect("anieff/circle_end/json", sk, pic, rects)

    # 37: two colour bombs: rainbow rings spread over the board (the game waits 1.9 s)
    sk = Skeleton(1.9)
    add_flash(sk, "flash", "flash", 0.0, 0.6, 0.6, 5.0)
    for i in range(3):
        r = sk.bone("r%d" % i)
        sk.slot("r%d" % i, r, "rainbow", (255, 255, 255, 0), "additive")
        t0 = 0.2 + i * 0.45
        sk.key(r, "scale", t0, [0.4, 0.4], "sineOut")
        sk.key(r, "scale", t0 + 1.0, [7.5, 7.5])
        sk.key(r, "rotate", t0, 0)
        sk.key(r, "rotate", t0 + 1.0, 120 * (1 if i % 2 == 0 else -1))
        sk.fade("r%d" % i, [(0, 0), (t0, 0, "step"), (t0 + 0.001, 255), (t0 + 0.6, 255, "sineIn"), (t0 + 1.0, 0)])
    add_flash(sk, "flash2", "flash", 1.5, 1.9, 1.0, 6.0)
    write_effect("anieff/two_circle/json", sk, pic, rects)

    # 23: a beam lands / the bonus turns a piece into a stripe: a burst of sparkles and a flash
    sk = Skeleton(0.5)
    add_flash(sk, "flash", "flash", 0, 0.25, 0.4, 1.4)
    add_flash(sk, "halo", "halo", 0, 0.4, 0.3, 1.3, (255, 250, 210), 255)
    add_burst(sk, "p", ["spark"], 5, random.Random(23), 50, 0.02, 0.45, blend="additive")
    write_effect("anieff/action_creating&bonus/json", sk, pic, rects)

    # 24: a special piece is queued to fire: a quick white pulse
    sk = Skeleton(0.3)
    add_flash(sk, "flash", "flash", 0, 0.3, 0.5, 1.5)
    add_flash(sk, "halo", "halo", 0, 0.3, 0.6, 1.4, (255, 255, 255), 255)
    write_effect("anieff/action_of_arrow/json", sk, pic, rects)


BUTTERFLY_COLOURS = {"red_butterfly": 1, "orange_butterfly": 2, "green_butterfly": 3, "blue_butterfly": 4,
                     "purple_butterfly": 5, "color_butterfly": None}


def wing_pictures(colour):
    """Left wing pair and body of a butterfly, drawn from the piece picture of the same colour."""
    full = butterfly_pic(colour, rainbow=colour is None)
    left = Pic(38, 76)
    left.ctx.set_source_surface(full.surface, 0, 0)
    left.ctx.rectangle(0, 0, 36, 76)
    left.ctx.fill()
    body = Pic(24, 76)
    body.ctx.set_source_surface(full.surface, -26, 0)
    body.ctx.rectangle(0, 0, 24, 76)
    body.ctx.fill()
    right = Pic(38, 76)
    right.ctx.set_source_surface(full.surface, -38, 0)
    right.ctx.rectangle(2, 0, 36, 76)
    right.ctx.fill()
    return left, right, body


def butterfly_effects():
    for name, colour in BUTTERFLY_COLOURS.items():
        atlas = Atlas()
        left, right, body = wing_pictures(colour)
        atlas.add("wing_l", left)
        atlas.add("wing_r", right)
        atlas.add("body", body)
        atlas.add("trail", soft_glow(28, PALETTE[colour][0] if colour else (255, 255, 255)))
        folder = "anieff/butterfly/" + name
        rects = atlas.save(folder + "/skeleton.png")
        sk = Skeleton(0.3)
        fly = sk.bone("fly")
        sk.key(fly, "translate", 0, [0, 0], "sineInOut")
        sk.key(fly, "translate", 0.15, [0, 4], "sineInOut")
        sk.key(fly, "translate", 0.3, [0, 0])
        tr = sk.bone("trail", fly, y=-18)
        sk.slot("trail", tr, "trail", (255, 255, 255, 150), "additive")
        for side, x in (("l", -19), ("r", 19)):
            w = sk.bone("wing_" + side, fly, x=x)
            sk.slot("wing_" + side, w, "wing_" + side)
            sk.key(w, "scale", 0, [1, 1], "sineInOut")
            sk.key(w, "scale", 0.15, [0.35, 1], "sineInOut")
            sk.key(w, "scale", 0.3, [1, 1])
            sk.key(w, "translate", 0, [0, 0], "sineInOut")
            sk.key(w, "translate", 0.15, [-x * 0.6, 0], "sineInOut")
            sk.key(w, "translate", 0.3, [0, 0])
        b = sk.bone("body", fly)
        sk.slot("body", b, "body")
        write_effect(folder, sk, "skeleton.png", rects)

    # 25: a butterfly lands: a puff of petals
    atlas = Atlas()
    atlas.add("flash", soft_glow(64, (255, 220, 250)))
    atlas.add("petal_a", star_region(20, (255, 120, 200)))
    atlas.add("petal_b", star_region(18, (255, 220, 90)))
    atlas.add("ring", ring(72, 5, (255, 170, 230)))
    rects = atlas.save("anieff/butterfly_end/butterfly_end.png")
    sk = Skeleton(0.45)
    add_flash(sk, "flash", "flash", 0, 0.25, 0.5, 1.5)
    add_flash(sk, "ring", "ring", 0, 0.4, 0.3, 1.4, (255, 230, 250), 255)
    add_burst(sk, "p", ["petal_a", "petal_b"], 6, random.Random(25), 50, 0.02, 0.45)
    write_effect("anieff/butterfly_end/json", sk, "anieff/butterfly_end/butterfly_end.png", rects)


CRACKS = {  # effect folder: (shard kind, flash colour)
    "cracking_of_cake": ("cake", (255, 240, 200)),
    "cracking_of_cat": ("cat", (255, 220, 160)),
    "cracking_of_chain": ("chain", (220, 230, 255)),
    "cracking_of_devil": ("devil", (190, 255, 150)),
    "cracking_of_glass": ("glass", (220, 245, 255)),
    "cracking_of_roaster": ("roaster", (255, 200, 170)),
    "cracking_of_snow": ("snow", (240, 248, 255)),
    "cracking_of_yellow_liq": ("yellow_liq", (255, 230, 120)),
    "cracking_of_red_liq": ("red_liq", (255, 140, 140)),
    "cracking_of_bubble": ("bubble", (230, 245, 255)),
    "cracking_of_strawberry": ("strawberry", (255, 170, 170)),
}


def crack_effects():
    for folder, (kind, colour) in CRACKS.items():
        atlas = Atlas()
        atlas.add("flash", soft_glow(64, colour))
        names = [atlas.add("shard%d" % i, shard(kind, i)) for i in range(4)]
        if kind == "bubble":
            atlas.add("pop", ring(72, 4, (220, 240, 255)))
        pic = "anieff/%s/%s.png" % (folder, folder)
        rects = atlas.save(pic)
        liquid = kind in ("yellow_liq", "red_liq", "devil", "snow")
        for v in (1, 2, 3):
            rnd = random.Random(hash_seed(folder) + v)
            sk = Skeleton(0.45)
            add_flash(sk, "flash", "flash", 0, 0.22, 0.5, 1.3, (255, 255, 255), 220)
            if kind == "bubble":
                add_flash(sk, "pop", "pop", 0, 0.3, 0.7, 1.3, (255, 255, 255), 255, "normal")
            add_burst(sk, "s", names, 4 + v, rnd, 40 + 8 * v, 0.0, 0.45, spin=90 if liquid else 300,
                      gravity=20 if liquid or kind in ("glass", "cake", "strawberry") else 0, scale=(1.1, 0.6))
            write_effect("anieff/%s/json/json_%d" % (folder, v), sk, pic, rects)


def hash_seed(s):
    h = 0
    for ch in s:
        h = (h * 131 + ord(ch)) % 100003
    return h


def hammer_effect():
    """100: the booster strike on hammerCoin (2.1 s: swing up, smash at 1.5 s, fade out)."""
    atlas = Atlas()
    atlas.add("hammer", booster_pic(1, 96))
    atlas.add("flash", soft_glow(96, (255, 240, 180)))
    atlas.add("ring", ring(96, 6, (255, 220, 120)))
    atlas.add("star", star_region(26, (255, 210, 60)))
    rects = atlas.save("anieff/hammer/hammer.png")
    sk = Skeleton(2.1)
    pivot = sk.bone("pivot", x=34, y=-20)
    h = sk.bone("hammer", pivot, x=-10, y=50)
    sk.slot("hammer", h, "hammer", (255, 255, 255, 0))
    sk.key(pivot, "rotate", 0, 30, "sineOut")
    sk.key(pivot, "rotate", 1.1, 60, "quadIn")
    sk.key(pivot, "rotate", 1.45, -30, "backOut")
    sk.key(pivot, "rotate", 1.7, -20)
    sk.key(pivot, "scale", 0, [0.6, 0.6], "backOut")
    sk.key(pivot, "scale", 0.35, [1.2, 1.2])
    sk.fade("hammer", [(0, 0), (0.2, 255), (1.8, 255, "sineIn"), (2.1, 0)])
    add_flash(sk, "flash", "flash", 1.45, 1.9, 0.5, 2.2)
    add_flash(sk, "ring", "ring", 1.45, 2.0, 0.3, 1.8, (255, 240, 200), 255)
    add_burst(sk, "p", ["star"], 5, random.Random(100), 70, 1.45, 2.0)
    write_effect("anieff/hammer/json", sk, "anieff/hammer/hammer.png", rects)


def moves_notice():
    """101: "5 moves left!" crosses the screen. It rides on an auxiliary piece at the left edge
    of the screen (x 0), so the banner is offset to the middle of the screen."""
    atlas = Atlas()
    banner = Pic(460, 120)
    glossy(banner, lambda c: rounded_rect(c, 10, 14, 440, 92, 46), (255, 190, 150), (240, 90, 60), (130, 30, 20), 46, 230,
           60, rim=3)
    draw_text(banner.ctx, "5 moves left!", 230, 60, 50, (255, 255, 255), (120, 20, 10), 3)
    atlas.add("banner", banner)
    atlas.add("glow", soft_glow(96, (255, 210, 160)))
    rects = atlas.save("anieff/5th_round_notification/notice.png")
    sk = Skeleton(2.0)
    b = sk.bone("banner", x=330)
    sk.slot("glow", sk.bone("glow", b), "glow", (255, 255, 255, 0), "additive")
    sk.slot("banner", b, "banner", (255, 255, 255, 0))
    sk.key(b, "translate", 0, [-700, 0], "sineOut")
    sk.key(b, "translate", 0.45, [0, 0])
    sk.key(b, "translate", 1.55, [0, 0], "sineIn")
    sk.key(b, "translate", 2.0, [800, 0])
    sk.key(b, "scale", 0.45, [1, 1], "sineOut")
    sk.key(b, "scale", 0.6, [1.12, 1.12], "sineIn")
    sk.key(b, "scale", 0.75, [1, 1])
    sk.fade("banner", [(0, 0), (0.2, 255), (1.8, 255), (2.0, 0)])
    sk.key("glow", "scale", 0.45, [1, 1], "sineOut")
    sk.key("glow", "scale", 0.8, [6, 2])
    sk.fade("glow", [(0, 0), (0.45, 0, "step"), (0.46, 200), (0.8, 0)])
    write_effect("anieff/5th_round_notification/json", sk, "anieff/5th_round_notification/notice.png", rects)


def rainbow_effect():
    """The level-complete animation: a rainbow arcs over the board, stars shower, a cheer."""
    atlas = Atlas()
    arc = Pic(512, 270)
    ctx = arc.ctx
    for i, col in enumerate([1, 6, 2, 3, 4, 5]):
        ctx.new_sub_path()
        ctx.arc(256, 262, 236 - i * 18, math.pi, 2 * math.pi)
        ctx.set_line_width(18)
        ctx.set_source_rgba(*rgb(PALETTE[col][1]))
        ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(256, 262, 240, math.pi, 2 * math.pi)
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.stroke()
    atlas.add("arc", arc)
    cloud = Pic(150, 90)
    for (x, y, r) in ((40, 58, 28), (75, 42, 36), (112, 58, 28), (75, 64, 26)):
        cloud.ctx.new_sub_path()
        cloud.ctx.arc(x, y, r, 0, 2 * math.pi)
    cloud.ctx.set_source_rgba(1, 1, 1, 1)
    cloud.ctx.fill()
    atlas.add("cloud", cloud)
    atlas.add("word", text_region("Sweet!", 96, (255, 240, 120), (150, 40, 90), 380, 130))
    atlas.add("star", star_region(40, (255, 210, 50)))
    atlas.add("flash", soft_glow(128, (255, 255, 230)))
    rects = atlas.save("anieff/rainbow/rainbow_1.png")
    sk = Skeleton(2.2)
    a = sk.bone("arc", y=40)
    sk.slot("flash", sk.bone("flash", y=40), "flash", (255, 255, 255, 0), "additive")
    sk.slot("arc", a, "arc", (255, 255, 255, 0))
    sk.key(a, "scale", 0, [0.1, 0.1], "backOut")
    sk.key(a, "scale", 0.5, [1.25, 1.25])
    sk.fade("arc", [(0, 0), (0.2, 255), (1.9, 255), (2.2, 0)])
    sk.key("flash", "scale", 0.3, [1, 1], "sineOut")
    sk.key("flash", "scale", 0.8, [5, 5])
    sk.fade("flash", [(0, 0), (0.3, 220), (0.8, 0)])
    for side, x in (("l", -300), ("r", 300)):
        c = sk.bone("cloud_" + side, x=x, y=40)
        sk.slot("cloud_" + side, c, "cloud", (255, 255, 255, 0))
        sk.key(c, "scale", 0.3, [0, 0], "backOut")
        sk.key(c, "scale", 0.6, [1.1, 1.1])
        sk.fade("cloud_" + side, [(0, 0), (0.3, 0, "step"), (0.31, 255), (1.9, 255), (2.2, 0)])
    w = sk.bone("word", y=-120)
    sk.slot("word", w, "word", (255, 255, 255, 0))
    sk.key(w, "scale", 0.5, [0, 0], "backOut")
    sk.key(w, "scale", 0.85, [1.2, 1.2], "sineInOut")
    sk.key(w, "scale", 1.6, [1.05, 1.05])
    sk.key(w, "rotate", 0.5, -12, "sineOut")
    sk.key(w, "rotate", 0.85, 0)
    sk.fade("word", [(0, 0), (0.5, 0, "step"), (0.51, 255), (1.9, 255), (2.2, 0)])
    rnd = random.Random(77)
    for i in range(8):
        s = sk.bone("s%d" % i, x=rnd.uniform(-300, 300), y=rnd.uniform(260, 420))
        sk.slot("s%d" % i, s, "star", (255, 255, 255, 0))
        t0 = 0.4 + i * 0.12
        sk.key(s, "translate", t0, [0, 0], "quadIn")
        sk.key(s, "translate", t0 + 1.0, [rnd.uniform(-60, 60), -rnd.uniform(500, 700)])
        sk.key(s, "rotate", t0, 0)
        sk.key(s, "rotate", t0 + 1.0, 360)
        sk.fade("s%d" % i, [(0, 0), (t0, 0, "step"), (t0 + 0.001, 255), (t0 + 0.8, 255), (t0 + 1.0, 0)])
    write_effect("anieff/rainbow", sk, "rainbow_1.png", rects, "rainbow_1.json", "rainbow_1.atlas")


def main():
    sugar_effects()
    arrow_effects()
    bomb_effects()
    circle_effects()
    butterfly_effects()
    crack_effects()
    hammer_effect()
    moves_notice()
    rainbow_effect()
    from pebart import ASSETS
    missing = [f for f in catalogue.effect_folders()
               if not os.path.isfile(os.path.join(ASSETS, f, "skeleton.json"))]
    if missing:
        raise SystemExit("gen_effects: no skeleton for %s" % ", ".join(missing))
    print("gen_effects: %d effect skeletons and the level-complete animation" % len(catalogue.effect_folders()))


if __name__ == "__main__":
    main()
