#!/usr/bin/python3
"""Writes contact sheets for reviewing the content at a glance:

  out/contact-pieces.png    every board picture (candy/*.png) with its code, on a board-coloured
                            background, at scale 1 and a few at 1.2; then layers combined with
                            pieces the way the board stacks them
  out/contact-effects.png   a strip of key frames of every effect (every variant)
  out/contact-layouts.png   every layout drawn with cairo (dialogs over the game screen, dimmed)
  out/contact-map.png       the level map's segments stacked with their level buttons

Layouts are drawn by tools/render_layout.py (a preview, not the engine).

Usage: tools/contact_sheet.py [--out DIR] [pieces|effects|layouts|map ...]
"""
import argparse
import glob
import json
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import render_layout  # noqa: E402
import render_skeleton  # noqa: E402
from pebart import ASSETS, ROOT, Pic, draw_text  # noqa: E402

BG = (0.27, 0.2, 0.38)


def label(ctx, s, x, y, size=12, colour=(1, 1, 1)):
    ctx.save()
    ctx.select_font_face("Comfortaa", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ctx.set_source_rgb(*colour)
    ctx.move_to(x, y)
    ctx.show_text(s)
    ctx.restore()


def png(asset):
    return cairo.ImageSurface.create_from_png(os.path.join(ASSETS, asset))


def tile(ctx, x, y, w, h, k):
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgba(0, 0, 0, 0.39 if k % 2 else 0.47)
    ctx.fill()


def pieces_sheet(out):
    codes = catalogue.PIECE_CODES
    names = ["candy/%d.png" % c for c in codes] + catalogue.CANDY_EXTRA
    cols, cell = 14, 100
    rows = (len(names) + cols - 1) // cols
    combos = [(1611, 1101), (1612, 1102), (1613, 1103), (1601, 1104), (1606, 1105), (1620, 1106), (1607, 1101),
              (1102, 1608), (1103, 1609), (1104, 1610), (1105, 1615), (1106, 1616), (1101, 1614), (1146, 1303),
              (1148, 1313), (1150, 1323), (1152, 1333), (1505, 1611)]
    big = [1101, 1102, 1103, 1104, 1105, 1106, 1301, 1311, 1321, 1331, 1341]
    per_row = 15
    combo_rows = (len(combos) + per_row - 1) // per_row
    height = 40 + rows * (cell + 16) + 60 + combo_rows * 110 + 60 + 120
    p = Pic(cols * cell, height)
    ctx = p.ctx
    ctx.set_source_rgb(*BG)
    ctx.paint()
    label(ctx, "Board pictures (candy/*.png) at coin scale 1", 10, 26, 18)
    for i, name in enumerate(names):
        x, y = (i % cols) * cell, 40 + (i // cols) * (cell + 16)
        tile(ctx, x + 12, y + 12, 76, 76, i + i // cols)
        s = png(name)
        ctx.set_source_surface(s, x + 50 - s.get_width() / 2.0, y + 50 - s.get_height() / 2.0)
        ctx.paint()
        label(ctx, os.path.basename(name)[:-4], x + 12, y + cell + 8, 11)
    y = 40 + rows * (cell + 16) + 40
    label(ctx, "Layers with pieces (under: cake, snow, white stone, belts, ice cake; over: glass, grease, mouse)",
          10, y, 16)
    for i, combo in enumerate(combos):
        x = 10 + (i % per_row) * 92
        yy = y + (i // per_row) * 110
        tile(ctx, x, yy + 14, 76, 76, i)
        for code in combo:
            ctx.set_source_surface(png("candy/%d.png" % code), x, yy + 14)
            ctx.paint()
        label(ctx, "+".join(str(c) for c in combo), x, yy + 104, 10)
    y += combo_rows * 110 + 40
    label(ctx, "At coin scale 1.2 (the largest board scale)", 10, y, 16)
    for i, code in enumerate(big):
        x = 10 + i * 100
        ctx.save()
        ctx.translate(x, y + 14)
        ctx.scale(1.2, 1.2)
        tile(ctx, 0, 0, 76, 76, i)
        ctx.set_source_surface(png("candy/%d.png" % code), 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_BILINEAR)
        ctx.paint()
        ctx.restore()
    p.save(os.path.join(out, "contact-pieces.png"))


def effect_scale(folder):
    if "rainbow" in folder or "5th_round" in folder:
        return 0.16
    if "arrow" in folder or "two_circle" in folder:
        return 0.24
    if "bomb" in folder and "continuing" not in folder:
        return 0.45
    return 0.9


def effects_sheet(out):
    folders = [f + "/skeleton.json" for f in catalogue.effect_folders()] + [catalogue.RAINBOW[0]]
    frames, cell, left = 7, 120, 250
    p = Pic(left + frames * cell, 40 + len(folders) * cell)
    ctx = p.ctx
    ctx.set_source_rgb(*BG)
    ctx.paint()
    label(ctx, "Effects: key frames from the start to the end of \"animation\" (scaled to fit)", 10, 26, 18)
    nums = {}
    for n, fs in catalogue.EFFECTS.items():
        for f in fs:
            nums.setdefault(f + "/skeleton.json", []).append(str(n))
    for r, path in enumerate(folders):
        y = 40 + r * cell
        with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
            dur = json.load(f)["animations"]["animation"].get("duration", 0)
        sc = effect_scale(path)
        for k in range(frames):
            t = dur * k / (frames - 1)
            fr = render_skeleton.render(path, t, size=(cell - 4, cell - 4), scale=sc, background=(0.16, 0.12, 0.24))
            p.paste(fr, left + k * cell, y)
        eff = ",".join(nums.get(path, ["end"]))
        label(ctx, "%s  [%s]" % (path.replace("anieff/", "").replace("/skeleton.json", ""), eff), 8, y + cell / 2.0, 11)
        label(ctx, "%.2f s  x%.2f" % (dur, sc), 8, y + cell / 2.0 + 16, 10, (0.8, 0.8, 0.9))
    p.save(os.path.join(out, "contact-effects.png"))


DIALOGS = ["ui/LevelStart.csb", "ui/StartGoals.csb", "ui/CompleteUI.csb", "ui/FailBuy.csb", "ui/BoosterShop.csb",
           "ui/CoinShop.csb", "ui/GamePause.csb", "ui/AudioSettings.csb", "ui/RateDlg.csb", "ui/BoosterMasker.csb"]


def layouts_sheet(out):
    screens = ["ui/LogoScene.csb", "ui/GameSceneMain.csb"] + DIALOGS + ["ui/LeveLMapScene.csb", "ui/TargetNode.csb",
                                                                        "ui/nextlevel.csb", "ui/shuf.csb"]
    sc, cols = 0.36, 8
    w, h = int(720 * sc), int(1280 * sc)
    rows = (len(screens) + cols - 1) // cols
    p = Pic(cols * (w + 10) + 10, 40 + rows * (h + 30))
    ctx = p.ctx
    ctx.set_source_rgb(0.1, 0.1, 0.12)
    ctx.paint()
    label(ctx, "Layouts (cairo preview; texts are the layouts' placeholders)", 10, 26, 18)
    for i, path in enumerate(screens):
        full = Pic(720, 1280)
        if path in DIALOGS or path == "ui/LeveLMapScene.csb":
            back = "ui/GameSceneMain.csb" if path in DIALOGS else None
            if back:
                render_layout.render(back, pic=full)
                full.ctx.set_source_rgba(0, 0, 0, 0.45)
                full.ctx.paint()
            else:
                full.ctx.set_source_surface(png("resources/levelMap/seg1.png"), 0, 0)
                full.ctx.paint()
        if path in ("ui/TargetNode.csb", "ui/nextlevel.csb"):
            full.ctx.set_source_rgb(0.35, 0.3, 0.45)
            full.ctx.paint()
            render_layout.render(path, origin=(-360, -640), pic=full)
        else:
            render_layout.render(path, pic=full)
        x, y = 10 + (i % cols) * (w + 10), 40 + (i // cols) * (h + 30)
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(sc, sc)
        ctx.set_source_surface(full.surface, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        label(ctx, path, x, y + h + 18, 12)
    p.save(os.path.join(out, "contact-layouts.png"))


def map_sheet(out):
    d = render_layout.load("ui/LevelSelectScene.csb")
    total = d["root"]["size"][1]
    sc = 0.3
    full = Pic(720, int(total))
    render_layout.render("ui/LevelSelectScene.csb", 720, int(total), pic=full)
    # show the lock cloud's lock and every level template as the map shows unlocked levels
    p = Pic(int(720 * sc) * 2 + 30, int(total * sc) + 40)
    ctx = p.ctx
    ctx.set_source_rgb(0.1, 0.1, 0.12)
    ctx.paint()
    label(ctx, "Level map segments", 10, 24, 16)
    ctx.save()
    ctx.translate(10, 34)
    ctx.scale(sc, sc)
    ctx.set_source_surface(full.surface, 0, 0)
    ctx.paint()
    ctx.restore()
    sheet = png("resouces/LevelMap.png")
    ctx.save()
    ctx.translate(int(720 * sc) + 20, 34)
    ctx.scale(0.2, 0.2)
    ctx.set_source_surface(sheet, 0, 0)
    ctx.paint()
    ctx.restore()
    label(ctx, "resouces/LevelMap.png", int(720 * sc) + 20, 30 + sheet.get_height() * 0.2 + 16, 11)
    p.save(os.path.join(out, "contact-map.png"))


SHEETS = {"pieces": pieces_sheet, "effects": effects_sheet, "layouts": layouts_sheet, "map": map_sheet}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "out"))
    ap.add_argument("which", nargs="*", choices=list(SHEETS) + [[]], default=[])
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for name in a.which or list(SHEETS):
        SHEETS[name](a.out)
        print("contact_sheet: %s" % os.path.relpath(os.path.join(a.out, "contact-%s.png" % name)))


if __name__ == "__main__":
    main()
