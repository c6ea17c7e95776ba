#!/usr/bin/python3
"""Writes every layout under assets/ui/ (our JSON layout format, assets/README.md), laid out for
the 720 x 1280 design space with y growing upwards.

One visual language: dialogs are a cream panel with a ribbon title and a round red close button
at the top right; actions are glossy pills (green = go on, orange = pay, pink = video) or round
icon buttons; numbers are the game font, white with a dark outline. Things the player must see
stay inside x 70..650, which every phone shows (wider screens crop the sides).

Usage: tools/gen_layouts.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import write_json  # noqa: E402
from gen_resources import SEG0_H, SEG_BUTTONS, SEG_H  # noqa: E402

FONT = "fonts/LEMON-REGULAR.TTF"
COMMON = "resources/common/"
GAME = "resources/game/"
MAP = "resources/levelMap/"
BROWN = [110, 58, 22]
DARK = [70, 30, 80]
WHITE = [255, 255, 255]


# ---------------------------------------------------------------------------------------------
# Node builders

def node(name, pos=(0, 0), children=None, **kw):
    n = {"type": "Node", "name": name, "position": list(pos)}
    n.update(kw)
    if children:
        n["children"] = children
    return n


def sprite(name, picture, pos, children=None, **kw):
    n = {"type": "Sprite", "name": name, "picture": picture, "position": list(pos)}
    n.update(kw)
    if children:
        n["children"] = children
    return n


def image(name, picture, pos, children=None, **kw):
    n = sprite(name, picture, pos, children, **kw)
    n["type"] = "ImageView"
    return n


def text(name, string, pos, fs=32, colour=WHITE, outline=DARK, width=3, **kw):
    n = {"type": "Text", "name": name, "text": string, "font": FONT, "fontSize": fs, "textColor": list(colour),
         "position": list(pos)}
    if outline is not None and width > 0:
        n["outline"] = {"color": list(outline), "width": width}
    n.update(kw)
    return n


def button(name, pos, normal, pressed=None, disabled=None, label=None, size=44, outline=None, children=None, **kw):
    n = {"type": "Button", "name": name, "position": list(pos), "normal": normal}
    if pressed:
        n["pressed"] = pressed
    if disabled:
        n["disabled"] = disabled
    if label is not None:
        n.update({"text": label, "font": FONT, "fontSize": size, "textColor": WHITE,
                  "outline": {"color": list(outline or DARK), "width": 3}})
    n.update(kw)
    if children:
        n["children"] = children
    return n


PILLS = {"green": (40, 100, 20), "orange": (150, 64, 8), "pink": (130, 26, 64), "blue": (20, 66, 140)}


def pill(name, pos, colour, label, size=44, disabled=True, children=None, **kw):
    return button(name, pos, COMMON + "btn_%s.png" % colour, COMMON + "btn_%s_p.png" % colour,
                  COMMON + "btn_grey.png" if disabled else None, label, size, PILLS[colour], children, **kw)


def disc(name, pos, icon, **kw):
    return button(name, pos, COMMON + "btn_%s.png" % icon, COMMON + "btn_%s_p.png" % icon, **kw)


def layer(name, rgba, size, pos=(0, 0)):
    return {"type": "LayerColor", "name": name, "color": list(rgba), "size": list(size), "position": list(pos)}


def layout_ref(name, file, pos, tag, **kw):
    n = {"type": "Layout", "name": name, "file": file, "tag": tag, "position": list(pos)}
    n.update(kw)
    return n


def root(children, size=(720, 1280)):
    return {"type": "Node", "name": "root", "size": list(size), "children": children}


def doc(tree, timeline=None):
    d = {"format": "pebbleton-layout", "version": 1, "root": tree}
    if timeline:
        d["timeline"] = timeline
    return d


def key(frame, value, ease=None):
    k = {"frame": frame, "value": value}
    if ease:
        k["ease"] = ease
    return k


def track(node_name, prop, keys):
    return {"node": node_name, "property": prop, "keys": keys}


def timeline(tracks, duration, animations=None, fps=60):
    t = {"fps": fps, "duration": duration, "tracks": tracks}
    if animations:
        t["animations"] = [{"name": n, "from": a, "to": b} for (n, a, b) in animations]
    return t


def pulse(node_name, frames, lo=1.0, hi=1.08):
    return track(node_name, "scale", [key(0, [lo, lo], "sineInOut"), key(frames // 2, [hi, hi], "sineInOut"),
                                      key(frames, [lo, lo])])


def dim():
    """The dark veil of dialogs that do not use the popup's own mask."""
    return layer("dim", [0, 0, 0, 170], [720, 1280], [0, 0])


def dialog_frame(panel, title, panel_y=640, ribbon_y=None, close=None, ribbon="ribbon", title_size=44):
    """The panel, its ribbon title and (optionally) the close button, in design coordinates."""
    heights = {"panel_l": 880, "panel_m": 700, "panel_s": 480}
    top = panel_y + heights[panel] / 2
    ry = ribbon_y if ribbon_y is not None else top - 36
    out = [image("panel", COMMON + panel + ".png", [360, panel_y]),
           sprite("ribbon", COMMON + ribbon + ".png", [360, ry]),
           text("title", title, [360, ry + 8], title_size, WHITE, (110, 20, 50) if ribbon == "ribbon" else (30, 90, 20), 3)]
    if close:
        out.append(disc(close, [636, top - 46], "close", scale=0.8))
    return out


# ---------------------------------------------------------------------------------------------
# Screens

def logo_scene():
    pieces = []
    spots = [(120, 1130, 1101, 1.0), (600, 1150, 1104, 0.9), (90, 640, 1103, 0.8), (630, 620, 1102, 1.1),
             (170, 250, 1105, 0.9), (560, 240, 1106, 1.0), (360, 1190, 1341, 0.9)]
    for i, (x, y, code, s) in enumerate(spots):
        pieces.append(sprite("piece%d" % i, "candy/%d.png" % code, [x, y], scale=s))
    tree = root([
        sprite("bg", COMMON + "bg_logo.png", [360, 640]),
        sprite("rays", COMMON + "rays.png", [360, 860], scale=1.6, opacity=160),
        *pieces,
        sprite("title", COMMON + "logo_title.png", [360, 860]),
        text("tagline", "Match, pop and play!", [360, 700], 36, WHITE, (90, 40, 120), 3),
        pill("btnPlay", [360, 430], "green", "Play", 56, disabled=False, scale=1.2),
    ])
    tracks = [track("rays", "rotation", [key(0, 0), key(240, 30)]),
              track("title", "position", [key(0, [360, 860], "sineInOut"), key(120, [360, 876], "sineInOut"),
                                          key(240, [360, 860])]),
              track("btnPlay", "scale", [key(0, [1.2, 1.2], "sineInOut"), key(60, [1.28, 1.28], "sineInOut"),
                                         key(120, [1.2, 1.2], "sineInOut"), key(180, [1.28, 1.28], "sineInOut"),
                                         key(240, [1.2, 1.2])])]
    for i, (x, y, code, s) in enumerate(spots):
        d = 12 if i % 2 == 0 else -12
        tracks.append(track("piece%d" % i, "position", [key(0, [x, y], "sineInOut"), key(120, [x, y + d], "sineInOut"),
                                                        key(240, [x, y])]))
    return doc(tree, timeline(tracks, 240, [("loop", 0, 240)]))


def game_scene_main():
    star_x = [536, 583, 642]  # along the bar: 300, 2500 and 6000 points of 6000
    boosters = []
    for t, x in ((1, 215), (2, 360), (3, 505)):
        boosters.append(button("burstbut_%d" % t, [x, 178], GAME + "booster_btn.png", GAME + "booster_btn_p.png",
                               children=[sprite("icon", "resources/booster/buyburstp_%d.png" % t, [62, 68], scale=0.72),
                                         sprite("badge", GAME + "badge.png", [104, 28]),
                                         text("burstCnt", "3", [104, 29], 24, WHITE, (110, 10, 30), 2)]))
    tree = root([
        sprite("bg", COMMON + "bg_game.png", [360, 640]),
        # top bar
        disc("settingbut", [112, 1226], "pause", scale=0.78),
        sprite("levelRibbon", COMMON + "ribbon.png", [360, 1226], scale=[0.62, 0.7]),
        text("lbl_Level", "Level 1", [360, 1233], 32, WHITE, (110, 20, 50), 3),
        # moves, goals, score
        sprite("movesPanel", GAME + "panel_moves.png", [130, 1120], scale=0.92),
        text("movesCaption", "Moves", [130, 1160], 20, WHITE, DARK, 2),
        text("moveCnt", "0", [130, 1112], 56, WHITE, DARK, 4),
        sprite("goalsPanel", GAME + "panel_goals.png", [366, 1122]),
        node("target_parent", [366, 1126]),
        sprite("scorePanel", GAME + "panel_score.png", [589, 1122]),
        text("scoreCaption", "Score", [589, 1160], 20, BROWN, None, 0),
        text("scoreCnt", "0", [589, 1124], 32, WHITE, DARK, 3),
        sprite("starbarBg", GAME + "starbar_bg.png", [589, 1083]),
        image("markbar", GAME + "starbar_fill.png", [529, 1083], anchor=[0, 0.5]),
        *[sprite("markstar_%d" % i, COMMON + "markstar_0.png", [star_x[i], 1085], scale=0.72) for i in range(3)],
        # boosters
        sprite("boosterPanel", GAME + "panel_boosters.png", [360, 172]),
        *boosters,
    ])
    return doc(tree)


def target_node():
    tree = node("root", [0, 0], [
        sprite("sp_target", "candy/1101.png", [0, 0]),
        text("lbl_count", "0", [30, -30], 30, WHITE, DARK, 3),
        sprite("sp_complete", COMMON + "tick.png", [30, -28], visible=False),
    ])
    tracks = [track("sp_complete", "scale", [key(0, [0, 0], "backOut"), key(18, [1.25, 1.25], "sineOut"),
                                             key(30, [1, 1])]),
              track("sp_complete", "rotation", [key(0, -40, "sineOut"), key(18, 0)]),
              track("sp_target", "scale", [key(0, [1, 1], "sineOut"), key(10, [1.12, 1.12], "sineIn"),
                                           key(30, [1, 1])])]
    return doc(tree, timeline(tracks, 30, [("showFlag", 0, 30)]))


def booster_masker():
    # Slim panels: the top one stays above the highest board frame (y 1072 on a 7 x 9 board), the
    # bottom one below the booster counts (their badges start at y 117).
    top = image("panel_top", GAME + "mask_top.png", [0, 1084], anchor=[0, 0], size=[720, 196], children=[
        disc("btnClose", [656, 150], "close", scale=0.62),
        image("boosterBack", COMMON + "box_small.png", [104, 98], size=[136, 136]),
        image("ig_booster", "resources/booster/buyburstp_1.png", [104, 98], scale=0.95),
        image("Image_8", COMMON + "ribbon.png", [420, 154], scale=[0.66, 0.58], children=[
            text("lbl_boostertitle", "Hammer", [260, 60], 40, WHITE, (110, 20, 50), 3)]),
        text("lblDescription", "", [420, 72], 22, BROWN, None, 0, size=[420, 200], align="center"),
    ])
    bottom = image("panel_bottom", GAME + "mask_bottom.png", [0, 0], anchor=[0, 0], size=[720, 104], children=[
        text("hint", "Tap a piece on the board", [360, 52], 30, BROWN, None, 0)])
    return doc(root([top, bottom]))


def level_select_scene():
    segs = [sprite("seg0", MAP + "seg0.png", [360, SEG0_H / 2])]
    y = SEG0_H
    decor = {1: [(600, 1000, 1), (110, 520, 2)], 2: [(110, 1060, 3), (610, 300, 1)], 3: [(620, 1150, 2), (90, 380, 3)],
             4: [(110, 900, 1), (600, 560, 2)]}
    tag = 300
    for i in range(1, 5):
        templates = []
        for k, (bx, by) in enumerate(SEG_BUTTONS, start=1):
            templates.append(node("lv%d" % k, [bx, by], [
                button("button", [0, 0], MAP + "level_btn.png", MAP + "level_btn_p.png", MAP + "level_btn_lock.png"),
                {"type": "TextAtlas", "name": "label", "text": str(k), "charMap": MAP + "digits.png", "itemWidth": 26,
                 "itemHeight": 36, "startChar": "0", "position": [0, 10]},
                # a locked level's number, grey, over the locked button (the map fills it in)
                {"type": "TextAtlas", "name": "lockedLabel", "text": str(k), "charMap": MAP + "digits_lock.png",
                 "itemWidth": 26, "itemHeight": 36, "startChar": "0", "position": [0, 12], "visible": False},
                image("star", MAP + "star3.png", [0, -40], visible=False),
            ]))
        ani = []
        for j, (ax, ay, b) in enumerate(decor[i]):
            tag += 1
            if j == 0:
                ani.append(layout_ref("balloon%d" % j, "ui/MapBalloon.csb", [ax, ay], tag))
            else:
                ani.append(layout_ref("cloud%d" % j, "ui/MapCloud.csb", [ax, ay], tag))
        segs.append(sprite("seg%d" % i, MAP + "seg%d.png" % i, [360, y + SEG_H / 2],
                           children=[node("level", [0, 0], templates), node("ani", [0, 0], ani)]))
        y += SEG_H
    segs.append(sprite("maplock", MAP + "cloud_lock.png", [360, y + 150]))
    return doc(root(segs, size=(720, y + 300)))


def map_balloon(index=1):
    tree = node("root", [0, 0], [sprite("balloon", MAP + "balloon%d.png" % index, [0, 0])])
    tracks = [track("balloon", "position", [key(0, [0, 0], "sineInOut"), key(90, [0, 18], "sineInOut"), key(180, [0, 0])]),
              track("balloon", "rotation", [key(0, -5, "sineInOut"), key(90, 5, "sineInOut"), key(180, -5)])]
    return doc(tree, timeline(tracks, 180, [("loop", 0, 180)]))


def map_cloud():
    tree = node("root", [0, 0], [sprite("cloud", MAP + "cloud_small.png", [0, 0], opacity=220)])
    tracks = [track("cloud", "position", [key(0, [-20, 0], "sineInOut"), key(240, [20, 0], "sineInOut"),
                                          key(480, [-20, 0])])]
    return doc(tree, timeline(tracks, 480, [("loop", 0, 480)]))


def leve_l_map_scene():
    coin_bar = sprite("coin_bar", MAP + "coin_bar.png", [180, 1214], children=[
        sprite("coin", COMMON + "coin.png", [36, 40]),
        text("lbl_coin", "0", [120, 42], 34, WHITE, DARK, 3),
        button("btn_buy", [206, 40], COMMON + "btn_plus.png", COMMON + "btn_plus_p.png"),
    ])
    return doc(root([coin_bar, disc("level_setting", [620, 1214], "settings", scale=0.82)]))


def next_level():
    # The map places this 50 units below the level button's centre; the pin floats above the button.
    tree = node("root", [0, 0], [sprite("shadow", COMMON + "markstar_0.png", [0, 104], scale=[1.2, 0.35], opacity=90,
                                        color=[0, 0, 0]),
                                 sprite("pin", MAP + "pin.png", [0, 160])])
    tracks = [track("pin", "position", [key(0, [0, 160], "sineOut"), key(24, [0, 184], "sineIn"), key(48, [0, 160])]),
              track("pin", "scale", [key(0, [1.08, 0.92], "sineOut"), key(8, [1, 1]), key(44, [1, 1], "sineIn"),
                                     key(48, [1.08, 0.92])])]
    return doc(tree, timeline(tracks, 48, [("loop", 0, 48)]))


def level_start():
    tree = root([
        *dialog_frame("panel_m", "Level", close="levelexitbut"),
        text("levelNum", "1", [360, 850], 80, WHITE, DARK, 5),
        text("goalsCaption", "Goals", [360, 770], 34, BROWN, None, 0),
        image("goalsBox", COMMON + "box_wide.png", [360, 670]),
        node("target_parent", [360, 670]),
        pill("levelstart_but", [360, 440], "green", "Play", 52, disabled=False),
    ])
    return doc(tree)


def start_goals():
    tree = root([
        *dialog_frame("panel_s", "Goals"),
        image("goalsBox", COMMON + "box_wide.png", [360, 640]),
        node("target_parent", [360, 640]),
        text("go", "Let's go!", [360, 490], 40, WHITE, DARK, 3),
    ])
    return doc(tree)


def complete_star():
    tree = node("root", [0, 0], [sprite("base", COMMON + "star_big_0.png", [0, 0]),
                                 sprite("lit", COMMON + "star_big_1.png", [0, 0], scale=0, opacity=0)])
    # Long on purpose: the success dialog plays the stars at 5.5 times normal speed.
    tracks = [track("lit", "scale", [key(0, [0, 0], "sineOut"), key(100, [1.3, 1.3], "sineInOut"), key(165, [1, 1])]),
              track("lit", "opacity", [key(0, 0), key(40, 255)]),
              track("lit", "rotation", [key(0, -40, "sineOut"), key(100, 0)])]
    return doc(tree, timeline(tracks, 165, [("pop", 0, 165)]))


def complete_ui():
    frame = dialog_frame("panel_l", "Level complete!", ribbon="ribbon_green", title_size=40)
    frame.insert(1, sprite("rays", COMMON + "rays.png", [360, 895], scale=1.05, opacity=190))
    tree = root([
        *frame,
        # Grey slots under the stars: a star not won is hidden, and its slot shows it empty.
        sprite("slot1", COMMON + "star_slot.png", [212, 880], scale=0.78),
        sprite("slot2", COMMON + "star_slot.png", [360, 915]),
        sprite("slot3", COMMON + "star_slot.png", [508, 880], scale=0.78),
        layout_ref("star1", "ui/CompleteStar.csb", [212, 880], 201, scale=0.78),
        layout_ref("star2", "ui/CompleteStar.csb", [360, 915], 202),
        layout_ref("star3", "ui/CompleteStar.csb", [508, 880], 203, scale=0.78),
        image("resultBox", COMMON + "box_wide.png", [360, 690]),
        text("levelCaption", "Level", [190, 725], 34, BROWN, None, 0, anchor=[0, 0.5]),
        text("levelNum", "1", [530, 725], 40, WHITE, DARK, 3, anchor=[1, 0.5]),
        text("scoreCaption", "Score", [190, 655], 34, BROWN, None, 0, anchor=[0, 0.5]),
        text("scoreNum", "0", [530, 655], 40, WHITE, DARK, 3, anchor=[1, 0.5]),
        sprite("coin", COMMON + "coin_big.png", [300, 530]),
        text("plus", "+", [362, 532], 52, WHITE, DARK, 3),
        text("goldNum", "0", [392, 532], 56, [255, 230, 90], (120, 60, 0), 4, anchor=[0, 0.5]),
        disc("complete_exit", [168, 330], "home"),
        disc("replay", [286, 330], "replay"),
        pill("upLevel", [482, 330], "green", "Next", 48, disabled=False),
    ])
    return doc(tree)


def fail_buy():
    tree = root([
        dim(),
        *dialog_frame("panel_l", "Out of moves", close="exit", title_size=40),
        sprite("movesBubble", GAME + "panel_moves.png", [360, 880], scale=1.1),
        text("plus5", "+5", [360, 878], 72, WHITE, DARK, 4),
        text("offer", "Keep playing with 5 more moves!", [360, 745], 30, BROWN, None, 0, size=[520, 90],
             align="center"),
        image("coinBox", COMMON + "box_small.png", [360, 648]),
        sprite("coin", COMMON + "coin.png", [290, 648]),
        text("lblCoin", "0", [322, 650], 36, WHITE, DARK, 3, anchor=[0, 0.5]),
        pill("failBuy_but", [360, 530], "orange", "15", 46, children=[sprite("coin", COMMON + "coin.png", [92, 56])]),
        pill("video_but", [360, 410], "pink", "Free", 46, children=[
            sprite("icon", COMMON + "icon_video.png", [60, 56], scale=0.55)]),
        disc("replay", [360, 285], "replay"),
    ])
    tracks = [pulse("plus5", 60, 1.0, 1.12), pulse("movesBubble", 60, 1.1, 1.16)]
    return doc(tree, timeline(tracks, 60, [("loop", 0, 60)]))


def booster_shop():
    tree = root([
        dim(),
        *dialog_frame("panel_m", "Boosters", close="btnClose"),
        image("boosterBox", COMMON + "box_small.png", [360, 820], size=[200, 170]),
        image("ig_booster", "resources/booster/buyburstp_1.png", [360, 822], scale=1.2),
        text("pack", "x3", [452, 760], 40, WHITE, DARK, 3),
        text("lblDescription", "", [360, 645], 30, BROWN, None, 0, size=[550, 160], align="center"),
        image("coinBox", COMMON + "box_small.png", [360, 520]),
        sprite("coin", COMMON + "coin.png", [290, 520]),
        text("lblCoin", "0", [322, 522], 36, WHITE, DARK, 3, anchor=[0, 0.5]),
        pill("btnBuy", [360, 400], "green", None, children=[
            sprite("coin", COMMON + "coin.png", [92, 56]),
            text("lbl_price", "39", [160, 58], 46, WHITE, (40, 100, 20), 3)]),
    ])
    return doc(tree)


def offer(name, y, pile, caption, coins):
    return image(name, COMMON + "offer_bar.png", [360, y], children=[
        # The pile keeps left of x 140 and the texts are centred at 226, so the longest caption
        # ("Watch a video") clears both the pile and the button.
        sprite("pile", COMMON + pile, [80, 70], scale=0.86),
        text("lbl_coin", str(coins), [226, 86], 48, [255, 230, 90], (120, 60, 0), 4),
        text("caption", caption, [226, 38], 22, BROWN, None, 0),
        button("btn_ads", [420, 70], COMMON + "btn_green.png", COMMON + "btn_green_p.png", COMMON + "btn_grey.png",
               scale=0.7, children=[text("lbl", "Get", [140, 58], 44, WHITE, (40, 100, 20), 3)]),
    ])


def coin_shop():
    tree = root([
        *dialog_frame("panel_m", "Free coins", close="exit"),
        offer("ig_bar1", 780, "coin_pile_s.png", "Watch an ad", 5),
        offer("ig_bar2", 590, "coin_pile_l.png", "Watch a video", 25),
        text("note", "Each offer comes back after 15 minutes.", [360, 440], 24, BROWN, None, 0, size=[520, 70],
             align="center"),
    ])
    return doc(tree)


def audio_button(name, pos, picture):
    return button(name, pos, picture, children=[sprite("Image_4", COMMON + "off_mark.png", [48, 52], visible=False)])


def audio_settings():
    tree = root([
        *dialog_frame("panel_s", "Settings", close="exit"),
        audio_button("setting_audio_bk", [262, 660], COMMON + "music.png"),
        audio_button("setting_audio_eff", [458, 660], COMMON + "sound.png"),
        text("musicCaption", "Music", [262, 578], 30, BROWN, None, 0),
        text("soundCaption", "Sound", [458, 578], 30, BROWN, None, 0),
    ])
    return doc(tree)


def game_pause():
    tree = root([
        *dialog_frame("panel_m", "Paused", close="exit"),
        audio_button("setting_audio_bk", [262, 830], COMMON + "music.png"),
        audio_button("setting_audio_eff", [458, 830], COMMON + "sound.png"),
        text("musicCaption", "Music", [262, 750], 28, BROWN, None, 0),
        text("soundCaption", "Sound", [458, 750], 28, BROWN, None, 0),
        pill("btnResume", [360, 630], "green", "Resume", 46, disabled=False),
        disc("btnHome", [262, 452], "home"),
        disc("btnReplay", [458, 452], "replay"),
    ])
    return doc(tree)


def rate_dlg():
    tree = root([
        dim(),
        *dialog_frame("panel_s", "Rate us!", close="exit"),
        sprite("face", COMMON + "rate_face.png", [360, 712]),
        text("ask", "Enjoying Pebbleton? Give us five stars!", [360, 578], 26, BROWN, None, 0, size=[500, 70],
             align="center"),
        pill("btnRate", [360, 475], "green", "Rate", 46, disabled=False),
    ])
    tracks = [track("face", "scale", [key(0, [0, 0], "sineOut"), key(20, [1.15, 1.15], "sineInOut"), key(32, [1, 1])]),
              track("face", "rotation", [key(0, -20, "sineOut"), key(20, 0)])]
    return doc(tree, timeline(tracks, 32, [("show", 0, 32)]))


def profile_notice():
    """Told once at start: the saved profile was unreadable and set aside, or another copy of the
    game holds it. The message is written by the game."""
    tree = root([
        dim(),
        *dialog_frame("panel_s", "Your progress"),
        text("message", "", [360, 640], 28, BROWN, None, 0, size=[520, 190], align="center"),
        pill("btnOk", [360, 475], "green", "OK", 46, disabled=False),
    ])
    return doc(tree)


def shuf():
    tree = root([
        sprite("rays", COMMON + "rays.png", [360, 660], scale=1.0, opacity=0),
        sprite("icon", COMMON + "shuffle.png", [360, 720], scale=0),
        sprite("banner", COMMON + "ribbon.png", [360, 610], scale=0),
        text("label", "Shuffle!", [360, 618], 48, WHITE, (110, 20, 50), 3, scale=0),
    ])
    pop = [key(0, [0, 0], "sineOut"), key(10, [1.15, 1.15], "sineInOut"), key(16, [1, 1]), key(48, [1, 1], "sineIn"),
           key(60, [0.6, 0.6])]
    fade = [key(0, 255), key(48, 255), key(60, 0)]
    tracks = [track("banner", "scale", pop), track("label", "scale", pop), track("icon", "scale", pop),
              track("banner", "opacity", fade), track("label", "opacity", fade), track("icon", "opacity", fade),
              track("icon", "rotation", [key(0, -30, "sineOut"), key(16, 0)]),
              track("rays", "opacity", [key(0, 0), key(10, 170), key(48, 170), key(60, 0)]),
              track("rays", "rotation", [key(0, 0), key(60, 40)])]
    return doc(tree, timeline(tracks, 60, [("show", 0, 60)]))


def layouts():
    return {
        "ui/LogoScene.csb": logo_scene(),
        "ui/GameSceneMain.csb": game_scene_main(),
        "ui/TargetNode.csb": target_node(),
        "ui/BoosterMasker.csb": booster_masker(),
        "ui/LevelSelectScene.csb": level_select_scene(),
        "ui/MapBalloon.csb": map_balloon(),
        "ui/MapCloud.csb": map_cloud(),
        "ui/LeveLMapScene.csb": leve_l_map_scene(),
        "ui/nextlevel.csb": next_level(),
        "ui/LevelStart.csb": level_start(),
        "ui/StartGoals.csb": start_goals(),
        "ui/CompleteStar.csb": complete_star(),
        "ui/CompleteUI.csb": complete_ui(),
        "ui/FailBuy.csb": fail_buy(),
        "ui/BoosterShop.csb": booster_shop(),
        "ui/CoinShop.csb": coin_shop(),
        "ui/AudioSettings.csb": audio_settings(),
        "ui/GamePause.csb": game_pause(),
        "ui/RateDlg.csb": rate_dlg(),
        "ui/ProfileNotice.csb": profile_notice(),
        "ui/shuf.csb": shuf(),
    }


def main():
    docs = layouts()
    for path, d in docs.items():
        write_json(path, d)
    print("gen_layouts: %d layouts" % len(docs))


if __name__ == "__main__":
    main()
