"""Shared drawing helpers for Pebbleton's content generators.

Everything is drawn with cairo (python3-cairo) in pixel units, y down, and written as PNG with
cairo's own writer (no timestamps, so a second run gives the same bytes). Soft shadows and glows
are made by blurring an offscreen surface with numpy (a few passes of a box blur).

The look: glossy, rounded shapes with a light top-left, a dark rim, a soft drop shadow and a
white highlight band; one warm palette for panels and buttons.
"""
import math
import os

import cairo
import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
FONT_FAMILY = "Comfortaa"  # the game font assets/fonts/LEMON-REGULAR.TTF is Comfortaa Bold

# The six piece colours: (light, base, dark). Index 1..6 is the colour of codes 1101..1106.
PALETTE = {
    1: ((255, 150, 150), (232, 42, 58), (128, 8, 28)),      # red     - heart
    2: ((255, 246, 170), (255, 198, 26), (196, 110, 0)),    # yellow  - star
    3: ((180, 246, 130), (62, 188, 58), (18, 104, 30)),     # green   - leaf
    4: ((160, 214, 255), (38, 128, 238), (14, 54, 150)),    # blue    - diamond
    5: ((226, 176, 255), (158, 70, 220), (80, 24, 130)),    # purple  - hexagon
    6: ((255, 206, 130), (255, 128, 18), (176, 62, 0)),     # orange  - rounded square
}
COLOUR_NAMES = {1: "red", 2: "yellow", 3: "green", 4: "blue", 5: "purple", 6: "orange"}
SHAPE_NAMES = {1: "heart", 2: "star", 3: "leaf", 4: "diamond", 5: "hexagon", 6: "square"}

# Dialog and button palette, shared by resources and layouts.
PANEL = ((255, 243, 214), (252, 214, 150), (150, 84, 38))   # cream panel, caramel rim
BUTTONS = {
    "green": ((170, 240, 110), (70, 180, 40), (30, 100, 20)),
    "orange": ((255, 210, 120), (250, 140, 30), (160, 70, 10)),
    "blue": ((150, 210, 255), (50, 140, 230), (20, 70, 150)),
    "pink": ((255, 170, 200), (236, 80, 130), (140, 30, 70)),
    "grey": ((220, 220, 220), (160, 160, 160), (90, 90, 90)),
    "red": ((255, 150, 140), (226, 60, 50), (130, 20, 20)),
}


def rgb(c, a=1.0):
    """cairo colour from 0-255 components."""
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(3))


class Pic:
    """A transparent ARGB picture with its cairo context."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_antialias(cairo.ANTIALIAS_BEST)

    def save(self, path):
        path = os.path.join(ASSETS, path) if not os.path.isabs(path) else path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.surface.flush()
        self.surface.write_to_png(path)
        return path

    def paste(self, other, x, y, alpha=1.0):
        self.ctx.save()
        self.ctx.set_source_surface(other.surface, x, y)
        self.ctx.paint_with_alpha(alpha)
        self.ctx.restore()


def blur_surface(surface, radius):
    """Blurs a premultiplied ARGB surface in place (three box-blur passes ~ a gaussian)."""
    if radius <= 0:
        return
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    buf = surface.get_data()
    arr = np.ndarray(shape=(h, stride // 4, 4), dtype=np.uint8, buffer=buf)
    data = arr[:, :w, :].astype(np.float64)
    r = max(1, int(round(radius / 1.7)))
    for _ in range(3):
        for axis in (0, 1):
            pad = [(0, 0)] * 3
            pad[axis] = (r + 1, r)
            p = np.pad(data, pad, mode="constant")
            c = np.cumsum(p, axis=axis)
            n = data.shape[axis]
            if axis == 0:
                data = (c[2 * r + 1:2 * r + 1 + n] - c[0:n]) / (2 * r + 1)
            else:
                data = (c[:, 2 * r + 1:2 * r + 1 + n] - c[:, 0:n]) / (2 * r + 1)
    arr[:, :w, :] = np.clip(np.round(data), 0, 255).astype(np.uint8)
    surface.mark_dirty()


def soft_shadow(pic, path_fn, dx=0.0, dy=3.0, radius=3.0, alpha=0.45, colour=(0, 0, 0)):
    """Draws a blurred copy of a path under whatever is drawn next."""
    tmp = Pic(pic.w, pic.h)
    tmp.ctx.translate(dx, dy)
    path_fn(tmp.ctx)
    tmp.ctx.set_source_rgba(*rgb(colour, alpha))
    tmp.ctx.fill()
    blur_surface(tmp.surface, radius)
    pic.paste(tmp, 0, 0)


def glow(pic, path_fn, colour, radius=6.0, alpha=0.9, stroke=0.0):
    """A coloured blurred halo of a path (filled, or stroked when stroke > 0)."""
    tmp = Pic(pic.w, pic.h)
    path_fn(tmp.ctx)
    tmp.ctx.set_source_rgba(*rgb(colour, alpha))
    if stroke > 0:
        tmp.ctx.set_line_width(stroke)
        tmp.ctx.stroke()
    else:
        tmp.ctx.fill()
    blur_surface(tmp.surface, radius)
    pic.paste(tmp, 0, 0)


# ---------------------------------------------------------------------------------------------
# Paths. Each takes a context and draws a closed path centred at (cx, cy) with half-size r.

def rounded_polygon(ctx, pts, radius):
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        d = min(radius, l1 / 2.0, l2 / 2.0)
        a = (p1[0] + v1[0] / l1 * d, p1[1] + v1[1] / l1 * d)
        b = (p1[0] + v2[0] / l2 * d, p1[1] + v2[1] / l2 * d)
        if i == 0:
            ctx.move_to(*a)
        else:
            ctx.line_to(*a)
        ctx.curve_to(p1[0] + (a[0] - p1[0]) * 0.2, p1[1] + (a[1] - p1[1]) * 0.2,
                     p1[0] + (b[0] - p1[0]) * 0.2, p1[1] + (b[1] - p1[1]) * 0.2, b[0], b[1])
    ctx.close_path()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def heart_path(ctx, cx, cy, r):
    ctx.move_to(cx, cy + r * 0.92)
    ctx.curve_to(cx - r * 0.55, cy + r * 0.5, cx - r * 1.12, cy + r * 0.12, cx - r * 1.0, cy - r * 0.38)
    ctx.curve_to(cx - r * 0.9, cy - r * 0.95, cx - r * 0.2, cy - r * 1.05, cx, cy - r * 0.5)
    ctx.curve_to(cx + r * 0.2, cy - r * 1.05, cx + r * 0.9, cy - r * 0.95, cx + r * 1.0, cy - r * 0.38)
    ctx.curve_to(cx + r * 1.12, cy + r * 0.12, cx + r * 0.55, cy + r * 0.5, cx, cy + r * 0.92)
    ctx.close_path()


def star_path(ctx, cx, cy, r, points=5, inner=0.5, round_=0.16):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r * 1.08 if i % 2 == 0 else r * 1.08 * inner
        pts.append((cx + rr * math.cos(a), cy + 0.06 * r + rr * math.sin(a)))
    rounded_polygon(ctx, pts, r * round_)


def leaf_path(ctx, cx, cy, r):
    # A pointed leaf tilted 45 degrees: base bottom-left, tip top-right.
    c, s = math.cos(-math.pi / 4), math.sin(-math.pi / 4)

    def t(x, y):
        return (cx + x * c - y * s, cy + x * s + y * c)

    L = r * 1.22
    W = r * 0.78
    ctx.move_to(*t(-L, 0))
    ctx.curve_to(*t(-L * 0.5, -W * 1.35), *t(L * 0.45, -W * 1.2), *t(L, 0))
    ctx.curve_to(*t(L * 0.45, W * 1.2), *t(-L * 0.5, W * 1.35), *t(-L, 0))
    ctx.close_path()


def leaf_vein(ctx, cx, cy, r):
    c, s = math.cos(-math.pi / 4), math.sin(-math.pi / 4)

    def t(x, y):
        return (cx + x * c - y * s, cy + x * s + y * c)

    L = r * 1.22
    ctx.move_to(*t(-L * 0.8, 0))
    ctx.curve_to(*t(-L * 0.2, -r * 0.08), *t(L * 0.3, -r * 0.04), *t(L * 0.78, 0))
    for k in (-0.45, -0.05, 0.35):
        ctx.move_to(*t(L * k, -r * 0.04))
        ctx.line_to(*t(L * k + r * 0.32, -r * 0.42))
        ctx.move_to(*t(L * k, r * 0.02))
        ctx.line_to(*t(L * k + r * 0.32, r * 0.40))


def diamond_path(ctx, cx, cy, r):
    pts = [(cx, cy - r * 1.12), (cx + r * 0.86, cy - r * 0.1), (cx, cy + r * 1.12), (cx - r * 0.86, cy - r * 0.1)]
    rounded_polygon(ctx, pts, r * 0.2)


def hexagon_path(ctx, cx, cy, r):
    pts = [(cx + r * 1.02 * math.cos(math.pi / 6 + k * math.pi / 3),
            cy + r * 1.02 * math.sin(math.pi / 6 + k * math.pi / 3)) for k in range(6)]
    rounded_polygon(ctx, pts, r * 0.22)


def square_path(ctx, cx, cy, r):
    rounded_rect(ctx, cx - r * 0.86, cy - r * 0.86, r * 1.72, r * 1.72, r * 0.36)


def circle_path(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


SHAPES = {1: heart_path, 2: star_path, 3: leaf_path, 4: diamond_path, 5: hexagon_path, 6: square_path}


# ---------------------------------------------------------------------------------------------
# Glossy filling

def glossy(pic, path_fn, light, base, dark, r, cx, cy, shadow=True, rim=2.0, highlight=True,
           shadow_alpha=0.45, specular=True):
    """Fills a path with the house glossy look. path_fn(ctx) draws the path."""
    ctx = pic.ctx
    if shadow:
        soft_shadow(pic, path_fn, dy=max(2.0, r * 0.1), radius=max(2.0, r * 0.1), alpha=shadow_alpha)
    ctx.save()
    path_fn(ctx)
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.45, r * 0.05, cx - r * 0.1, cy - r * 0.1, r * 1.45)
    g.add_color_stop_rgba(0.0, *rgb(light))
    g.add_color_stop_rgba(0.5, *rgb(base))
    g.add_color_stop_rgba(1.0, *rgb(dark))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.clip()
    # darker lower half
    lg = cairo.LinearGradient(0, cy - r * 0.1, 0, cy + r * 1.1)
    lg.add_color_stop_rgba(0, *rgb(dark, 0.0))
    lg.add_color_stop_rgba(1, *rgb(dark, 0.45))
    ctx.set_source(lg)
    ctx.paint()
    # light inner rim
    path_fn(ctx)
    ctx.set_line_width(max(1.0, r * 0.12))
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.stroke()
    if highlight:
        ctx.save()
        ctx.translate(cx - r * 0.12, cy - r * 0.5)
        ctx.rotate(-0.25)
        ctx.scale(r * 0.62, r * 0.3)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        hg = cairo.LinearGradient(0, cy - r * 0.85, 0, cy - r * 0.18)
        hg.add_color_stop_rgba(0, 1, 1, 1, 0.85)
        hg.add_color_stop_rgba(1, 1, 1, 1, 0.08)
        ctx.set_source(hg)
        ctx.fill()
    ctx.restore()
    if rim > 0:
        path_fn(ctx)
        ctx.set_line_width(rim)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(*rgb(dark, 0.95))
        ctx.stroke()
    if highlight and specular:
        ctx.arc(cx - r * 0.55, cy - r * 0.18, max(1.0, r * 0.09), 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()


def draw_piece_shape(pic, colour, cx, cy, r, shadow=True, rim=None):
    light, base, dark = PALETTE[colour]
    fn = SHAPES[colour]
    glossy(pic, lambda c: fn(c, cx, cy, r), light, base, dark, r, cx, cy, shadow=shadow,
           rim=max(1.2, r * 0.07) if rim is None else rim)
    if colour == 3:  # the leaf's vein keeps it readable as a leaf even without colour
        ctx = pic.ctx
        leaf_vein(ctx, cx, cy, r)
        ctx.set_line_width(max(1.0, r * 0.07))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgb(dark, 0.6))
        ctx.stroke()
    if colour == 4:  # facets of the gem
        ctx = pic.ctx
        ctx.move_to(cx - r * 0.86, cy - r * 0.1)
        ctx.line_to(cx - r * 0.3, cy - r * 0.1)
        ctx.line_to(cx, cy - r * 1.05)
        ctx.line_to(cx + r * 0.3, cy - r * 0.1)
        ctx.line_to(cx + r * 0.86, cy - r * 0.1)
        ctx.move_to(cx - r * 0.3, cy - r * 0.1)
        ctx.line_to(cx, cy + r * 1.05)
        ctx.line_to(cx + r * 0.3, cy - r * 0.1)
        ctx.set_line_width(max(0.8, r * 0.05))
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.stroke()


# ---------------------------------------------------------------------------------------------
# Text

def text_extents(ctx, text, size):
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def draw_text(ctx, text, cx, cy, size, fill=(255, 255, 255), outline=(60, 30, 10), width=3.0,
              align="center", shadow=True):
    """Text centred (or aligned) on (cx, cy) with an outline and a small drop shadow."""
    ctx.save()
    ext = text_extents(ctx, text, size)
    if align == "center":
        x = cx - ext.x_advance / 2.0
    elif align == "right":
        x = cx - ext.x_advance
    else:
        x = cx
    y = cy - (ext.y_bearing + ext.height / 2.0)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.move_to(x, y + max(1.5, size * 0.06))
        ctx.text_path(text)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.set_line_width(width * 2)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.move_to(x, y)
    ctx.text_path(text)
    if width > 0:
        ctx.set_source_rgba(*rgb(outline))
        ctx.set_line_width(width * 2)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb(fill))
    ctx.fill()
    ctx.restore()


def sparkle(ctx, x, y, r, alpha=1.0, colour=(255, 255, 255)):
    """A four-pointed twinkle."""
    ctx.save()
    ctx.move_to(x, y - r)
    ctx.curve_to(x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y)
    ctx.curve_to(x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r)
    ctx.curve_to(x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y)
    ctx.curve_to(x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(colour, alpha))
    ctx.fill()
    ctx.restore()


def write_json(path, obj):
    """Writes JSON with sorted keys off, fixed indentation, a final newline (stable bytes)."""
    import json
    full = os.path.join(ASSETS, path) if not os.path.isabs(path) else path
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(obj, indent=1, ensure_ascii=False))
        f.write("\n")
    return full
