#!/usr/bin/python3
"""Draws every board picture under assets/candy/: pieces, specials, blockers, layers, goals,
belts, the board frame and the helper pictures.

Size: every piece, blocker and layer picture is 76 x 76 pixels, one cell at coin scale 1 (the
game positions pieces by their centre and scales them by the board's coin scale, 0.915 to 1.2).
Pieces leave a margin for their shadow; layer tiles that lie under or over a piece (cake, snow,
white stone, belts, glass, grease) fill the cell. The frame pieces, the beam and the marks have
the sizes the board layout needs (see tools/README.md).

Colours are told apart by shape too: 1 red heart, 2 yellow star, 3 green leaf, 4 blue diamond,
5 purple hexagon, 6 orange rounded square (codes 1101-1106 and every family built on them).

Usage: tools/gen_pieces.py [--out DIR]   (default: assets/candy)
"""
import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import (PALETTE, SHAPES, Pic, blur_surface, circle_path, draw_piece_shape, glossy,  # noqa: E402
                    glow, mix, rgb, rounded_rect, soft_shadow, sparkle, star_path, draw_text)

S = 76
C = 38.0
R = 29.0


def fill_ellipse(ctx, centre, angle, radii, rgba):
    """Fills an ellipse turned by `angle` (radians) about `centre`: the glossy highlights."""
    ctx.save()
    ctx.translate(*centre)
    ctx.rotate(angle)
    ctx.scale(*radii)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgba)
    ctx.fill()


def piece_r(colour):
    return R + (2.5 if colour == 2 else 0.0)


# ---------------------------------------------------------------------------------------------
# Pieces

def plain(colour):
    p = Pic(S, S)
    draw_piece_shape(p, colour, C, C - 1, piece_r(colour))
    return p


def chain_link(ctx, x, y, angle, w=11.0, h=6.5, t=2.6):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    rounded_rect(ctx, -w / 2, -h / 2, w, h, h / 2)
    ctx.set_line_width(t + 1.6)
    ctx.set_source_rgba(0.18, 0.18, 0.22, 1)
    ctx.stroke_preserve()
    g = cairo.LinearGradient(0, -h / 2, 0, h / 2)
    g.add_color_stop_rgb(0, 0.95, 0.96, 1.0)
    g.add_color_stop_rgb(0.5, 0.62, 0.65, 0.72)
    g.add_color_stop_rgb(1, 0.40, 0.42, 0.5)
    ctx.set_source(g)
    ctx.set_line_width(t)
    ctx.stroke()
    ctx.restore()


def chains(pic):
    ctx = pic.ctx
    for sign in (1, -1):
        ang = sign * math.pi / 4
        for k in range(-3, 4):
            d = k * 9.0
            x = C + d * math.cos(ang)
            y = C + d * math.sin(ang)
            chain_link(ctx, x, y, ang + (math.pi / 2 if k % 2 else 0.0) * 0 + (0.0 if k % 2 == 0 else 0.0),
                       w=11.0 if k % 2 == 0 else 8.0, h=6.5 if k % 2 == 0 else 4.0)
    # padlock at the crossing
    soft_shadow(pic, lambda c: rounded_rect(c, C - 8, C - 3, 16, 13, 3), radius=2, alpha=0.5)
    ctx.arc(C, C - 3, 5, math.pi, 0)
    ctx.set_line_width(2.6)
    ctx.set_source_rgba(0.25, 0.25, 0.3, 1)
    ctx.stroke()
    glossy(pic, lambda c: rounded_rect(c, C - 8, C - 3, 16, 13, 3), (255, 236, 150), (230, 176, 40),
           (130, 80, 10), 8, C, C + 3, shadow=False, rim=1.2, specular=False)
    ctx.arc(C, C + 2, 1.8, 0, 2 * math.pi)
    ctx.rectangle(C - 0.8, C + 2, 1.6, 4)
    ctx.set_source_rgba(0.3, 0.15, 0, 1)
    ctx.fill()


def chained(colour):
    p = plain(colour)
    chains(p)
    return p


def stripe_piece(colour, vertical):
    p = Pic(S, S)
    r = piece_r(colour) - 1
    fn = SHAPES[colour]
    light, base, dark = PALETTE[colour]
    draw_piece_shape(p, colour, C, C - 1, r)
    ctx = p.ctx
    ctx.save()
    fn(ctx, C, C - 1, r)
    ctx.clip()
    for k in (-1, 0, 1):
        off = k * r * 0.58
        if vertical:
            rounded_rect(ctx, C + off - 4.5, 0, 9, S, 4)
        else:
            rounded_rect(ctx, 0, C - 1 + off - 4.5, S, 9, 4)
        ctx.set_source_rgba(1, 1, 1, 0.82)
        ctx.fill()
    ctx.restore()
    fn(ctx, C, C - 1, r)
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*rgb(dark))
    ctx.stroke()
    # direction arrows outside the shape
    def arrow(x, y, ang):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(ang)
        ctx.move_to(5, 0)
        ctx.line_to(-3, -5.5)
        ctx.line_to(-3, 5.5)
        ctx.close_path()
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(2.2)
        ctx.set_source_rgba(*rgb(dark))
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.restore()
    if vertical:
        arrow(C, 4.5, -math.pi / 2)
        arrow(C, S - 5.5, math.pi / 2)
    else:
        arrow(4.5, C - 1, math.pi)
        arrow(S - 4.5, C - 1, 0)
    return p


def area_bomb(colour):
    p = Pic(S, S)
    light, base, dark = PALETTE[colour]
    ring = lambda c: circle_path(c, C, C, 31)
    glow(p, ring, light, radius=4, alpha=1.0, stroke=7)
    soft_shadow(p, ring, radius=3, alpha=0.35)
    ctx = p.ctx
    # the wrapper ring: golden, with a coloured inner band
    circle_path(ctx, C, C, 31)
    ctx.set_line_width(6.5)
    ctx.set_source_rgba(*rgb((120, 70, 10)))
    ctx.stroke()
    circle_path(ctx, C, C, 31)
    g = cairo.LinearGradient(0, 4, 0, 72)
    g.add_color_stop_rgb(0, 1.0, 0.97, 0.7)
    g.add_color_stop_rgb(0.5, 0.98, 0.78, 0.2)
    g.add_color_stop_rgb(1, 0.75, 0.45, 0.05)
    ctx.set_source(g)
    ctx.set_line_width(4.5)
    ctx.stroke()
    circle_path(ctx, C, C, 27.5)
    ctx.set_source_rgba(*rgb(mix(base, (255, 255, 255), 0.55), 0.55))
    ctx.fill()
    draw_piece_shape(p, colour, C, C - 0.5, 19 + (1.5 if colour == 2 else 0), shadow=True)
    for a in range(4):
        ang = math.pi / 4 + a * math.pi / 2
        sparkle(ctx, C + 31 * math.cos(ang), C + 31 * math.sin(ang), 5.0)
    return p


def wing(ctx, cx, cy, rx, ry, ang):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(ang)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def butterfly_pic(colour=None, rainbow=False):
    p = Pic(S, S)
    ctx = p.ctx
    if colour:
        light, base, dark = PALETTE[colour]
    else:
        light, base, dark = (255, 255, 255), (236, 230, 250), (120, 110, 160)
    def upper(sgn, k=1.0):
        ox, oy = C + sgn * 2, C - 4
        q = lambda x, y: (ox + (x - ox) * k, oy + (y - oy) * k)
        return lambda c: (c.move_to(*q(C + sgn * 2, C - 6)),
                          c.curve_to(*q(C + sgn * 9, C - 31), *q(C + sgn * 31, C - 32), *q(C + sgn * 33, C - 15)),
                          c.curve_to(*q(C + sgn * 35, C - 2), *q(C + sgn * 17, C + 2), *q(C + sgn * 2, C)),
                          c.close_path())

    def lower(sgn, k=1.0):
        ox, oy = C + sgn * 2, C + 2
        q = lambda x, y: (ox + (x - ox) * k, oy + (y - oy) * k)
        return lambda c: (c.move_to(*q(C + sgn * 2, C + 1)),
                          c.curve_to(*q(C + sgn * 25, C - 1), *q(C + sgn * 29, C + 20), *q(C + sgn * 19, C + 29)),
                          c.curve_to(*q(C + sgn * 10, C + 34), *q(C + sgn * 3, C + 21), *q(C + sgn * 2, C + 1)),
                          c.close_path())
    tint = [(255, 90, 90), (90, 170, 255), (255, 210, 60), (100, 220, 100)]
    i = 0
    for shape in (lower, upper):
        for sgn in (-1, 1):
            fn = shape(sgn)
            if rainbow:
                b2 = tint[i]
                l2, d2 = mix(b2, (255, 255, 255), 0.6), mix(b2, (0, 0, 0), 0.45)
            else:
                l2, b2, d2 = light, base, dark
            glossy(p, fn, l2, b2, d2, 22, C + sgn * 16, C - 8 if shape is upper else C + 14, rim=1.6, specular=False,
                   highlight=False)
            shape(sgn, 0.5)(ctx)
            ctx.set_source_rgba(*rgb(mix(l2, (255, 255, 255), 0.3), 0.75))
            ctx.fill()
            i += 1
    for sgn in (-1, 1):  # a glint on each upper wing
        fill_ellipse(ctx, (C + sgn * 20, C - 20), sgn * 0.5, (6, 2.6), (1, 1, 1, 0.8))
    # body
    soft_shadow(p, lambda c: rounded_rect(c, C - 3.5, C - 16, 7, 32, 3.5), radius=2, alpha=0.4)
    glossy(p, lambda c: rounded_rect(c, C - 3.5, C - 16, 7, 32, 3.5), (140, 100, 80), (80, 50, 40),
           (40, 20, 15), 6, C, C, shadow=False, rim=1.0, specular=False)
    for sgn in (-1, 1):
        ctx.move_to(C + sgn * 1.5, C - 15)
        ctx.curve_to(C + sgn * 4, C - 24, C + sgn * 8, C - 28, C + sgn * 11, C - 29)
        ctx.set_line_width(1.6)
        ctx.set_source_rgba(0.25, 0.15, 0.1, 1)
        ctx.stroke()
        ctx.arc(C + sgn * 11, C - 29, 2.2, 0, 2 * math.pi)
        ctx.fill()
    if colour:
        # the colour's shape on the body keeps it readable without colour
        draw_piece_shape(p, colour, C, C + 3, 9.0 + (1 if colour == 2 else 0), shadow=True, rim=1.2)
    return p


def colour_bomb():
    p = Pic(S, S)
    ctx = p.ctx
    r = 29.0
    soft_shadow(p, lambda c: circle_path(c, C, C, r), radius=3, alpha=0.5)
    glow(p, lambda c: circle_path(c, C, C, r + 1), (255, 255, 255), radius=4, alpha=0.6, stroke=3)
    order = [1, 6, 2, 3, 4, 5]
    for i, col in enumerate(order):
        a0 = -math.pi / 2 + i * math.pi / 3 - 0.02
        a1 = a0 + math.pi / 3 + 0.04
        ctx.move_to(C, C)
        ctx.arc(C, C, r, a0, a1)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(PALETTE[col][1]))
        ctx.fill()
    # swirl between the segments
    ctx.save()
    circle_path(ctx, C, C, r)
    ctx.clip()
    for i in range(6):
        a = -math.pi / 2 + i * math.pi / 3
        ctx.move_to(C, C)
        ctx.curve_to(C + 10 * math.cos(a + 0.8), C + 10 * math.sin(a + 0.8),
                     C + 22 * math.cos(a + 0.3), C + 22 * math.sin(a + 0.3),
                     C + r * math.cos(a), C + r * math.sin(a))
        ctx.set_line_width(2.2)
        ctx.set_source_rgba(1, 1, 1, 0.7)
        ctx.stroke()
    # sphere shading
    g = cairo.RadialGradient(C - 9, C - 10, 2, C, C, r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(0.45, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.8, 0, 0, 0, 0.15)
    g.add_color_stop_rgba(1, 0, 0, 0.1, 0.55)
    ctx.set_source(g)
    ctx.paint()
    fill_ellipse(ctx, (C - 6, C - 15), -0.35, (14, 6.5), (1, 1, 1, 0.7))
    ctx.restore()
    circle_path(ctx, C, C, r)
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(0.2, 0.1, 0.25, 1)
    ctx.stroke()
    for (x, y, s) in [(C + 16, C - 18, 4.5), (C - 19, C + 14, 3.5), (C + 20, C + 15, 3)]:
        sparkle(ctx, x, y, s)
    return p


def monkey_head(pic, cx, cy, r):
    ctx = pic.ctx
    fur = ((190, 130, 80), (130, 78, 40), (70, 38, 16))
    for sgn in (-1, 1):
        glossy(pic, (lambda s: lambda c: circle_path(c, cx + s * r * 0.95, cy - r * 0.05, r * 0.38))(sgn),
               *fur, r * 0.38, cx + sgn * r * 0.95, cy, rim=1.2, specular=False)
        circle_path(ctx, cx + sgn * r * 0.95, cy - r * 0.05, r * 0.2)
        ctx.set_source_rgba(*rgb((240, 190, 150)))
        ctx.fill()
    glossy(pic, lambda c: circle_path(c, cx, cy, r), *fur, r, cx, cy, rim=1.4)
    # face
    ctx.save()
    ctx.translate(cx, cy + r * 0.18)
    ctx.scale(r * 0.72, r * 0.62)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb((248, 205, 160)))
    ctx.fill()
    for sgn in (-1, 1):
        ctx.arc(cx + sgn * r * 0.3, cy - r * 0.05, r * 0.14, 0, 2 * math.pi)
        ctx.set_source_rgba(0.1, 0.05, 0.02, 1)
        ctx.fill()
        ctx.arc(cx + sgn * r * 0.3 - r * 0.04, cy - r * 0.1, r * 0.05, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    ctx.arc(cx, cy + r * 0.45, r * 0.28, 0.15 * math.pi, 0.85 * math.pi)
    ctx.set_line_width(max(1.0, r * 0.08))
    ctx.set_source_rgba(0.35, 0.15, 0.05, 1)
    ctx.stroke()


def monkey(colour):
    p = Pic(S, S)
    draw_piece_shape(p, colour, C, C + 6, 24 + (2 if colour == 2 else 0))
    monkey_head(p, C, 19, 13)
    ctx = p.ctx
    for sgn in (-1, 1):  # hands gripping the piece
        glossy(p, (lambda s: lambda c: circle_path(c, C + s * 23, C + 4, 5))(sgn), (190, 130, 80),
               (130, 78, 40), (70, 38, 16), 5, C + sgn * 23, C + 4, rim=1.0, specular=False)
    return p


# ---------------------------------------------------------------------------------------------
# Blockers in the piece layer

def cat_face(pic, cx, cy, r):
    ctx = pic.ctx
    fur = ((255, 214, 150), (246, 150, 50), (150, 70, 10))
    head = lambda c: (c.new_sub_path(), c.save(), c.translate(cx, cy), c.scale(r, r * 0.86),
                      c.arc(0, 0, 1, 0, 2 * math.pi), c.restore())
    for sgn in (-1, 1):
        ear = (lambda s: lambda c: (c.move_to(cx + s * r * 0.95, cy - r * 0.2),
                                    c.line_to(cx + s * r * 0.75, cy - r * 1.15),
                                    c.line_to(cx + s * r * 0.15, cy - r * 0.75), c.close_path()))(sgn)
        glossy(pic, ear, *fur, r * 0.5, cx + sgn * r * 0.6, cy - r * 0.7, rim=1.4, specular=False)
        ctx.move_to(cx + sgn * r * 0.8, cy - r * 0.4)
        ctx.line_to(cx + sgn * r * 0.72, cy - r * 0.95)
        ctx.line_to(cx + sgn * r * 0.35, cy - r * 0.7)
        ctx.close_path()
        ctx.set_source_rgba(*rgb((255, 170, 180)))
        ctx.fill()
    glossy(pic, head, *fur, r, cx, cy, rim=1.6)
    # tabby stripes
    for dx in (-0.3, 0, 0.3):
        ctx.move_to(cx + dx * r, cy - r * 0.85)
        ctx.line_to(cx + dx * r * 0.8, cy - r * 0.55)
        ctx.set_line_width(max(1.0, r * 0.09))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*rgb((180, 80, 10), 0.8))
        ctx.stroke()
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(cx + sgn * r * 0.38, cy - r * 0.05)
        ctx.scale(r * 0.16, r * 0.22)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(0.12, 0.1, 0.05, 1)
        ctx.fill()
        ctx.arc(cx + sgn * r * 0.38 - r * 0.05, cy - r * 0.12, r * 0.06, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        for dy in (-0.05, 0.08):
            ctx.move_to(cx + sgn * r * 0.3, cy + r * 0.3 + dy * r)
            ctx.line_to(cx + sgn * r * 1.05, cy + r * 0.22 + dy * r * 2.2)
            ctx.set_line_width(max(0.8, r * 0.04))
            ctx.set_source_rgba(0.3, 0.15, 0.05, 0.9)
            ctx.stroke()
    ctx.move_to(cx - r * 0.1, cy + r * 0.2)
    ctx.line_to(cx + r * 0.1, cy + r * 0.2)
    ctx.line_to(cx, cy + r * 0.32)
    ctx.close_path()
    ctx.set_source_rgba(*rgb((230, 90, 110)))
    ctx.fill()
    ctx.move_to(cx, cy + r * 0.32)
    ctx.curve_to(cx, cy + r * 0.48, cx - r * 0.22, cy + r * 0.5, cx - r * 0.26, cy + r * 0.38)
    ctx.move_to(cx, cy + r * 0.32)
    ctx.curve_to(cx, cy + r * 0.48, cx + r * 0.22, cy + r * 0.5, cx + r * 0.26, cy + r * 0.38)
    ctx.set_line_width(max(0.8, r * 0.06))
    ctx.set_source_rgba(0.3, 0.12, 0.05, 1)
    ctx.stroke()


def cat():
    p = Pic(S, S)
    cat_face(p, C, C + 5, 26)
    return p


def devil():
    p = Pic(S, S)
    ctx = p.ctx
    g = ((190, 255, 140), (80, 200, 60), (20, 100, 30))
    for sgn in (-1, 1):
        horn = (lambda s: lambda c: (c.move_to(C + s * 10, C - 14), c.curve_to(C + s * 16, C - 22, C + s * 22, C - 28,
                                                                          C + s * 24, C - 34),
                                     c.curve_to(C + s * 20, C - 22, C + s * 24, C - 16, C + s * 20, C - 8),
                                     c.close_path()))(sgn)
        glossy(p, horn, (255, 240, 220), (230, 200, 170), (120, 90, 60), 8, C + sgn * 18, C - 20, rim=1.2, specular=False)
    blob = lambda c: (c.move_to(C - 27, C + 24), c.curve_to(C - 33, C + 5, C - 26, C - 22, C, C - 22),
                      c.curve_to(C + 26, C - 22, C + 33, C + 5, C + 27, C + 24),
                      c.curve_to(C + 18, C + 30, C + 12, C + 22, C + 6, C + 27),
                      c.curve_to(C, C + 31, C - 6, C + 22, C - 12, C + 27),
                      c.curve_to(C - 18, C + 31, C - 24, C + 28, C - 27, C + 24), c.close_path())
    glossy(p, blob, *g, 28, C, C, rim=1.8)
    for sgn in (-1, 1):
        ctx.arc(C + sgn * 9, C - 3, 6.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.85, 1)
        ctx.fill()
        ctx.arc(C + sgn * 8, C - 2, 3.2, 0, 2 * math.pi)
        ctx.set_source_rgba(0.6, 0.0, 0.1, 1)
        ctx.fill()
        ctx.move_to(C + sgn * 3, C - 8)
        ctx.line_to(C + sgn * 15, C - 13)
        ctx.set_line_width(2.8)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(0.05, 0.3, 0.05, 1)
        ctx.stroke()
    ctx.move_to(C - 12, C + 8)
    ctx.curve_to(C - 6, C + 17, C + 6, C + 17, C + 12, C + 8)
    ctx.close_path()
    ctx.set_source_rgba(0.2, 0.02, 0.05, 1)
    ctx.fill()
    for x in (-7, 0, 7):
        ctx.move_to(C + x - 2.5, C + 9.5)
        ctx.line_to(C + x + 2.5, C + 9.5)
        ctx.line_to(C + x, C + 13.5)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    return p


def roaster(opened):
    p = Pic(S, S)
    ctx = p.ctx
    enamel = ((255, 140, 120), (200, 40, 40), (100, 10, 15))
    pot = lambda c: (c.move_to(C - 26, C - 2), c.line_to(C + 26, C - 2),
                     c.curve_to(C + 26, C + 22, C + 18, C + 28, C, C + 28),
                     c.curve_to(C - 18, C + 28, C - 26, C + 22, C - 26, C - 2), c.close_path())
    for sgn in (-1, 1):  # handles
        ctx.arc(C + sgn * 28, C + 7, 5, 0, 2 * math.pi)
        ctx.set_line_width(3.2)
        ctx.set_source_rgba(0.25, 0.2, 0.2, 1)
        ctx.stroke()
    glossy(p, pot, *enamel, 27, C, C + 12, rim=1.8)
    # white polka dots on the pot
    for (x, y) in [(C - 14, C + 12), (C, C + 17), (C + 14, C + 12), (C - 7, C + 4), (C + 7, C + 4)]:
        ctx.arc(x, y, 2.2, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
    steel = ((250, 250, 255), (170, 176, 190), (80, 84, 100))
    if opened:
        # roasted chestnuts peeking out, the lid tilted up, steam
        for (x, y) in [(C - 12, C - 4), (C + 1, C - 7), (C + 13, C - 4)]:
            glossy(p, (lambda x, y: lambda c: circle_path(c, x, y, 7))(x, y), (220, 150, 90), (140, 70, 30),
                   (70, 30, 10), 7, x, y, rim=1.0, specular=True)
        ctx.save()
        ctx.translate(C + 6, C - 18)
        ctx.rotate(-0.5)
        lid = lambda c: (c.move_to(-24, 4), c.curve_to(-22, -12, 22, -12, 24, 4), c.close_path())
        glossy(p, lid, *steel, 20, 0, -2, shadow=False, rim=1.6, specular=False)
        circle_path(ctx, 0, -9, 3.5)
        ctx.set_source_rgba(0.3, 0.3, 0.35, 1)
        ctx.fill()
        ctx.restore()
        for x in (-14, -4):
            ctx.move_to(C + x, C - 14)
            ctx.curve_to(C + x - 5, C - 20, C + x + 5, C - 24, C + x, C - 31)
            ctx.set_line_width(2.5)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.stroke()
    else:
        lid = lambda c: (c.move_to(C - 28, C + 1), c.curve_to(C - 26, C - 20, C + 26, C - 20, C + 28, C + 1),
                         c.close_path())
        glossy(p, lid, *steel, 26, C, C - 8, rim=1.8, specular=False)
        glossy(p, lambda c: circle_path(c, C, C - 17, 4.5), *steel, 4.5, C, C - 17, rim=1.2, specular=False)
        ctx.move_to(C - 16, C - 4)
        ctx.line_to(C + 16, C - 4)
        ctx.set_line_width(2)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.stroke()
    return p


def strawberry_fruit(pic, cx, cy, r):
    ctx = pic.ctx
    body = lambda c: (c.move_to(cx, cy + r), c.curve_to(cx - r * 0.7, cy + r * 0.6, cx - r * 1.05, cy - r * 0.1,
                                                       cx - r * 0.85, cy - r * 0.55),
                      c.curve_to(cx - r * 0.6, cy - r * 0.95, cx + r * 0.6, cy - r * 0.95, cx + r * 0.85, cy - r * 0.55),
                      c.curve_to(cx + r * 1.05, cy - r * 0.1, cx + r * 0.7, cy + r * 0.6, cx, cy + r), c.close_path())
    glossy(pic, body, (255, 140, 130), (230, 30, 50), (120, 0, 20), r, cx, cy, rim=1.5)
    for i in range(11):
        a = i * 2.4
        d = (i % 4 + 1) / 5.0
        x = cx + math.cos(a) * r * 0.62 * d
        y = cy + r * 0.05 + math.sin(a) * r * 0.6 * d
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(r * 0.05, r * 0.08)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(1, 0.92, 0.5, 0.95)
        ctx.fill()
    for k in range(5):
        a = -math.pi / 2 + (k - 2) * 0.55
        ctx.save()
        ctx.translate(cx, cy - r * 0.75)
        ctx.rotate(a + math.pi / 2)
        ctx.move_to(0, 0)
        ctx.curve_to(-r * 0.18, -r * 0.2, -r * 0.12, -r * 0.45, 0, -r * 0.5)
        ctx.curve_to(r * 0.12, -r * 0.45, r * 0.18, -r * 0.2, 0, 0)
        ctx.restore()
        ctx.set_source_rgba(*rgb((60, 170, 50)))
        ctx.fill_preserve()
        ctx.set_line_width(1)
        ctx.set_source_rgba(*rgb((20, 90, 20)))
        ctx.stroke()


def crate(pic, layers):
    """The wooden crate behind a strawberry; its slats show the strawberry's strength."""
    ctx = pic.ctx
    wood = ((250, 210, 150), (200, 140, 80), (110, 65, 25))
    glossy(pic, lambda c: rounded_rect(c, 5, 5, 66, 66, 10), *wood, 33, C, C, rim=1.8, specular=False)
    for k in range(layers):
        inset = 9 + k * 5
        rounded_rect(ctx, inset, inset, S - 2 * inset, S - 2 * inset, 8 - k)
        ctx.set_line_width(2.4)
        ctx.set_source_rgba(*rgb(wood[2], 0.75))
        ctx.stroke()
    for i in range(layers):
        x = C + (i - (layers - 1) / 2.0) * 9
        glossy(pic, (lambda x: lambda c: circle_path(c, x, 66, 3.2))(x), (255, 255, 255), (235, 235, 235),
               (120, 100, 80), 3.2, x, 66, shadow=False, rim=1.0, specular=False)


def strawberry(code):
    p = Pic(S, S)
    if code == 11420:
        strawberry_fruit(p, C, C + 3, 26)
        return p
    layers = code - 1142
    if layers:
        crate(p, layers)
    strawberry_fruit(p, C, C + 1, 23 if layers else 26)
    return p


def chick(pic, cx, cy, r):
    ctx = pic.ctx
    glossy(pic, lambda c: circle_path(c, cx, cy, r), (255, 250, 190), (255, 214, 40), (200, 130, 0), r, cx, cy, rim=1.4)
    for sgn in (-1, 1):
        ctx.arc(cx + sgn * r * 0.35, cy - r * 0.12, r * 0.13, 0, 2 * math.pi)
        ctx.set_source_rgba(0.1, 0.05, 0, 1)
        ctx.fill()
        ctx.arc(cx + sgn * r * 0.35 - r * 0.04, cy - r * 0.17, r * 0.045, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.arc(cx + sgn * r * 0.6, cy + r * 0.2, r * 0.14, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.5, 0.5, 0.6)
        ctx.fill()
    ctx.move_to(cx - r * 0.18, cy + r * 0.08)
    ctx.line_to(cx + r * 0.18, cy + r * 0.08)
    ctx.line_to(cx, cy + r * 0.34)
    ctx.close_path()
    ctx.set_source_rgba(*rgb((255, 130, 20)))
    ctx.fill()
    ctx.move_to(cx - r * 0.1, cy - r * 0.95)
    ctx.curve_to(cx - r * 0.1, cy - r * 1.3, cx + r * 0.25, cy - r * 1.25, cx + r * 0.1, cy - r * 0.95)
    ctx.set_source_rgba(*rgb((255, 200, 30)))
    ctx.fill()


def crack(ctx, x, y, pts, width=1.6, alpha=0.9):
    ctx.move_to(x, y)
    for (dx, dy) in pts:
        x += dx
        y += dy
        ctx.line_to(x, y)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.stroke()


def glass_baby(code):
    p = Pic(S, S)
    ctx = p.ctx
    chick(p, C, C + 3, 17)
    strength = code - 1910  # 3 strongest
    # the glass sphere: thicker the stronger
    circle_path(ctx, C, C, 31)
    ctx.set_source_rgba(0.75, 0.9, 1.0, 0.22)
    ctx.fill()
    for k in range(strength):
        circle_path(ctx, C, C, 31 - k * 3.2)
        ctx.set_line_width(2.2)
        ctx.set_source_rgba(0.85, 0.95, 1.0, 0.85 - k * 0.15)
        ctx.stroke()
    circle_path(ctx, C, C, 32.2)
    ctx.set_line_width(1.3)
    ctx.set_source_rgba(0.2, 0.4, 0.6, 0.9)
    ctx.stroke()
    fill_ellipse(ctx, (C - 10, C - 17), -0.6, (11, 5), (1, 1, 1, 0.7))
    if strength <= 2:
        crack(ctx, C + 22, C - 20, [(-5, 6), (2, 5), (-6, 4), (1, 5)])
        crack(ctx, C + 17, C - 12, [(6, 2)], width=1.2)
    if strength <= 1:
        crack(ctx, C - 26, C + 10, [(7, -2), (3, 6), (6, -1), (2, 6)])
        crack(ctx, C - 5, C + 30, [(2, -7), (6, -3), (1, -5)])
        crack(ctx, C - 18, C - 22, [(5, 6), (-1, 5)], width=1.2)
    return p


def fixed_block():
    p = Pic(S, S)
    ctx = p.ctx
    stone = ((210, 214, 224), (140, 146, 160), (62, 66, 80))
    glossy(p, lambda c: rounded_rect(c, 5, 5, 66, 64, 9), *stone, 33, C, C, rim=2.0, specular=False)
    rounded_rect(ctx, 13, 13, 50, 48, 6)
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(*rgb(stone[2], 0.6))
    ctx.stroke()
    for (x, y) in [(14, 14), (62, 14), (14, 60), (62, 60)]:
        glossy(p, (lambda x, y: lambda c: circle_path(c, x, y, 3.4))(x, y), (255, 255, 255), (180, 186, 200),
               (70, 74, 88), 3.4, x, y, shadow=False, rim=1.0, specular=False)
    # a lock symbol: this block never moves
    ctx.arc(C, C - 3, 6.5, math.pi, 0)
    ctx.set_line_width(3.2)
    ctx.set_source_rgba(*rgb(stone[2]))
    ctx.stroke()
    rounded_rect(ctx, C - 10, C - 3, 20, 15, 3)
    ctx.set_source_rgba(*rgb(stone[2]))
    ctx.fill()
    ctx.arc(C, C + 3, 2.2, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(stone[0]))
    ctx.fill()
    return p


CREAMS = {
    1501: ((255, 252, 236), (250, 236, 190), (190, 160, 100), "cone"),   # vanilla, cone
    1502: ((255, 214, 226), (250, 150, 180), (170, 60, 100), "cup"),     # strawberry, cup
    1503: ((220, 170, 130), (150, 90, 50), (80, 40, 15), "cone"),        # chocolate, cone
    1504: ((210, 255, 230), (140, 230, 180), (50, 140, 90), "cup"),      # mint, cup
}


def cream(code):
    p = Pic(S, S)
    ctx = p.ctx
    light, base, dark, kind = CREAMS[code]
    if kind == "cone":
        cone = lambda c: (c.move_to(C - 15, C + 2), c.line_to(C + 15, C + 2), c.line_to(C, C + 33), c.close_path())
        glossy(p, cone, (250, 210, 140), (220, 160, 80), (130, 80, 30), 16, C, C + 14, rim=1.5, specular=False)
        ctx.save()
        cone(ctx)
        ctx.clip()
        for k in range(-4, 5):
            ctx.move_to(C + k * 7 - 20, C)
            ctx.line_to(C + k * 7 + 20, C + 36)
            ctx.move_to(C + k * 7 + 20, C)
            ctx.line_to(C + k * 7 - 20, C + 36)
        ctx.set_line_width(1.2)
        ctx.set_source_rgba(0.5, 0.3, 0.1, 0.6)
        ctx.stroke()
        ctx.restore()
    else:
        cup = lambda c: (c.move_to(C - 19, C + 5), c.line_to(C + 19, C + 5), c.line_to(C + 13, C + 31),
                         c.line_to(C - 13, C + 31), c.close_path())
        glossy(p, cup, (180, 230, 255), (90, 170, 240), (30, 80, 150), 18, C, C + 18, rim=1.5, specular=False)
        for x in (-9, 0, 9):
            ctx.move_to(C + x, C + 8)
            ctx.line_to(C + x * 0.75, C + 28)
            ctx.set_line_width(2)
            ctx.set_source_rgba(1, 1, 1, 0.45)
            ctx.stroke()
    # three swirls of cream
    for (y, w, h) in [(C + 1, 21, 9), (C - 8, 16, 8), (C - 16, 10, 7)]:
        blob = (lambda y, w, h: lambda c: (c.save(), c.translate(C, y), c.scale(w, h), c.arc(0, 0, 1, 0, 2 * math.pi),
                                            c.restore()))(y, w, h)
        glossy(p, blob, light, base, dark, w, C, y, rim=1.3, specular=False, shadow_alpha=0.3)
    ctx.move_to(C + 1, C - 22)
    ctx.curve_to(C + 3, C - 28, C + 8, C - 30, C + 10, C - 31)
    ctx.set_line_width(1.4)
    ctx.set_source_rgba(0.2, 0.4, 0.1, 1)
    ctx.stroke()
    glossy(p, lambda c: circle_path(c, C, C - 23, 5.2), (255, 140, 140), (220, 20, 40), (110, 0, 10), 5.2, C, C - 23,
           rim=1.0)
    return p


# ---------------------------------------------------------------------------------------------
# Layers (cell-sized tiles) and goals

def ice_cake():
    """The picture of every ice cake and of its goal. On the board it is stretched over 2 or 3
    cells under snow and pieces, so what shows between them is the pink sponge and the cherry at
    the middle: the picture is pink to its edges (no cream top that only the goal icon would
    show), with a big cherry in the middle and a frosty sheen."""
    p = Pic(S, S)
    ctx = p.ctx
    glossy(p, lambda c: rounded_rect(c, 3, 3, 70, 70, 12), (255, 200, 220), (245, 120, 165), (150, 40, 85), 35, C, C,
           rim=2.0, specular=False)
    # strawberry icing, a shade lighter, with a scalloped edge
    ctx.save()
    rounded_rect(ctx, 9, 9, 58, 58, 10)
    ctx.set_source_rgba(*rgb((255, 170, 200), 0.9))
    ctx.fill()
    for k in range(7):
        for (x, y) in [(12 + k * 8.7, 10), (12 + k * 8.7, 66), (10, 12 + k * 8.7), (66, 12 + k * 8.7)]:
            ctx.arc(x, y, 3.2, 0, 2 * math.pi)
            ctx.set_source_rgba(*rgb((255, 185, 210)))
            ctx.fill()
    ctx.restore()
    # sprinkles
    for i in range(10):
        a = i * math.pi / 5 + 0.3
        rr = 19 if i % 2 else 25
        x, y = C + rr * math.cos(a), C + rr * math.sin(a)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a * 1.7)
        rounded_rect(ctx, -3.2, -1.1, 6.4, 2.2, 1.1)
        ctx.set_source_rgba(*rgb([(255, 255, 255), (200, 40, 90), (255, 230, 120)][i % 3]))
        ctx.fill()
        ctx.restore()
    # the cherry, with its stem
    ctx.move_to(C + 1, C - 9)
    ctx.curve_to(C + 3, C - 16, C + 8, C - 20, C + 13, C - 21)
    ctx.set_line_width(2.2)
    ctx.set_source_rgba(*rgb((90, 120, 30)))
    ctx.stroke()
    glossy(p, lambda c: circle_path(c, C, C, 12), (255, 150, 150), (225, 20, 45), (110, 0, 15), 12, C, C, rim=1.4)
    # frost over the whole cake, as under the ice on the board
    rounded_rect(ctx, 3, 3, 70, 70, 12)
    g = cairo.LinearGradient(0, 0, S, S)
    g.add_color_stop_rgba(0, 0.85, 0.95, 1, 0.5)
    g.add_color_stop_rgba(0.45, 0.85, 0.95, 1, 0.08)
    g.add_color_stop_rgba(1, 0.85, 0.95, 1, 0.35)
    ctx.set_source(g)
    ctx.fill()
    for (x, y, sz) in [(15, 15, 5), (60, 56, 4)]:
        sparkle(ctx, x, y, sz)
    return p


def cake_layer(code):
    """A cake slab under the piece; each extra strength adds a ring of icing around the edge."""
    p = Pic(S, S)
    ctx = p.ctx
    rings = {1601: [], 1606: [(255, 150, 190)], 1620: [(255, 150, 190), (140, 80, 40)]}[code]
    glossy(p, lambda c: rounded_rect(c, 1, 1, 74, 74, 12), (255, 236, 190), (240, 200, 120), (170, 110, 50), 37, C, C,
           shadow=False, rim=1.8, specular=False)
    inset = 2.5
    for col in reversed(rings):
        rounded_rect(ctx, inset, inset, S - 2 * inset, S - 2 * inset, 11)
        ctx.set_line_width(4)
        ctx.set_source_rgba(*rgb(col))
        ctx.stroke()
        inset += 4.5
    # piped cream border
    n = 10
    for i in range(n):
        t = i / n
        for (x, y) in [(inset + 5 + t * (S - 2 * inset - 10), inset + 3.5), (inset + 5 + t * (S - 2 * inset - 10), S - inset - 3.5),
                       (inset + 3.5, inset + 5 + t * (S - 2 * inset - 10)), (S - inset - 3.5, inset + 5 + t * (S - 2 * inset - 10))]:
            ctx.arc(x, y, 3.0, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 0.98, 0.94, 1)
            ctx.fill()
    glossy(p, lambda c: circle_path(c, C, C, 9), (255, 140, 140), (220, 20, 40), (110, 0, 10), 9, C, C, rim=1.2)
    return p


def white_stone():
    p = Pic(S, S)
    ctx = p.ctx
    glossy(p, lambda c: rounded_rect(c, 1, 1, 74, 74, 10), (255, 255, 255), (232, 236, 242), (150, 158, 176), 37, C, C,
           shadow=False, rim=1.6, specular=False)
    for pts in [[(6, 22), (20, 18), (30, 28), (48, 24)], [(40, 70), (46, 56), (62, 50), (72, 52)]]:
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.set_line_width(1.2)
        ctx.set_source_rgba(0.6, 0.64, 0.72, 0.7)
        ctx.stroke()
    for (x, y, s) in [(14, 12, 5), (64, 62, 4), (62, 14, 3)]:
        sparkle(ctx, x, y, s, colour=(200, 230, 255))
    return p


def glass_layer(code):
    """Glass over a piece: a frame per strength, clear in the middle so the piece shows."""
    p = Pic(S, S)
    ctx = p.ctx
    strength = code - 1607
    rounded_rect(ctx, 1.5, 1.5, 73, 73, 10)
    g = cairo.LinearGradient(0, 0, S, S)
    g.add_color_stop_rgba(0, 0.8, 0.93, 1, 0.42)
    g.add_color_stop_rgba(0.5, 0.8, 0.93, 1, 0.12)
    g.add_color_stop_rgba(1, 0.6, 0.8, 1, 0.35)
    ctx.set_source(g)
    ctx.fill()
    for k in range(strength):
        inset = 2.5 + k * 4.2
        rounded_rect(ctx, inset, inset, S - 2 * inset, S - 2 * inset, 9 - k)
        ctx.set_line_width(3.0)
        ctx.set_source_rgba(0.88, 0.97, 1, 0.9 - 0.12 * k)
        ctx.stroke()
    rounded_rect(ctx, 1, 1, 74, 74, 10)
    ctx.set_line_width(1.4)
    ctx.set_source_rgba(0.25, 0.5, 0.75, 0.95)
    ctx.stroke()
    # glints
    ctx.move_to(10, 30)
    ctx.line_to(30, 10)
    ctx.line_to(38, 10)
    ctx.line_to(10, 38)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()
    ctx.move_to(50, 66)
    ctx.line_to(66, 50)
    ctx.line_to(66, 54)
    ctx.line_to(54, 66)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    for i in range(strength):  # strength bolts
        x = 12 + i * 7
        circle_path(ctx, x, S - 8, 2.4)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill_preserve()
        ctx.set_line_width(1)
        ctx.set_source_rgba(0.25, 0.5, 0.75, 1)
        ctx.stroke()
    return p


def snow_layer(code):
    p = Pic(S, S)
    ctx = p.ctx
    strength = code - 1610
    glossy(p, lambda c: rounded_rect(c, 1, 1, 74, 74, 12), (255, 255, 255), (222, 238, 255), (120, 160, 210), 37, C, C,
           shadow=False, rim=1.6, specular=False)
    for k in range(1, strength):
        inset = 1 + k * 5
        rounded_rect(ctx, inset, inset, S - 2 * inset, S - 2 * inset, 11)
        ctx.set_line_width(2.4)
        ctx.set_source_rgba(0.6, 0.75, 0.95, 0.8)
        ctx.stroke()

    def flake(x, y, r):
        for a in range(3):
            ang = a * math.pi / 3
            ctx.move_to(x - r * math.cos(ang), y - r * math.sin(ang))
            ctx.line_to(x + r * math.cos(ang), y + r * math.sin(ang))
        ctx.set_line_width(1.6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(0.45, 0.62, 0.9, 1)
        ctx.stroke()
    for (x, y) in [(9, 9), (S - 9, 9), (9, S - 9), (S - 9, S - 9)][:strength + 1]:
        flake(x, y, 4.5)
    return p


def mouse_marker():
    """The mouse a piece carries: a bubble around the piece with a mouse peeking out."""
    p = Pic(S, S)
    ctx = p.ctx
    circle_path(ctx, C, C, 33)
    g = cairo.RadialGradient(C - 10, C - 12, 4, C, C, 34)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.75, 0.8, 0.9, 1, 0.12)
    g.add_color_stop_rgba(1, 0.8, 0.9, 1, 0.55)
    ctx.set_source(g)
    ctx.fill()
    circle_path(ctx, C, C, 33)
    ctx.set_line_width(1.6)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.stroke()
    fill_ellipse(ctx, (C - 14, C - 18), -0.7, (9, 4), (1, 1, 1, 0.8))
    # the mouse at the lower right
    mx, my = C + 19, C + 18
    grey = ((235, 235, 240), (170, 170, 182), (80, 80, 96))
    for sgn in (-1, 1):
        glossy(p, (lambda s: lambda c: circle_path(c, mx + s * 8, my - 8, 6))(sgn), *grey, 6, mx + sgn * 8, my - 8,
               rim=1.2, specular=False)
        circle_path(ctx, mx + sgn * 8, my - 8, 3.4)
        ctx.set_source_rgba(1, 0.7, 0.75, 1)
        ctx.fill()
    glossy(p, lambda c: circle_path(c, mx, my, 10), *grey, 10, mx, my, rim=1.3)
    for sgn in (-1, 1):
        ctx.arc(mx + sgn * 3.8, my - 1, 1.8, 0, 2 * math.pi)
        ctx.set_source_rgba(0.05, 0.05, 0.1, 1)
        ctx.fill()
    ctx.arc(mx, my + 3.5, 2.2, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 0.45, 0.55, 1)
    ctx.fill()
    return p


def grease_layer(code):
    """Sticky jam (1615, red) or honey (1616, yellow, a double layer) over a piece."""
    p = Pic(S, S)
    ctx = p.ctx
    col = ((255, 120, 120), (210, 30, 40), (110, 0, 10)) if code == 1615 else ((255, 240, 140), (245, 180, 20), (150, 90, 0))
    layers = 1 if code == 1615 else 2

    def splat(c, inset):
        pts = []
        n = 16
        for i in range(n):
            a = i * 2 * math.pi / n
            rr = (36 - inset) * (1.0 if i % 2 == 0 else 0.88)
            pts.append((C + rr * math.cos(a), C + rr * math.sin(a)))
        from pebart import rounded_polygon
        rounded_polygon(c, pts, 6)

    for k in range(layers):
        ctx.save()
        splat(ctx, k * 6)
        rg = cairo.RadialGradient(C, C, 6, C, C, 36 - k * 6)
        rg.add_color_stop_rgba(0, *rgb(col[1], 0.08))
        rg.add_color_stop_rgba(0.7, *rgb(col[1], 0.22))
        rg.add_color_stop_rgba(1, *rgb(col[1], 0.6))
        ctx.set_source(rg)
        ctx.fill_preserve()
        ctx.set_line_width(4)
        ctx.set_source_rgba(*rgb(col[1], 0.9))
        ctx.stroke_preserve()
        ctx.set_line_width(1.2)
        ctx.set_source_rgba(*rgb(col[2], 0.9))
        ctx.stroke()
        ctx.restore()
    for (x, y, r) in [(C - 24, C + 26, 4), (C + 20, C + 30, 3.2), (C + 30, C - 10, 3)]:
        glossy(p, (lambda x, y, r: lambda c: circle_path(c, x, y, r))(x, y, r), *col, r, x, y, shadow=False, rim=0.8,
               specular=False)
    for (x, y) in [(C - 22, C - 22), (C + 18, C - 26)]:
        fill_ellipse(ctx, (x, y), -0.6, (6, 2.5), (1, 1, 1, 0.7))
    return p


def grease_splat(ctx, cx, cy, radius):
    """The lobed outline of a grease patch, as on the board (16 points, alternately in and out)."""
    from pebart import rounded_polygon
    pts = []
    for i in range(16):
        a = i * 2 * math.pi / 16
        rr = radius * (1.0 if i % 2 == 0 else 0.84)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    rounded_polygon(ctx, pts, radius / 4)


def grease_goal():
    """1617, the grease goal and the piece that flies to it: a honey patch and a jam patch as they
    lie on the board (the same lobed outline, rim and droplets), filled, since no piece shows
    through them here."""
    p = Pic(S, S)
    ctx = p.ctx
    patches = [((255, 240, 140), (245, 180, 20), (150, 90, 0), C - 8, C - 6, 24),
               ((255, 120, 120), (210, 30, 40), (110, 0, 10), C + 11, C + 12, 20)]
    for (light, base, dark, cx, cy, r) in patches:
        soft_shadow(p, lambda c, cx=cx, cy=cy, r=r: grease_splat(c, cx, cy + 1.5, r), radius=2.5, alpha=0.35)
        grease_splat(ctx, cx, cy, r)
        rg = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r)
        rg.add_color_stop_rgba(0, *rgb(light, 0.95))
        rg.add_color_stop_rgba(0.6, *rgb(base, 0.9))
        rg.add_color_stop_rgba(1, *rgb(base, 1.0))
        ctx.set_source(rg)
        ctx.fill_preserve()
        ctx.set_line_width(3)
        ctx.set_source_rgba(*rgb(base, 0.95))
        ctx.stroke_preserve()
        ctx.set_line_width(1.2)
        ctx.set_source_rgba(*rgb(dark, 0.9))
        ctx.stroke()
        fill_ellipse(ctx, (cx - r * 0.35, cy - r * 0.45), -0.6, (r * 0.3, r * 0.12), (1, 1, 1, 0.75))
        for (dx, dy, dr) in [(r * 0.55, -r * 0.75, r * 0.16), (-r * 0.8, r * 0.6, r * 0.13)]:
            glossy(p, (lambda x, y, q: lambda c: circle_path(c, x, y, q))(cx + dx, cy + dy, dr), light, base, dark,
                   dr, cx + dx, cy + dy, shadow=False, rim=0.8, specular=False)
    return p


def belt(code):
    """A belt cell: rails along the direction of travel with chevrons pointing that way."""
    direction = {1146: 0, 1147: 0, 1154: 0, 1148: 1, 1149: 1, 1150: 2, 1151: 2, 1155: 2,
                 1152: 3, 1153: 3, 1156: 3}[code]
    variant = {1146: 0, 1148: 0, 1150: 0, 1152: 0, 1147: 1, 1149: 1, 1151: 1, 1153: 1,
               1154: 2, 1155: 2, 1156: 2}[code]
    p = Pic(S, S)
    ctx = p.ctx
    ctx.translate(C, C)
    ctx.rotate(direction * math.pi / 2)  # 0 right, 1 down, 2 left, 3 up (y down)
    ctx.translate(-C, -C)
    glossy(p, lambda c: rounded_rect(c, 1, 1, 74, 74, 8), (150, 156, 170), (88, 94, 110), (40, 44, 56), 37, C, C,
           shadow=False, rim=1.6, specular=False, highlight=False)
    # treads across the belt
    for k in range(7):
        x = 6 + k * 10.7
        ctx.move_to(x, 14)
        ctx.line_to(x, S - 14)
        ctx.set_line_width(2)
        ctx.set_source_rgba(0, 0, 0, 0.3)
        ctx.stroke()
    # rails
    for y in (3.5, S - 12.5):
        rounded_rect(ctx, 3, y, 70, 9, 4)
        ctx.set_source_rgba(*rgb((60, 64, 78)))
        ctx.fill()
    colour = [(255, 210, 40), (120, 230, 255), (255, 130, 200)][variant]
    for y in (8, S - 8):
        for k in range(3):
            x = 14 + k * 22
            for dbl in ((0, 6) if variant == 1 else (0,)):
                ctx.move_to(x - 4 + dbl, y - 3.5)
                ctx.line_to(x + 1 + dbl, y)
                ctx.line_to(x - 4 + dbl, y + 3.5)
                ctx.set_line_width(2.4)
                ctx.set_line_cap(cairo.LINE_CAP_ROUND)
                ctx.set_line_join(cairo.LINE_JOIN_ROUND)
                ctx.set_source_rgba(*rgb(colour))
                ctx.stroke()
    if variant == 2:  # a wrap belt: a glowing portal on its leading edge
        g = cairo.LinearGradient(S - 14, 0, S, 0)
        g.add_color_stop_rgba(0, 1, 0.5, 0.8, 0)
        g.add_color_stop_rgba(1, 1, 0.5, 0.8, 0.8)
        ctx.rectangle(S - 14, 12, 13, S - 24)
        ctx.set_source(g)
        ctx.fill()
    return p


def goal_stripes():
    p = Pic(S, S)
    ctx = p.ctx
    glossy(p, lambda c: rounded_rect(c, 9, 9, 58, 58, 16), (255, 255, 255), (200, 210, 230), (90, 100, 130), 29, C, C,
           rim=1.8)
    ctx.save()
    rounded_rect(ctx, 9, 9, 58, 58, 16)
    ctx.clip()
    for k, col in zip((-1, 0, 1), (1, 2, 4)):
        rounded_rect(ctx, 0, C + k * 16 - 5, S, 10, 5)
        ctx.set_source_rgba(*rgb(PALETTE[col][1], 0.9))
        ctx.fill()
    ctx.restore()
    for (x, a) in ((4, math.pi), (S - 4, 0.0)):
        ctx.save()
        ctx.translate(x, C)
        ctx.rotate(a)
        ctx.move_to(4, 0)
        ctx.line_to(-4, -6)
        ctx.line_to(-4, 6)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill_preserve()
        ctx.set_line_width(1.5)
        ctx.set_source_rgba(0.3, 0.3, 0.4, 1)
        ctx.stroke()
        ctx.restore()
    return p


def goal_bombs():
    p = Pic(S, S)
    ctx = p.ctx
    glow(p, lambda c: circle_path(c, C, C, 30), (255, 230, 120), radius=4, alpha=1, stroke=6)
    circle_path(ctx, C, C, 30)
    ctx.set_line_width(6)
    ctx.set_source_rgba(*rgb((130, 80, 10)))
    ctx.stroke()
    circle_path(ctx, C, C, 30)
    ctx.set_line_width(4)
    ctx.set_source_rgba(*rgb((250, 200, 50)))
    ctx.stroke()
    glossy(p, lambda c: star_path(c, C, C, 19, points=6, inner=0.55), (255, 250, 220), (255, 170, 40), (170, 80, 0), 19, C, C,
           rim=1.6)
    for a in range(4):
        ang = math.pi / 4 + a * math.pi / 2
        sparkle(ctx, C + 30 * math.cos(ang), C + 30 * math.sin(ang), 5)
    return p


def beam():
    """The colour-bomb beam: 76 wide, so a horizontal scale of d / cell size spans d."""
    p = Pic(76, 40)
    ctx = p.ctx
    path = lambda c: (c.move_to(2, 20), c.curve_to(20, 10, 56, 10, 74, 20), c.curve_to(56, 30, 20, 30, 2, 20), c.close_path())
    glow(p, path, (255, 120, 255), radius=5, alpha=0.9)
    g = cairo.LinearGradient(0, 10, 0, 30)
    g.add_color_stop_rgba(0, 0.5, 0.8, 1, 0.9)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 0.6, 0.9, 0.9)
    path(ctx)
    ctx.set_source(g)
    ctx.fill()
    ctx.move_to(6, 20)
    ctx.curve_to(24, 17, 52, 17, 70, 20)
    ctx.curve_to(52, 23, 24, 23, 6, 20)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return p


def column_top_mark():
    """3003: drawn above the top cell of every column when mice must be stopped."""
    p = Pic(60, 34)
    ctx = p.ctx
    glossy(p, lambda c: rounded_rect(c, 4, 4, 52, 26, 13), (255, 170, 160), (220, 60, 60), (110, 15, 20), 26, 30, 17,
           rim=1.6, specular=False)
    for k in (0, 1):
        ctx.move_to(21 + k * 0, 22 - k * 7)
        ctx.line_to(30, 14 - k * 7)
        ctx.line_to(39, 22 - k * 7)
        ctx.set_line_width(3)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.stroke()
    return p


def escape_mark():
    """3004: the alarm shown on a mouse that escapes."""
    p = Pic(40, 40)
    ctx = p.ctx
    glossy(p, lambda c: circle_path(c, 20, 20, 16), (255, 170, 150), (230, 40, 40), (120, 0, 0), 16, 20, 20, rim=1.6)
    draw_text(ctx, "!", 20, 20, 24, fill=(255, 255, 255), outline=(120, 0, 0), width=1.5, shadow=False)
    return p


FRAME = ((255, 246, 200), (246, 196, 90), (120, 66, 20))
# The bar's cross-section as fractions of its width: dark rim, gold body, light line.
FRAME_LAYERS = ((1.0, FRAME[2]), (0.7, FRAME[1]), (0.24, FRAME[0]))

# The outer corner piece is scaled by the board's coin scale (0.915 to 1.2) while the edges are
# not, and its place grows with the scale differently from the cells, so no single scaled picture
# meets the 6-unit edges on every board. The board draws an unscaled corner cap over it
# (frameCorner.png, below) at the edges' own offsets; 3005 is the thin middle line of the bar,
# placed so that on every board size it stays inside the cap's bar (its centre within 0.8 of a
# unit of the bar's centre). Picture units, y up from the foot: the line down the left side is
# centred 2.84 units in, the line along the top 40.67 units up.
CORNER_LINE_X = 2.84
CORNER_LINE_Y = 40.67
CORNER_LINE_WIDTH = 1.8
CORNER_RADIUS = 8.0
# The cap: arms long enough to cover the scaled corner on the largest boards (44 x 1.2 = 52.8).
CAP_ARM = 53
CAP_RADIUS = 8.0  # of the bar's middle line at the bend


def frame_corner():
    """3005: the board's outer corner, 44 x 44: the middle line of the bar down its left side and
    along its top, rounded at the corner (the cap drawn over it shows the whole bar)."""
    p = Pic(44, 44)
    ctx = p.ctx
    x, y, r = CORNER_LINE_X, 44 - CORNER_LINE_Y, CORNER_RADIUS
    ctx.move_to(x, 44)
    ctx.line_to(x, y + r)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.line_to(44, y)
    ctx.set_line_width(CORNER_LINE_WIDTH)
    ctx.set_source_rgba(*rgb(FRAME[1]))
    ctx.stroke()
    return p


def frame_corner_cap():
    """frameCorner.png: the bar around an outer corner of the board, unscaled, 53 x 53: the outer
    rim on the picture's left and top edges, the same cross-section as the edge (3006), so the
    two meet without a step wherever the cap's arms end on an edge."""
    p = Pic(CAP_ARM, CAP_ARM)
    ctx = p.ctx
    c, r = 3.0, CAP_RADIUS
    for (share, col) in FRAME_LAYERS:
        ctx.move_to(c, CAP_ARM)
        ctx.line_to(c, c + r)
        ctx.arc(c + r, c + r, r, math.pi, 1.5 * math.pi)
        ctx.line_to(CAP_ARM, c)
        ctx.set_line_width(6 * share)
        ctx.set_source_rgba(*rgb(col))
        ctx.stroke()
    return p


def frame_edge():
    """3006: the board's edge, 48 x 6, drawn along a side (rotated for the left and right). Two
    pieces per cell side start half a cell apart and are not scaled, so 48 closes the side of
    the largest cell (91). The cross-section is symmetric: the same picture lies along the top
    and the bottom."""
    p = Pic(48, 6)
    ctx = p.ctx
    for (share, col) in FRAME_LAYERS:
        ctx.rectangle(0, 3 - 3 * share, 48, 6 * share)
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    return p


def frame_joint():
    """frameJoint.png: the gold stud on a concave corner of the frame, 32 x 32 (a disc of radius
    15). The two edges that meet there run past each other by up to a dozen units; the board
    scales the stud so that it covers where they cross."""
    p = Pic(32, 32)
    ctx = p.ctx
    soft_shadow(p, lambda c: circle_path(c, 16, 16.6, 14.2), dy=0.0, radius=1.2, alpha=0.5)
    circle_path(ctx, 16, 16, 15)
    ctx.set_source_rgba(*rgb(FRAME[2]))
    ctx.fill()
    body = cairo.RadialGradient(12.5, 11.5, 1.5, 16, 16, 13.2)
    body.add_color_stop_rgba(0, *rgb(FRAME[0]))
    body.add_color_stop_rgba(0.55, *rgb(FRAME[1]))
    body.add_color_stop_rgba(1, *rgb(mix(FRAME[1], FRAME[2], 0.35)))
    circle_path(ctx, 16, 16, 12.6)
    ctx.set_source(body)
    ctx.fill()
    ctx.arc(16, 16, 8.5, 0, 2 * math.pi)
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*rgb(FRAME[2], 0.45))
    ctx.stroke()
    fill_ellipse(ctx, (12.5, 11.0), -0.6, (4.0, 2.2), (1, 1, 1, 0.75))
    return p


def select_tile():
    p = Pic(S, S)
    ctx = p.ctx
    glow(p, lambda c: rounded_rect(c, 5, 5, 66, 66, 12), (255, 255, 200), radius=4, alpha=1, stroke=4)
    rounded_rect(ctx, 5, 5, 66, 66, 12)
    ctx.set_source_rgba(1, 1, 0.85, 0.25)
    ctx.fill_preserve()
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.stroke()
    return p


def bottom_hole():
    """Drawn under the bottom cell of each column when creams leave the board there."""
    p = Pic(60, 30)
    ctx = p.ctx
    glossy(p, lambda c: rounded_rect(c, 4, 3, 52, 24, 12), (170, 240, 170), (60, 170, 80), (20, 90, 30), 26, 30, 15,
           rim=1.6, specular=False)
    for k in (0, 1):
        ctx.move_to(21, 9 + k * 7)
        ctx.line_to(30, 16 + k * 7)
        ctx.line_to(39, 9 + k * 7)
        ctx.set_line_width(3)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.stroke()
    return p


def blank(w=S, h=S):
    return Pic(w, h)


def face_goal(kind):
    p = Pic(S, S)
    if kind == "cat":
        cat_face(p, C, C + 5, 26)
    elif kind == "monkey":
        monkey_head(p, C, C + 2, 22)
    elif kind == "chick":
        chick(p, C, C + 3, 25)
    return p


# ---------------------------------------------------------------------------------------------

def all_pictures():
    """Every picture: {file name: Pic}. The order is stable."""
    out = {}
    out["0.png"] = blank()
    out["100.png"] = blank()
    out["101.png"] = blank()
    for c in range(1, 7):
        out["%d.png" % (1100 + c)] = plain(c)
        out["%d.png" % (1200 + c)] = chained(c)
        out["%d.png" % (1300 + c)] = stripe_piece(c, vertical=False)
        out["%d.png" % (1310 + c)] = stripe_piece(c, vertical=True)
        out["%d.png" % (1320 + c)] = area_bomb(c)
        out["%d.png" % (1330 + c)] = butterfly_pic(c)
        out["%d.png" % (1900 + c)] = monkey(c)
    out["1341.png"] = colour_bomb()
    out["1121.png"] = cat()
    out["1141.png"] = face_goal("cat")
    out["1122.png"] = devil()
    out["1951.png"] = roaster(opened=True)
    out["1952.png"] = roaster(opened=False)
    out["1125.png"] = roaster(opened=True)
    for code in (1142, 1143, 1144, 1145, 11420):
        out["%d.png" % code] = strawberry(code)
    for code in range(1146, 1157):
        out["%d.png" % code] = belt(code)
    out["1161.png"] = fixed_block()
    out["1403.png"] = goal_bombs()
    out["1706.png"] = goal_stripes()
    for code in CREAMS:
        out["%d.png" % code] = cream(code)
    out["1505.png"] = ice_cake()
    for code in (1601, 1606, 1620):
        out["%d.png" % code] = cake_layer(code)
    out["1607.png"] = white_stone()
    for code in (1608, 1609, 1610):
        out["%d.png" % code] = glass_layer(code)
    for code in (1611, 1612, 1613):
        out["%d.png" % code] = snow_layer(code)
    out["1614.png"] = mouse_marker()
    out["1615.png"] = grease_layer(1615)
    out["1616.png"] = grease_layer(1616)
    out["1617.png"] = grease_goal()
    out["1702.png"] = face_goal("monkey")
    for code in (1911, 1912, 1913):
        out["%d.png" % code] = glass_baby(code)
    out["1915.png"] = face_goal("chick")
    out["3001.png"] = beam()
    out["3002.png"] = butterfly_pic(None, rainbow=True)
    out["3003.png"] = column_top_mark()
    out["3004.png"] = escape_mark()
    out["3005.png"] = frame_corner()
    out["3006.png"] = frame_edge()
    out["frameJoint.png"] = frame_joint()
    out["frameCorner.png"] = frame_corner_cap()
    out["selectTile.png"] = select_tile()
    out["bottomhole.png"] = bottom_hole()
    return out


# ---------------------------------------------------------------------------------------------
# Pictures of the board's feel (resources/feel/): the spark of a clearing piece (white, tinted by
# the game in the piece's colour) and, for each plain colour, the light that now and then sweeps a
# resting piece: eight 76 x 76 frames side by side, a diagonal band of light masked by the piece's
# own shape so it never shows outside it.

SHINE_FRAMES = 8


def spark():
    p = Pic(20, 20)
    ctx = p.ctx
    g = cairo.RadialGradient(10, 10, 0, 10, 10, 10)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.arc(10, 10, 10, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    return p


def shine_sheet(colour):
    piece = plain(colour)
    p = Pic(S * SHINE_FRAMES, S)
    ctx = p.ctx
    for k in range(SHINE_FRAMES):
        band = Pic(S, S)
        b = band.ctx
        # the band leans right (across the direction (1, 0.8)); its middle runs from just off the
        # top-left corner to just off the bottom-right one
        n = math.hypot(1.0, 0.8)
        nx, ny = 1.0 / n, 0.8 / n
        reach = (S + 0.8 * S) / n
        d = -10 + k * (reach + 20) / float(SHINE_FRAMES - 1)
        w = 13.0
        g = cairo.LinearGradient(nx * (d - w), ny * (d - w), nx * (d + w), ny * (d + w))
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0.8)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        b.set_source(g)
        b.paint()
        ctx.save()
        ctx.translate(k * S, 0)
        ctx.set_source_surface(band.surface, 0, 0)
        ctx.mask_surface(piece.surface, 0, 0)
        ctx.restore()
    return p


def feel_pictures():
    """Paths under assets/ and their pictures."""
    out = {"resources/feel/spark.png": spark()}
    for colour in range(1, 7):
        out["resources/feel/shine_%d.png" % colour] = shine_sheet(colour)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=None, help="output folder (default assets/candy)")
    args = ap.parse_args()
    from pebart import ASSETS
    out_dir = args.out or os.path.join(ASSETS, "candy")
    os.makedirs(out_dir, exist_ok=True)
    pics = all_pictures()
    for name, pic in pics.items():
        pic.save(os.path.join(out_dir, name))
    feel = feel_pictures() if not args.out else {}
    for path, pic in feel.items():
        pic.save(os.path.join(ASSETS, path))
    print("gen_pieces: %d pictures in %s and %d in resources/feel" % (len(pics), os.path.relpath(out_dir), len(feel)))


if __name__ == "__main__":
    main()
