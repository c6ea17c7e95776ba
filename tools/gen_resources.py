#!/usr/bin/python3
"""Draws the pictures under assets/resources/ (backgrounds, panels, buttons, icons, HUD parts,
stars, booster pictures, audio switches, the level map) and packs the level-map sprite sheet
assets/resouces/LevelMap.png with its frame list assets/resouces/LevelMap.plist.

One panel style (cream with a caramel rim) and one button style (a glossy pill or disc standing
on a darker lip; pressed = lip gone and face darker; disabled = grey) serve every dialog.

Usage: tools/gen_resources.py
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import (ASSETS, BUTTONS, PALETTE, PANEL, Pic, blur_surface, circle_path, draw_piece_shape,  # noqa: E402
                    draw_text, glossy, glow, mix, rgb, rounded_rect, soft_shadow, sparkle, star_path,
                    write_json)

# Level-map segments: button positions (x, y from the segment's bottom) shared with the layouts.
SEG_W, SEG_H = 720, 1280
SEG0_H = 700
SEG_BUTTONS = [(220, 150), (470, 390), (250, 640), (480, 890), (260, 1140)]


# ---------------------------------------------------------------------------------------------
# Building blocks

def panel(w, h):
    """The dialog panel: cream face, caramel rim, soft shadow."""
    p = Pic(w, h)
    m = 14
    path = lambda c: rounded_rect(c, m, m, w - 2 * m, h - 2 * m, 40)
    soft_shadow(p, path, dy=6, radius=8, alpha=0.5)
    ctx = p.ctx
    path(ctx)
    ctx.set_source_rgba(*rgb(PANEL[2]))
    ctx.fill()
    inner = lambda c: rounded_rect(c, m + 8, m + 8, w - 2 * m - 16, h - 2 * m - 16, 32)
    inner(ctx)
    g = cairo.LinearGradient(0, m, 0, h - m)
    g.add_color_stop_rgb(0, *rgb(PANEL[0])[:3])
    g.add_color_stop_rgb(1, *rgb(PANEL[1])[:3])
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 6, 37)
    ctx.set_line_width(2)
    ctx.set_source_rgba(1, 0.85, 0.6, 0.7)
    ctx.stroke()
    # a soft highlight band at the top
    ctx.save()
    inner(ctx)
    ctx.clip()
    g2 = cairo.LinearGradient(0, m, 0, m + 90)
    g2.add_color_stop_rgba(0, 1, 1, 1, 0.6)
    g2.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.rectangle(0, 0, w, m + 90)
    ctx.set_source(g2)
    ctx.fill()
    ctx.restore()
    return p


def inset_box(w, h, colour=(120, 70, 30), alpha=0.18):
    """A recessed area inside a panel (goal rows, text boxes)."""
    p = Pic(w, h)
    ctx = p.ctx
    rounded_rect(ctx, 2, 2, w - 4, h - 4, min(24, h / 2 - 2))
    ctx.set_source_rgba(*rgb(colour, alpha))
    ctx.fill_preserve()
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb(colour, alpha * 2))
    ctx.stroke()
    return p


def ribbon(w=520, h=110, colour=(236, 80, 110)):
    p = Pic(w, h)
    ctx = p.ctx
    dark = mix(colour, (0, 0, 0), 0.45)
    for sgn in (-1, 1):  # tails
        x0 = w / 2 + sgn * (w / 2 - 6)
        x1 = w / 2 + sgn * (w / 2 - 70)
        tail = (lambda x0, x1: lambda c: (c.move_to(x0, 34), c.line_to(x1, 34), c.line_to(x1, 96), c.line_to(x0, 96),
                                          c.line_to(x0 - sgn * 22, 65), c.close_path()))(x0, x1)
        glossy(p, tail, mix(colour, (255, 255, 255), 0.2), mix(colour, (0, 0, 0), 0.2), dark, 30, (x0 + x1) / 2, 65,
               rim=2, specular=False, highlight=False)
    body = lambda c: (c.move_to(50, 14), c.curve_to(w / 2 - 80, 4, w / 2 + 80, 4, w - 50, 14), c.line_to(w - 50, 82),
                      c.curve_to(w / 2 + 80, 72, w / 2 - 80, 72, 50, 82), c.close_path())
    glossy(p, body, mix(colour, (255, 255, 255), 0.45), colour, dark, 60, w / 2, 44, rim=2.5, specular=False)
    return p


def pill_button(w, h, pal, state="normal"):
    """The house button. state: normal, pressed, disabled."""
    p = Pic(w, h)
    light, base, dark = BUTTONS["grey"] if state == "disabled" else pal
    lip = 7
    if state == "pressed":
        light, base = mix(light, dark, 0.25), mix(base, dark, 0.25)
    r = (h - lip - 8) / 2
    top = 4 + (lip - 2 if state == "pressed" else 0)
    face = lambda c: rounded_rect(c, 5, top, w - 10, h - lip - 8, r)
    lipp = lambda c: rounded_rect(c, 5, 4 + lip, w - 10, h - lip - 8, r)
    soft_shadow(p, lipp, dy=2, radius=3, alpha=0.45)
    ctx = p.ctx
    lipp(ctx)
    ctx.set_source_rgba(*rgb(mix(dark, (0, 0, 0), 0.2)))
    ctx.fill()
    glossy(p, face, light, base, dark, (h - lip) / 2, w / 2, top + r, shadow=False, rim=2.5, specular=False)
    # glossy top band
    ctx.save()
    rounded_rect(ctx, 18, top + 5, w - 36, (h - lip - 8) * 0.38, r * 0.6)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    ctx.restore()
    return p


def disc_button(d, pal, state="normal", icon=None):
    p = Pic(d, d + 8)
    light, base, dark = BUTTONS["grey"] if state == "disabled" else pal
    if state == "pressed":
        light, base = mix(light, dark, 0.25), mix(base, dark, 0.25)
    r = d / 2 - 5
    cy = d / 2 + (5 if state == "pressed" else 0)
    soft_shadow(p, lambda c: circle_path(c, d / 2, d / 2 + 6, r), dy=2, radius=3, alpha=0.45)
    ctx = p.ctx
    circle_path(ctx, d / 2, d / 2 + 6, r)
    ctx.set_source_rgba(*rgb(mix(dark, (0, 0, 0), 0.2)))
    ctx.fill()
    glossy(p, lambda c: circle_path(c, d / 2, cy, r), light, base, dark, r, d / 2, cy, shadow=False, rim=2.5, specular=False)
    if icon:
        icon(ctx, d / 2, cy, r * 0.55, dark)
    return p


def icon_stroke(ctx, dark, width):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(*rgb(dark))
    ctx.set_line_width(width + 4)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(width)
    ctx.stroke()


def icon_fill(ctx, dark):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(*rgb(dark))
    ctx.set_line_width(4)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def icon_close(ctx, x, y, s, dark):
    ctx.move_to(x - s * 0.7, y - s * 0.7)
    ctx.line_to(x + s * 0.7, y + s * 0.7)
    ctx.move_to(x + s * 0.7, y - s * 0.7)
    ctx.line_to(x - s * 0.7, y + s * 0.7)
    icon_stroke(ctx, dark, s * 0.38)


def icon_home(ctx, x, y, s, dark):
    ctx.move_to(x, y - s)
    ctx.line_to(x + s, y - s * 0.05)
    ctx.line_to(x + s * 0.7, y - s * 0.05)
    ctx.line_to(x + s * 0.7, y + s * 0.85)
    ctx.line_to(x + s * 0.22, y + s * 0.85)
    ctx.line_to(x + s * 0.22, y + s * 0.3)
    ctx.line_to(x - s * 0.22, y + s * 0.3)
    ctx.line_to(x - s * 0.22, y + s * 0.85)
    ctx.line_to(x - s * 0.7, y + s * 0.85)
    ctx.line_to(x - s * 0.7, y - s * 0.05)
    ctx.line_to(x - s, y - s * 0.05)
    ctx.close_path()
    icon_fill(ctx, dark)


def icon_replay(ctx, x, y, s, dark):
    ctx.new_sub_path()
    ctx.arc(x, y, s * 0.75, -math.pi * 0.35, math.pi * 1.35)
    icon_stroke(ctx, dark, s * 0.3)
    a = -math.pi * 0.35
    ax, ay = x + s * 0.75 * math.cos(a), y + s * 0.75 * math.sin(a)
    ctx.move_to(ax + s * 0.45, ay + s * 0.05)
    ctx.line_to(ax - s * 0.15, ay - s * 0.45)
    ctx.line_to(ax - s * 0.2, ay + s * 0.35)
    ctx.close_path()
    icon_fill(ctx, dark)


def icon_play(ctx, x, y, s, dark):
    ctx.move_to(x - s * 0.55, y - s * 0.8)
    ctx.line_to(x + s * 0.85, y)
    ctx.line_to(x - s * 0.55, y + s * 0.8)
    ctx.close_path()
    icon_fill(ctx, dark)


def icon_pause(ctx, x, y, s, dark):
    for dx in (-0.38, 0.38):
        rounded_rect(ctx, x + dx * s - s * 0.2, y - s * 0.75, s * 0.4, s * 1.5, s * 0.12)
        icon_fill(ctx, dark)


def icon_gear(ctx, x, y, s, dark):
    n = 8
    pts = []
    for i in range(n * 2):
        a = i * math.pi / n
        rr = s * (1.0 if i % 2 == 0 else 0.78)
        pts.append((x + rr * math.cos(a - 0.18), y + rr * math.sin(a - 0.18)))
        pts.append((x + rr * math.cos(a + 0.18), y + rr * math.sin(a + 0.18)))
    ctx.move_to(*pts[0])
    for q in pts[1:]:
        ctx.line_to(*q)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(x, y, s * 0.35, 2 * math.pi, 0)
    ctx.close_path()
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    icon_fill(ctx, dark)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def icon_note(ctx, x, y, s, dark):
    ctx.move_to(x - s * 0.35, y + s * 0.55)
    ctx.line_to(x - s * 0.35, y - s * 0.75)
    ctx.line_to(x + s * 0.65, y - s * 0.95)
    ctx.line_to(x + s * 0.65, y + s * 0.35)
    icon_stroke(ctx, dark, s * 0.18)
    for (cx, cy) in ((x - s * 0.6, y + s * 0.6), (x + s * 0.4, y + s * 0.4)):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(s * 0.32, s * 0.25)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        icon_fill(ctx, dark)


def icon_speaker(ctx, x, y, s, dark):
    ctx.move_to(x - s * 0.9, y - s * 0.3)
    ctx.line_to(x - s * 0.45, y - s * 0.3)
    ctx.line_to(x + s * 0.1, y - s * 0.85)
    ctx.line_to(x + s * 0.1, y + s * 0.85)
    ctx.line_to(x - s * 0.45, y + s * 0.3)
    ctx.line_to(x - s * 0.9, y + s * 0.3)
    ctx.close_path()
    icon_fill(ctx, dark)
    for k in (0.45, 0.8):
        ctx.new_sub_path()
        ctx.arc(x + s * 0.1, y, s * k, -0.7, 0.7)
        icon_stroke(ctx, dark, s * 0.14)


def icon_plus(ctx, x, y, s, dark):
    ctx.move_to(x - s * 0.7, y)
    ctx.line_to(x + s * 0.7, y)
    ctx.move_to(x, y - s * 0.7)
    ctx.line_to(x, y + s * 0.7)
    icon_stroke(ctx, dark, s * 0.38)


def icon_video(ctx, x, y, s, dark):
    rounded_rect(ctx, x - s * 0.95, y - s * 0.55, s * 1.3, s * 1.1, s * 0.2)
    icon_fill(ctx, dark)
    ctx.move_to(x + s * 0.4, y - s * 0.1)
    ctx.line_to(x + s * 0.95, y - s * 0.5)
    ctx.line_to(x + s * 0.95, y + s * 0.5)
    ctx.line_to(x + s * 0.4, y + s * 0.1)
    ctx.close_path()
    icon_fill(ctx, dark)


def icon_next(ctx, x, y, s, dark):
    for dx in (-0.45, 0.3):
        ctx.move_to(x + (dx - 0.25) * s, y - s * 0.7)
        ctx.line_to(x + (dx + 0.35) * s, y)
        ctx.line_to(x + (dx - 0.25) * s, y + s * 0.7)
        icon_stroke(ctx, dark, s * 0.3)


def star_pic(size, lit):
    p = Pic(size, size)
    r = size * 0.42
    if lit:
        glow(p, lambda c: star_path(c, size / 2, size / 2, r), (255, 240, 150), radius=size * 0.06, alpha=0.9)
        glossy(p, lambda c: star_path(c, size / 2, size / 2, r, round_=0.2), (255, 250, 190), (255, 200, 30), (190, 100, 0),
               r, size / 2, size / 2, rim=max(1.5, size * 0.035))
    else:
        glossy(p, lambda c: star_path(c, size / 2, size / 2, r, round_=0.2), (200, 190, 210), (140, 130, 160), (70, 60, 90),
               r, size / 2, size / 2, rim=max(1.5, size * 0.035), specular=False)
    return p


def star_slot(size):
    """The empty place of a star not won: a flat grey star sunk into the panel, a little smaller
    than the stars so that a won star covers it whole."""
    p = Pic(size, size)
    ctx = p.ctx
    r = size * 0.40
    c = size / 2
    star_path(ctx, c, c, r, round_=0.2)
    g = cairo.LinearGradient(0, c - r, 0, c + r)
    g.add_color_stop_rgba(0, *rgb((120, 110, 130), 0.85))
    g.add_color_stop_rgba(1, *rgb((170, 160, 180), 0.85))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(max(1.5, size * 0.03))
    ctx.set_source_rgba(*rgb((90, 80, 100), 0.9))
    ctx.stroke()
    # the inner shadow along the top edges, as of a hollow
    ctx.save()
    star_path(ctx, c, c, r, round_=0.2)
    ctx.clip()
    star_path(ctx, c, c + size * 0.035, r, round_=0.2)
    ctx.set_line_width(size * 0.06)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.stroke()
    ctx.restore()
    return p


def coin_pic(size):
    p = Pic(size, size)
    r = size * 0.42
    c = size / 2
    glossy(p, lambda x: circle_path(x, c, c, r), (255, 250, 180), (250, 190, 30), (170, 100, 0), r, c, c, rim=max(1.5, size * 0.04))
    ctx = p.ctx
    circle_path(ctx, c, c, r * 0.7)
    ctx.set_line_width(max(1.2, size * 0.04))
    ctx.set_source_rgba(0.75, 0.45, 0.0, 0.8)
    ctx.stroke()
    star_path(ctx, c, c, r * 0.42, round_=0.2)
    ctx.set_source_rgba(1, 0.95, 0.6, 1)
    ctx.fill_preserve()
    ctx.set_line_width(max(1.0, size * 0.025))
    ctx.set_source_rgba(0.75, 0.45, 0.0, 1)
    ctx.stroke()
    return p


def coin_pile(w, h, n):
    p = Pic(w, h)
    spots = [(0.5, 0.62), (0.3, 0.7), (0.7, 0.7), (0.4, 0.45), (0.62, 0.45), (0.5, 0.28), (0.2, 0.5), (0.8, 0.5)][:n]
    for (fx, fy) in sorted(spots, key=lambda s: s[1]):
        cp = coin_pic(int(h * 0.5))
        p.paste(cp, fx * w - h * 0.25, fy * h - h * 0.25)
    return p


# ---------------------------------------------------------------------------------------------
# Boosters

def booster_pic(t, size=120):
    p = Pic(size, size)
    ctx = p.ctx
    c = size / 2
    s = size / 120.0
    if t == 1:  # hammer
        ctx.save()
        ctx.translate(c, c)
        ctx.rotate(-0.7)
        handle = lambda x: rounded_rect(x, -7 * s, -12 * s, 14 * s, 62 * s, 6 * s)
        soft_shadow(p, lambda x: (x.save(), x.translate(c, c), x.rotate(-0.7), handle(x), x.restore()), radius=3)
        glossy(p, handle, (255, 220, 160), (200, 130, 60), (110, 60, 20), 14 * s, 0, 20 * s, shadow=False, rim=2, specular=False)
        head = lambda x: rounded_rect(x, -34 * s, -38 * s, 68 * s, 32 * s, 10 * s)
        glossy(p, head, (250, 250, 255), (160, 168, 186), (70, 74, 92), 30 * s, 0, -22 * s, shadow=False, rim=2.2)
        ctx.restore()
        for (x, y) in ((c + 36 * s, c - 34 * s), (c + 44 * s, c - 14 * s)):
            sparkle(ctx, x, y, 8 * s, colour=(255, 240, 150))
    elif t == 2:  # cross bomb
        glow(p, lambda x: circle_path(x, c, c + 6 * s, 36 * s), (255, 170, 90), radius=6 * s, alpha=0.8)
        for ang in (0, math.pi / 2):
            ctx.save()
            ctx.translate(c, c + 6 * s)
            ctx.rotate(ang)
            for sgn in (-1, 1):
                ctx.move_to(sgn * 56 * s, 0)
                ctx.line_to(sgn * 40 * s, -10 * s)
                ctx.line_to(sgn * 40 * s, 10 * s)
                ctx.close_path()
                ctx.set_source_rgba(*rgb((255, 230, 90)))
                ctx.fill_preserve()
                ctx.set_line_width(2.5 * s)
                ctx.set_source_rgba(*rgb((150, 70, 0)))
                ctx.stroke()
            ctx.restore()
        glossy(p, lambda x: circle_path(x, c, c + 6 * s, 30 * s), (130, 130, 150), (50, 50, 66), (10, 10, 20), 30 * s, c,
               c + 6 * s, rim=2.2)
        # a red cross on the bomb and a lit fuse
        for (w, h) in ((34, 10), (10, 34)):
            rounded_rect(ctx, c - w / 2 * s, c + 6 * s - h / 2 * s, w * s, h * s, 3 * s)
            ctx.set_source_rgba(*rgb((240, 60, 60)))
            ctx.fill()
        ctx.move_to(c + 14 * s, c - 20 * s)
        ctx.curve_to(c + 20 * s, c - 34 * s, c + 30 * s, c - 36 * s, c + 34 * s, c - 44 * s)
        ctx.set_line_width(4 * s)
        ctx.set_source_rgba(*rgb((160, 110, 60)))
        ctx.stroke()
        sparkle(ctx, c + 35 * s, c - 46 * s, 11 * s, colour=(255, 220, 80))
    else:  # rainbow bomb
        r = 40 * s
        glow(p, lambda x: circle_path(x, c, c, r + 2), (255, 255, 255), radius=5 * s, alpha=0.8, stroke=4)
        soft_shadow(p, lambda x: circle_path(x, c, c, r), radius=3)
        cols = [1, 6, 2, 3, 4, 5]
        for i, col in enumerate(cols):
            a0 = -math.pi / 2 + i * math.pi / 3 - 0.02
            ctx.move_to(c, c)
            ctx.arc(c, c, r, a0, a0 + math.pi / 3 + 0.04)
            ctx.close_path()
            ctx.set_source_rgba(*rgb(PALETTE[col][1]))
            ctx.fill()
        ctx.save()
        circle_path(ctx, c, c, r)
        ctx.clip()
        g = cairo.RadialGradient(c - r * 0.3, c - r * 0.35, 2, c, c, r)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.6)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0)
        g.add_color_stop_rgba(1, 0, 0, 0.1, 0.5)
        ctx.set_source(g)
        ctx.paint()
        ctx.restore()
        circle_path(ctx, c, c, r)
        ctx.set_line_width(2.5 * s)
        ctx.set_source_rgba(0.2, 0.1, 0.25, 1)
        ctx.stroke()
        for (x, y, z) in ((c + 30 * s, c - 34 * s, 10), (c - 36 * s, c + 30 * s, 7), (c + 38 * s, c + 26 * s, 6)):
            sparkle(ctx, x, y, z * s)
    return p


# ---------------------------------------------------------------------------------------------
# Backgrounds

def sky_background(w, h, top, bottom, seed=1, bubbles=True):
    p = Pic(w, h)
    ctx = p.ctx
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *rgb(top)[:3])
    g.add_color_stop_rgb(1, *rgb(bottom)[:3])
    ctx.set_source(g)
    ctx.paint()
    if bubbles:
        import random
        rnd = random.Random(seed)
        for _ in range(26):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            r = rnd.uniform(20, 90)
            rg = cairo.RadialGradient(x, y, 0, x, y, r)
            rg.add_color_stop_rgba(0, 1, 1, 1, rnd.uniform(0.05, 0.14))
            rg.add_color_stop_rgba(1, 1, 1, 1, 0)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source(rg)
            ctx.fill()
        for _ in range(30):
            sparkle(ctx, rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(3, 8), alpha=rnd.uniform(0.25, 0.6))
    return p


def game_background():
    p = sky_background(720, 1280, (120, 80, 190), (250, 150, 170), seed=3)
    ctx = p.ctx
    # soft candy hills at the bottom
    for (y, col, amp) in ((1040, (255, 190, 210), 40), (1110, (240, 150, 190), 30), (1190, (220, 120, 170), 24)):
        ctx.move_to(0, y)
        for x in range(0, 721, 20):
            ctx.line_to(x, y - amp * math.sin(x / 720.0 * math.pi * 2 + y))
        ctx.line_to(720, 1280)
        ctx.line_to(0, 1280)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(col, 0.75))
        ctx.fill()
    return p


def logo_background():
    p = sky_background(720, 1280, (90, 170, 250), (255, 200, 230), seed=5)
    ctx = p.ctx
    for i in range(16):  # sun rays behind the title
        a0 = i * math.pi / 8
        ctx.move_to(360, 900)
        ctx.arc(360, 900, 900, a0, a0 + math.pi / 16)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()
    for (y, col) in ((1020, (140, 220, 110)), (1100, (100, 190, 90)), (1190, (70, 160, 80))):
        ctx.move_to(0, y)
        for x in range(0, 721, 20):
            ctx.line_to(x, y - 36 * math.sin(x / 720.0 * math.pi * 1.5 + y * 0.01))
        ctx.line_to(720, 1280)
        ctx.line_to(0, 1280)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    return p


def logo_title():
    p = Pic(640, 250)
    ctx = p.ctx
    glow(p, lambda c: rounded_rect(c, 40, 40, 560, 170, 80), (255, 255, 255), radius=14, alpha=0.5)
    text = "Pebbleton"
    ctx.select_font_face("Comfortaa", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    size = 112
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    x = 320 - ext.x_advance / 2
    cols = [1, 6, 2, 3, 4, 5]
    # letters one by one in the piece colours, thick outline
    for pass_ in range(3):
        xx = x
        for i, ch in enumerate(text):
            e = ctx.text_extents(ch)
            y = 150 + 8 * math.sin(i * 0.9)
            ctx.move_to(xx, y + (6 if pass_ == 0 else 0))
            ctx.text_path(ch)
            if pass_ == 0:
                ctx.set_source_rgba(0, 0, 0, 0.3)
                ctx.set_line_width(16)
                ctx.stroke_preserve()
                ctx.fill()
            elif pass_ == 1:
                ctx.set_source_rgba(*rgb((70, 30, 80)))
                ctx.set_line_join(cairo.LINE_JOIN_ROUND)
                ctx.set_line_width(14)
                ctx.stroke()
            else:
                light, base, dark = PALETTE[cols[i % 6]]
                g = cairo.LinearGradient(0, y - 80, 0, y + 10)
                g.add_color_stop_rgb(0, *rgb(light)[:3])
                g.add_color_stop_rgb(0.6, *rgb(base)[:3])
                g.add_color_stop_rgb(1, *rgb(dark)[:3])
                ctx.set_source(g)
                ctx.fill()
            xx += e.x_advance
    for (sx, sy, s) in ((70, 60, 14), (590, 190, 11), (560, 50, 9)):
        sparkle(ctx, sx, sy, s)
    return p


# ---------------------------------------------------------------------------------------------
# Level map

def map_path_points():
    pts = [(360, 0)] + list(SEG_BUTTONS) + [(360, SEG_H)]
    return pts


def map_path_curve(pts, steps=24):
    """A smooth curve through the points, leaving the first and the last one vertically (segments
    join at x 360 there). Each span is a cubic Hermite piece: at an inner point the tangent is
    the Catmull-Rom one; at a point next to an end it is the tangent of the circle that also
    touches the vertical there, so the path swings round to the edge in one gentle arc instead of
    doubling back into a kink."""
    n = len(pts)

    def sub(a, b):
        return (a[0] - b[0], a[1] - b[1])

    def arc_tangent(point, end, down):
        # the vertical (0, +-1) mirrored about the chord between the point and the end: the
        # forward tangent at the other end of a circular arc
        c = sub(end, point)
        length = math.hypot(*c)
        ux, uy = c[0] / length, c[1] / length
        v = (0.0, 1.0 if down else -1.0)
        d = v[0] * ux + v[1] * uy
        return ((2 * d * ux - v[0]) * length, (2 * d * uy - v[1]) * length)

    tangents = []
    for i in range(n):
        if i == 0:
            tangents.append((0.0, math.hypot(*sub(pts[1], pts[0]))))
        elif i == n - 1:
            tangents.append((0.0, math.hypot(*sub(pts[-1], pts[-2]))))
        elif i == 1:
            tangents.append(arc_tangent(pts[1], pts[0], True))
        elif i == n - 2:
            tangents.append(arc_tangent(pts[i], pts[-1], True))
        else:
            tangents.append(((pts[i + 1][0] - pts[i - 1][0]) / 2.0, (pts[i + 1][1] - pts[i - 1][1]) / 2.0))
    out = []
    for i in range(n - 1):
        p1, p2, m1, m2 = pts[i], pts[i + 1], tangents[i], tangents[i + 1]
        for k in range(steps):
            t = k / float(steps)
            h00, h10 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t
            h01, h11 = -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
            out.append((h00 * p1[0] + h10 * m1[0] + h01 * p2[0] + h11 * m2[0],
                        h00 * p1[1] + h10 * m1[1] + h01 * p2[1] + h11 * m2[1]))
    out.append(pts[-1])
    return out


MAP_EDGE = (120, 200, 100)
SEG_THEMES = {
    1: ((130, 214, 110), "meadow"),
    2: ((250, 170, 200), "candy"),
    3: ((110, 190, 220), "lake"),
    4: ((230, 240, 255), "snow"),
}


def lollipop(ctx, pic, x, y, s, col):
    ctx.move_to(x, y)
    ctx.line_to(x, y + 60 * s)
    ctx.set_line_width(7 * s)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    light, base, dark = PALETTE[col]
    glossy(pic, lambda c: circle_path(c, x, y, 26 * s), light, base, dark, 26 * s, x, y, rim=2)
    ctx.new_sub_path()
    for k in range(30):
        a = k * 0.45
        rr = 3 + k * 0.75
        ctx.line_to(x + rr * s * math.cos(a), y + rr * s * math.sin(a))
    ctx.set_line_width(4 * s)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.stroke()


def map_segment(index):
    """Segment picture; y grows downwards here, the layouts place buttons from the bottom."""
    import random
    h = SEG0_H if index == 0 else SEG_H
    p = Pic(SEG_W, h)
    ctx = p.ctx
    theme = SEG_THEMES.get(index, ((130, 214, 110), "start"))[0]
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *rgb(MAP_EDGE)[:3])
    g.add_color_stop_rgb(0.12, *rgb(theme)[:3])
    g.add_color_stop_rgb(0.88, *rgb(theme)[:3])
    g.add_color_stop_rgb(1, *rgb(MAP_EDGE)[:3])
    ctx.set_source(g)
    ctx.paint()
    rnd = random.Random(100 + index)
    # soft texture: blobs of lighter and darker ground
    for _ in range(40):
        r = rnd.uniform(30, 110)
        x, y = rnd.uniform(0, SEG_W), rnd.uniform(r, h - r)  # clear of the edges, where segments join
        rg = cairo.RadialGradient(x, y, 0, x, y, r)
        light = rnd.random() < 0.5
        rg.add_color_stop_rgba(0, *(1, 1, 1, 0.12) if light else (0, 0.1, 0, 0.08))
        rg.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(rg)
        ctx.fill()
    if index == 3:  # a lake
        ctx.save()
        ctx.translate(560, h - 520)
        ctx.scale(150, 90)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*rgb((70, 150, 230)))
        ctx.fill()
        for k in range(3):
            ctx.move_to(500 + k * 30, h - 530 + k * 22)
            ctx.line_to(560 + k * 30, h - 530 + k * 22)
            ctx.set_line_width(3)
            ctx.set_source_rgba(1, 1, 1, 0.5)
            ctx.stroke()
    # the path
    if index == 0:
        curve = [(360 - 40 * math.sin(math.pi * t / float(SEG0_H)) ** 2, h - t) for t in range(0, SEG0_H + 1, 10)]
    else:
        curve = [(x, h - y) for (x, y) in map_path_curve(map_path_points(), 48)]
    for (w, col, a) in ((64, (120, 80, 40), 0.35), (52, (255, 240, 210), 1.0), (40, (255, 222, 170), 1.0)):
        ctx.move_to(*curve[0])
        for q in curve[1:]:
            ctx.line_to(*q)
        ctx.set_line_width(w)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(*rgb(col, a))
        ctx.stroke()
    # candy dots along the path, whole ones only (none cut by the edge where segments join)
    for i in range(0, len(curve), 12 if index else 6):
        x, y = curve[i]
        if y < 8 or y > h - 8:
            continue
        ctx.arc(x, y, 4, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(PALETTE[(i // (12 if index else 6)) % 6 + 1][1], 0.8))
        ctx.fill()
    # decorations, kept away from the path and the buttons, from the start sign, and from what
    # lies under the coin bar and the settings button when the map opens at its start (seg0 and
    # the lower 580 units of seg1 on screen): a lollipop there would show its stick below them
    keep_out = []
    if index == 0:
        keep_out.append((400, h - 345, 680, h - 150))  # the start sign and its post
    elif index == 1:
        keep_out += [(0, 660, 340, 840), (540, 660, SEG_W, 840)]
    deco = []
    for _ in range(60):
        x, y = rnd.uniform(40, SEG_W - 40), rnd.uniform(90, h - 90)
        near = min(math.hypot(x - cx, y - cy) for (cx, cy) in curve)
        # a decoration's box: a lollipop's head (radius 30 at the largest) and its stick below
        box = (x - 32, y - 32, x + 32, y + 72)
        clear = all(box[2] < k[0] or box[0] > k[2] or box[3] < k[1] or box[1] > k[3] for k in keep_out)
        if near > 90 and clear and all(math.hypot(x - a, y - b) > 90 for (a, b) in deco):
            deco.append((x, y))
        if len(deco) >= 9:
            break
    kind = SEG_THEMES.get(index, (None, "start"))[1]
    for i, (x, y) in enumerate(deco):
        s = rnd.uniform(0.8, 1.15)
        if kind in ("meadow", "start"):
            # lollipop trees
            lollipop(ctx, p, x, y, s, (i % 6) + 1)
        elif kind == "candy":
            # candy canes
            ctx.move_to(x, y + 50 * s)
            ctx.line_to(x, y)
            ctx.arc(x + 14 * s, y, 14 * s, math.pi, 2 * math.pi)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_width(12 * s)
            ctx.set_source_rgba(*rgb((120, 40, 60), 0.5))
            ctx.stroke_preserve()
            ctx.set_line_width(9 * s)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.stroke_preserve()
            ctx.set_dash([6 * s, 6 * s])
            ctx.set_source_rgba(*rgb((230, 40, 60)))
            ctx.stroke()
            ctx.set_dash([])
        elif kind == "lake":
            # round bushes
            glossy(p, (lambda x, y, s: lambda c: circle_path(c, x, y, 24 * s))(x, y, s), (170, 240, 150), (70, 170, 80),
                   (30, 100, 40), 24 * s, x, y, rim=2)
        else:
            # snowy pine trees
            tri = (lambda x, y, s: lambda c: (c.move_to(x, y - 40 * s), c.line_to(x + 28 * s, y + 22 * s),
                                              c.line_to(x - 28 * s, y + 22 * s), c.close_path()))(x, y, s)
            glossy(p, tri, (150, 220, 170), (50, 150, 100), (20, 80, 50), 28 * s, x, y, rim=2, specular=False)
            ctx.move_to(x, y - 40 * s)
            ctx.line_to(x + 12 * s, y - 14 * s)
            ctx.line_to(x - 12 * s, y - 14 * s)
            ctx.close_path()
            ctx.set_source_rgba(1, 1, 1, 0.95)
            ctx.fill()
    if index == 0:
        # the start sign
        glossy(p, lambda c: rounded_rect(c, 430, h - 330, 220, 90, 24), (255, 230, 180), (220, 150, 80), (120, 70, 20), 45,
               540, h - 285, rim=2.5)
        draw_text(ctx, "Start!", 540, h - 285, 44, fill=(255, 255, 255), outline=(120, 60, 20), width=3)
        ctx.rectangle(534, h - 240, 12, 80)
        ctx.set_source_rgba(*rgb((120, 70, 20)))
        ctx.fill()
    return p


def level_button(state):
    p = Pic(110, 118)
    ctx = p.ctx
    if state == "lock":
        col = ((220, 220, 230), (150, 150, 168), (80, 80, 96))
    else:
        col = ((255, 190, 220), (236, 80, 140), (130, 20, 70))
        if state == "pressed":
            col = (mix(col[0], col[2], 0.25), mix(col[1], col[2], 0.25), col[2])
    cy = 52 + (5 if state == "pressed" else 0)
    soft_shadow(p, lambda c: circle_path(c, 55, 60, 46), radius=4, alpha=0.5)
    circle_path(ctx, 55, 60, 46)
    ctx.set_source_rgba(*rgb(mix(col[2], (0, 0, 0), 0.2)))
    ctx.fill()
    glossy(p, lambda c: circle_path(c, 55, cy, 46), *col, 46, 55, cy, shadow=False, rim=3)
    circle_path(ctx, 55, cy, 36)
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.stroke()
    if state == "lock":
        # a small padlock on the rim, below the level's number (digits_lock.png, over the middle)
        lx, ly = 55, cy + 30
        circle_path(ctx, lx, ly + 2, 15)
        ctx.set_source_rgba(*rgb(mix(col[2], (0, 0, 0), 0.1)))
        ctx.fill()
        ctx.arc(lx, ly - 1, 5.5, math.pi, 0)
        ctx.set_line_width(3)
        ctx.set_source_rgba(*rgb(col[0]))
        ctx.stroke()
        rounded_rect(ctx, lx - 8, ly - 1, 16, 12, 3)
        ctx.fill()
    return p


def map_stars(n):
    p = Pic(104, 40)
    for i in range(3):
        s = star_pic(36 if i == 1 else 32, i < n)
        p.paste(s, 4 + i * 32 - (2 if i == 1 else 0), 4 - (4 if i == 1 else 0) + (0 if i == 1 else 4))
    return p


def digits(w=26, h=36):
    p = Pic(w * 10, h)
    ctx = p.ctx
    for d in range(10):
        draw_text(ctx, str(d), w * d + w / 2.0, h / 2.0, 30, fill=(255, 255, 255), outline=(110, 20, 60), width=3,
                  shadow=False)
    return p


def digits_lock(w=26, h=36):
    """The digits of a locked level's number: grey, in the locked button's colours."""
    p = Pic(w * 10, h)
    ctx = p.ctx
    for d in range(10):
        draw_text(ctx, str(d), w * d + w / 2.0, h / 2.0, 30, fill=(236, 236, 242), outline=(80, 80, 96), width=3,
                  shadow=False)
    return p


def cloud(w, h, text, lock):
    p = Pic(w, h)
    ctx = p.ctx
    blobs = [(0.18, 0.62, 0.2), (0.35, 0.45, 0.27), (0.55, 0.4, 0.3), (0.75, 0.5, 0.25), (0.88, 0.65, 0.17),
             (0.5, 0.68, 0.28), (0.3, 0.7, 0.2), (0.7, 0.72, 0.2)]

    def path(c):
        for (fx, fy, fr) in blobs:
            c.new_sub_path()
            c.arc(fx * w, fy * h, fr * h * 1.2, 0, 2 * math.pi)
    soft_shadow(p, path, dy=8, radius=10, alpha=0.3)
    path(ctx)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.82, 0.86, 0.96)
    ctx.set_source(g)
    ctx.fill()
    if lock:
        cx, cy = w / 2, h * 0.47
        ctx.arc(cx, cy - 14, 22, math.pi, 0)
        ctx.set_line_width(10)
        ctx.set_source_rgba(*rgb((110, 100, 140)))
        ctx.stroke()
        glossy(p, lambda c: rounded_rect(c, cx - 34, cy - 14, 68, 54, 10), (255, 230, 150), (230, 170, 40), (130, 80, 10),
               34, cx, cy + 12, rim=2.5)
        ctx.arc(cx, cy + 8, 6, 0, 2 * math.pi)
        ctx.rectangle(cx - 3, cy + 8, 6, 16)
        ctx.set_source_rgba(0.35, 0.2, 0, 1)
        ctx.fill()
    if text:
        draw_text(ctx, text, w / 2, h * 0.78 if lock else h * 0.55, 40, fill=(255, 255, 255), outline=(100, 80, 150),
                  width=3)
    return p


def map_pin():
    p = Pic(90, 110)
    ctx = p.ctx
    path = lambda c: (c.move_to(45, 104), c.curve_to(30, 80, 8, 64, 8, 42), c.arc(45, 42, 37, math.pi, 2 * math.pi),
                      c.curve_to(82, 64, 60, 80, 45, 104), c.close_path())
    glossy(p, path, (255, 250, 180), (255, 190, 30), (170, 90, 0), 40, 45, 50, rim=3)
    glossy(p, lambda c: circle_path(c, 45, 42, 22), (255, 255, 255), (250, 240, 230), (180, 150, 120), 22, 45, 42,
           shadow=False, rim=2, specular=False)
    sub = Pic(40, 40)
    draw_piece_shape(sub, 1, 20, 20, 13)
    p.paste(sub, 25, 22)
    return p


def balloon(col):
    p = Pic(70, 120)
    ctx = p.ctx
    light, base, dark = PALETTE[col]
    ctx.move_to(35, 72)
    ctx.curve_to(28, 90, 42, 100, 35, 118)
    ctx.set_line_width(2)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.stroke()
    body = lambda c: (c.save(), c.translate(35, 38), c.scale(28, 34), c.arc(0, 0, 1, 0, 2 * math.pi), c.restore())
    glossy(p, body, light, base, dark, 30, 35, 38, rim=2)
    ctx.move_to(30, 74)
    ctx.line_to(40, 74)
    ctx.line_to(35, 68)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    return p


def small_cloud():
    return cloud(180, 90, None, False)


# ---------------------------------------------------------------------------------------------
# HUD

def hud_panel(w, h, colour=(90, 40, 120)):
    p = Pic(w, h)
    path = lambda c: rounded_rect(c, 6, 6, w - 12, h - 14, min(34, h / 2 - 10))
    soft_shadow(p, path, dy=4, radius=5, alpha=0.45)
    ctx = p.ctx
    path(ctx)
    ctx.set_source_rgba(*rgb(PANEL[2]))
    ctx.fill()
    rounded_rect(ctx, 12, 12, w - 24, h - 26, min(28, h / 2 - 16))
    g = cairo.LinearGradient(0, 12, 0, h - 14)
    g.add_color_stop_rgb(0, *rgb(PANEL[0])[:3])
    g.add_color_stop_rgb(1, *rgb(PANEL[1])[:3])
    ctx.set_source(g)
    ctx.fill()
    return p


def moves_bubble():
    p = Pic(150, 150)
    glossy(p, lambda c: circle_path(c, 75, 72, 64), (170, 140, 255), (110, 70, 220), (50, 20, 120), 64, 75, 72, rim=4)
    ctx = p.ctx
    circle_path(ctx, 75, 72, 52)
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.stroke()
    return p


def star_bar_bg(w=200, h=30):
    p = Pic(w, h)
    ctx = p.ctx
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
    ctx.set_source_rgba(*rgb((90, 50, 30)))
    ctx.fill()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, h / 2 - 4)
    ctx.set_source_rgba(*rgb((60, 30, 20)))
    ctx.fill()
    return p


def star_bar_fill(w=192, h=22):
    p = Pic(w, h)
    ctx = p.ctx
    rounded_rect(ctx, 0, 0, w, h, h / 2)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 1, 0.95, 0.6)
    g.add_color_stop_rgb(0.5, 1.0, 0.72, 0.1)
    g.add_color_stop_rgb(1, 0.85, 0.45, 0.0)
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, 6, 3, w - 12, h * 0.3, h * 0.15)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    return p


def badge(d=46, colour=(236, 60, 80)):
    p = Pic(d, d)
    glossy(p, lambda c: circle_path(c, d / 2, d / 2, d / 2 - 4), mix(colour, (255, 255, 255), 0.4), colour,
           mix(colour, (0, 0, 0), 0.5), d / 2 - 4, d / 2, d / 2, rim=2.5)
    ctx = p.ctx
    circle_path(ctx, d / 2, d / 2, d / 2 - 4)
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    return p


def tick_mark(d=50):
    p = Pic(d, d)
    glossy(p, lambda c: circle_path(c, d / 2, d / 2, d / 2 - 4), (170, 250, 120), (60, 190, 40), (20, 100, 10), d / 2 - 4,
           d / 2, d / 2, rim=2.5)
    ctx = p.ctx
    ctx.move_to(d * 0.28, d * 0.52)
    ctx.line_to(d * 0.44, d * 0.68)
    ctx.line_to(d * 0.74, d * 0.34)
    icon_stroke(ctx, (20, 100, 10), d * 0.09)
    return p


def booster_slot(state):
    pal = BUTTONS["blue"]
    return disc_button(124, pal, state)


def off_mark(d=96):
    p = Pic(d, d + 8)
    ctx = p.ctx
    ctx.move_to(d * 0.22, d * 0.22)
    ctx.line_to(d * 0.78, d * 0.78)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(13)
    ctx.set_source_rgba(*rgb((120, 0, 0)))
    ctx.stroke_preserve()
    ctx.set_line_width(8)
    ctx.set_source_rgba(*rgb((240, 50, 50)))
    ctx.stroke()
    return p


def offer_bar(w=540, h=140):
    return inset_box(w, h, (150, 84, 38), 0.2)


def rate_face():
    p = Pic(260, 200)
    for i in range(5):
        s = star_pic(60 if i == 2 else 50, True)
        p.paste(s, 10 + i * 48 - (5 if i == 2 else 0), 120 - abs(i - 2) * 14 - (60 if i == 2 else 50) / 2)
    glossy(p, lambda c: circle_path(c, 130, 60, 44), (255, 160, 170), (236, 60, 90), (130, 10, 40), 44, 130, 60, rim=3)
    sub = Pic(100, 100)
    draw_piece_shape(sub, 1, 50, 50, 28)
    p.paste(sub, 80, 10)
    return p


def rays(d=420, colour=(255, 240, 170)):
    p = Pic(d, d)
    ctx = p.ctx
    c = d / 2
    for i in range(12):
        a0 = i * math.pi / 6
        ctx.move_to(c, c)
        ctx.arc(c, c, c, a0, a0 + math.pi / 12)
        ctx.close_path()
    g = cairo.RadialGradient(c, c, 10, c, c, c)
    g.add_color_stop_rgba(0, *rgb(colour, 0.7))
    g.add_color_stop_rgba(1, *rgb(colour, 0.0))
    ctx.set_source(g)
    ctx.fill()
    return p


def shuffle_icon():
    p = Pic(160, 120)
    ctx = p.ctx
    for (sy, ey, col) in ((30, 90, 4), (90, 30, 1)):
        ctx.move_to(20, sy)
        ctx.curve_to(70, sy, 90, ey, 130, ey)
        icon_stroke(ctx, PALETTE[col][2], 10)
        ctx.move_to(150, ey)
        ctx.line_to(126, ey - 16)
        ctx.line_to(126, ey + 16)
        ctx.close_path()
        icon_fill(ctx, PALETTE[col][2])
    return p


# ---------------------------------------------------------------------------------------------

def pictures():
    out = {}
    c = "resources/common/"
    out[c + "bg_logo.png"] = logo_background()
    out[c + "bg_game.png"] = game_background()
    out[c + "logo_title.png"] = logo_title()
    for (name, w, h) in (("panel_l", 640, 880), ("panel_m", 640, 700), ("panel_s", 620, 480)):
        out[c + name + ".png"] = panel(w, h)
    out[c + "box_wide.png"] = inset_box(520, 150)
    out[c + "box_small.png"] = inset_box(250, 80)
    out[c + "ribbon.png"] = ribbon()
    out[c + "ribbon_green.png"] = ribbon(colour=(80, 180, 60))
    for col in ("green", "orange", "pink"):
        out[c + "btn_%s.png" % col] = pill_button(280, 104, BUTTONS[col])
        out[c + "btn_%s_p.png" % col] = pill_button(280, 104, BUTTONS[col], "pressed")
    out[c + "btn_grey.png"] = pill_button(280, 104, BUTTONS["green"], "disabled")
    icons = {"close": (icon_close, "red"), "home": (icon_home, "orange"), "replay": (icon_replay, "blue"),
             "pause": (icon_pause, "blue"), "settings": (icon_gear, "blue")}
    for name, (fn, col) in icons.items():
        out[c + "btn_%s.png" % name] = disc_button(96, BUTTONS[col], "normal", fn)
        out[c + "btn_%s_p.png" % name] = disc_button(96, BUTTONS[col], "pressed", fn)
    out[c + "icon_video.png"] = disc_button(96, BUTTONS["pink"], "normal", icon_video)
    out[c + "btn_plus.png"] = disc_button(56, BUTTONS["green"], "normal", icon_plus)
    out[c + "btn_plus_p.png"] = disc_button(56, BUTTONS["green"], "pressed", icon_plus)
    out[c + "markstar_0.png"] = star_pic(46, False)
    out[c + "markstar_1.png"] = star_pic(46, True)
    out[c + "star_big_0.png"] = star_pic(150, False)
    out[c + "star_big_1.png"] = star_pic(150, True)
    out[c + "star_slot.png"] = star_slot(150)
    out[c + "music.png"] = disc_button(96, BUTTONS["green"], "normal", icon_note)
    out[c + "music1.png"] = disc_button(96, BUTTONS["green"], "disabled", icon_note)
    out[c + "sound.png"] = disc_button(96, BUTTONS["green"], "normal", icon_speaker)
    out[c + "sound1.png"] = disc_button(96, BUTTONS["green"], "disabled", icon_speaker)
    out[c + "off_mark.png"] = off_mark()
    out[c + "coin.png"] = coin_pic(48)
    out[c + "coin_big.png"] = coin_pic(90)
    out[c + "coin_pile_s.png"] = coin_pile(140, 100, 3)
    out[c + "coin_pile_l.png"] = coin_pile(140, 100, 7)
    out[c + "tick.png"] = tick_mark()
    out[c + "rays.png"] = rays()
    out[c + "offer_bar.png"] = offer_bar()
    out[c + "rate_face.png"] = rate_face()
    out[c + "shuffle.png"] = shuffle_icon()
    g = "resources/game/"
    out[g + "panel_moves.png"] = moves_bubble()
    out[g + "panel_goals.png"] = hud_panel(320, 130)
    out[g + "panel_score.png"] = hud_panel(156, 130)
    out[g + "panel_boosters.png"] = hud_panel(520, 170)
    out[g + "starbar_bg.png"] = star_bar_bg(128, 24)
    out[g + "starbar_fill.png"] = star_bar_fill(120, 16)
    out[g + "booster_btn.png"] = booster_slot("normal")
    out[g + "booster_btn_p.png"] = booster_slot("pressed")
    out[g + "badge.png"] = badge()
    out[g + "mask_top.png"] = panel(720, 196)
    out[g + "mask_bottom.png"] = hud_panel(720, 104)
    b = "resources/booster/"
    for t in (1, 2, 3):
        out[b + "buyburstp_%d.png" % t] = booster_pic(t)
    m = "resources/levelMap/"
    for i in range(5):
        out[m + "seg%d.png" % i] = map_segment(i)
    out[m + "level_btn.png"] = level_button("normal")
    out[m + "level_btn_p.png"] = level_button("pressed")
    out[m + "level_btn_lock.png"] = level_button("lock")
    for n in (1, 2, 3):
        out[m + "star%d.png" % n] = map_stars(n)
    out[m + "digits.png"] = digits()
    out[m + "digits_lock.png"] = digits_lock()
    out[m + "cloud_lock.png"] = cloud(620, 300, "Locked", True)
    out[m + "cloud_comingsoon.png"] = cloud(620, 300, "Coming soon", False)
    out[m + "coin_bar.png"] = hud_panel(240, 80)
    out[m + "pin.png"] = map_pin()
    out[m + "balloon1.png"] = balloon(1)
    out[m + "cloud_small.png"] = small_cloud()
    return out


# Frames of the level-map sprite sheet (names are the paths the game asks the frame cache for).
SHEET_FRAMES = ["resources/levelMap/star1.png", "resources/levelMap/star2.png", "resources/levelMap/star3.png",
                "resources/levelMap/level_btn.png", "resources/levelMap/level_btn_p.png",
                "resources/levelMap/level_btn_lock.png", "resources/levelMap/pin.png",
                "resources/levelMap/digits.png", "resources/levelMap/cloud_lock.png",
                "resources/levelMap/cloud_comingsoon.png"]


# Frames the game takes only from the sheet (the other frames are also used as files by layouts).
SHEET_ONLY = {"resources/levelMap/star1.png", "resources/levelMap/star2.png"}


def pack_sheet(pics):
    """Shelf-packs the frames into one picture, tallest first; 2-pixel gaps."""
    items = [(name, pics[name]) for name in SHEET_FRAMES]
    order = sorted(items, key=lambda it: (-it[1].h, it[0]))
    width = 1024
    x = y = 0
    shelf = 0
    rects = {}
    for name, pic in order:
        if x + pic.w > width:
            x = 0
            y += shelf + 2
            shelf = 0
        rects[name] = [x, y, pic.w, pic.h]
        x += pic.w + 2
        shelf = max(shelf, pic.h)
    height = y + shelf
    sheet = Pic(width, height)
    for name, pic in items:
        r = rects[name]
        sheet.ctx.save()
        sheet.ctx.set_operator(cairo.OPERATOR_SOURCE)
        sheet.ctx.set_source_surface(pic.surface, r[0], r[1])
        sheet.ctx.rectangle(r[0], r[1], r[2], r[3])
        sheet.ctx.fill()
        sheet.ctx.restore()
    sheet.save("resouces/LevelMap.png")
    write_json("resouces/LevelMap.plist", {
        "format": "pebbleton-sheet", "version": 1, "picture": "resouces/LevelMap.png",
        "frames": {name: {"rect": rects[name]} for name in SHEET_FRAMES}})


def main():
    pics = pictures()
    for name, pic in pics.items():
        if name not in SHEET_ONLY:
            pic.save(name)
    pack_sheet(pics)
    print("gen_resources: %d pictures and the level-map sheet (%d frames)" % (len(pics), len(SHEET_FRAMES)))


if __name__ == "__main__":
    main()
