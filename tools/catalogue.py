"""What the game asks the content for: the one list the generators, the checkers and the
manifest are built from.

Every path here is a literal path the game code uses (including "resouces/" and
"ui/LeveLMapScene.csb" as they are spelled). A layout's requirements name the children the game
looks up: a plain name is looked up anywhere in the tree; "a/b" means a node named b that is a
direct child of a node named a.
"""

# ---------------------------------------------------------------------------------------------
# Board pictures "candy/%i.png"

def _r(a, b):
    return list(range(a, b + 1))


PIECE_CODES = (
    [0, 100, 101]
    + _r(1101, 1106) + [1121, 1122, 1125, 1141] + _r(1142, 1145) + [11420] + _r(1146, 1156) + [1161]
    + _r(1201, 1206) + _r(1301, 1306) + _r(1311, 1316) + _r(1321, 1326) + _r(1331, 1336) + [1341, 1403]
    + _r(1501, 1505) + [1601, 1606, 1620, 1607] + _r(1608, 1617) + [1702, 1706] + _r(1901, 1906)
    + _r(1911, 1913) + [1915, 1951, 1952] + _r(3001, 3006)
)
CANDY_EXTRA = ["candy/selectTile.png", "candy/bottomhole.png", "candy/frameJoint.png", "candy/frameCorner.png"]
CANDY_PICTURES = ["candy/%d.png" % c for c in PIECE_CODES] + CANDY_EXTRA

# Pictures the game code itself names (the layouts name more; they are listed with the layouts).
GAME_PICTURES = [
    "resources/common/markstar_0.png", "resources/common/markstar_1.png",
    "resources/common/music.png", "resources/common/music1.png",
    "resources/common/sound.png", "resources/common/sound1.png",
    "resources/booster/buyburstp_1.png", "resources/booster/buyburstp_2.png", "resources/booster/buyburstp_3.png",
    "resources/levelMap/cloud_comingsoon.png",
    "resources/feel/spark.png",
] + ["resources/feel/shine_%d.png" % colour for colour in range(1, 7)]

SHEET = "resouces/LevelMap.plist"
SHEET_FRAMES_REQUIRED = ["resources/levelMap/star1.png", "resources/levelMap/star2.png",
                         "resources/levelMap/star3.png"]

FONT = "fonts/LEMON-REGULAR.TTF"

# ---------------------------------------------------------------------------------------------
# Layouts: required children, nested children, whether a timeline must exist, named animations,
# and nodes that must carry a nested layout with a timeline of its own (attached under their tag).

LAYOUTS = {
    "ui/LogoScene.csb": {"children": ["btnPlay"], "timeline": True},
    "ui/GameSceneMain.csb": {
        "children": ["markstar_0", "markstar_1", "markstar_2", "markbar", "scoreCnt", "moveCnt",
                     "burstbut_1", "burstbut_2", "burstbut_3", "settingbut", "lbl_Level", "target_parent"],
        "nested": ["burstbut_1/burstCnt", "burstbut_2/burstCnt", "burstbut_3/burstCnt"],
    },
    "ui/TargetNode.csb": {"children": ["sp_target", "lbl_count", "sp_complete"], "timeline": True,
                          "animations": ["showFlag"]},
    "ui/BoosterMasker.csb": {
        "children": ["panel_top", "panel_bottom"],
        "nested": ["panel_top/btnClose", "panel_top/ig_booster", "panel_top/Image_8", "Image_8/lbl_boostertitle",
                   "panel_top/lblDescription"],
    },
    "ui/LevelSelectScene.csb": {
        "children": ["seg0", "seg1", "seg2", "seg3", "seg4", "maplock"],
        "nested": ["seg%d/level" % i for i in range(1, 5)] + ["seg%d/ani" % i for i in range(1, 5)]
        + ["lv%d/%s" % (k, n) for k in range(1, 6) for n in ("button", "label", "star")],
    },
    "ui/LeveLMapScene.csb": {"children": ["coin_bar", "level_setting"],
                             "nested": ["coin_bar/btn_buy", "coin_bar/lbl_coin"]},
    "ui/nextlevel.csb": {"children": [], "timeline": True},
    "ui/LevelStart.csb": {"children": ["levelNum", "levelstart_but", "levelexitbut", "target_parent"]},
    "ui/StartGoals.csb": {"children": ["target_parent"]},
    "ui/CompleteUI.csb": {
        "children": ["levelNum", "scoreNum", "goldNum", "complete_exit", "replay", "upLevel", "star1", "star2",
                     "star3"],
        "timelineNodes": ["star1", "star2", "star3"],
    },
    "ui/FailBuy.csb": {"children": ["lblCoin", "video_but", "failBuy_but", "exit", "replay"], "timeline": True},
    "ui/BoosterShop.csb": {"children": ["lblDescription", "ig_booster", "lblCoin", "btnBuy", "btnClose"],
                           "nested": ["btnBuy/lbl_price"]},
    "ui/CoinShop.csb": {"children": ["exit", "ig_bar1", "ig_bar2"],
                        "nested": ["ig_bar1/lbl_coin", "ig_bar1/btn_ads", "ig_bar2/lbl_coin", "ig_bar2/btn_ads",
                                   "btn_ads/lbl"]},
    "ui/AudioSettings.csb": {"children": ["setting_audio_eff", "setting_audio_bk", "exit"],
                             "nested": ["setting_audio_eff/Image_4", "setting_audio_bk/Image_4"]},
    "ui/GamePause.csb": {"children": ["setting_audio_eff", "setting_audio_bk", "exit", "btnHome", "btnResume",
                                      "btnReplay"],
                         "nested": ["setting_audio_eff/Image_4", "setting_audio_bk/Image_4"]},
    "ui/RateDlg.csb": {"children": ["btnRate", "exit"], "timeline": True},
    "ui/shuf.csb": {"children": [], "timeline": True},
    "ui/ProfileNotice.csb": {"children": ["message", "btnOk"]},
}

# Layouts of our own that the layouts above insert (type "Layout"); the game never loads them by
# name, but they are loaded with their parents.
INNER_LAYOUTS = {
    "ui/CompleteStar.csb": {"children": ["base", "lit"], "timeline": True},
    "ui/MapBalloon.csb": {"children": ["balloon"], "timeline": True},
    "ui/MapCloud.csb": {"children": ["cloud"], "timeline": True},
}

# Buttons the game wires (type must be "Button"); texts it writes (type "Text" or "TextAtlas").
BUTTON_NAMES = {"btnPlay", "burstbut_1", "burstbut_2", "burstbut_3", "settingbut", "btnClose", "btn_buy",
                "level_setting", "levelstart_but", "levelexitbut", "complete_exit", "replay", "upLevel",
                "video_but", "failBuy_but", "exit", "btnBuy", "btn_ads", "setting_audio_eff", "setting_audio_bk",
                "btnHome", "btnResume", "btnReplay", "btnRate", "button", "btnOk"}
TEXT_NAMES = {"scoreCnt", "moveCnt", "burstCnt", "lbl_Level", "lbl_count", "lbl_boostertitle", "lblDescription",
              "lbl_coin", "levelNum", "scoreNum", "goldNum", "lblCoin", "lbl_price", "lbl", "label", "message"}

# ---------------------------------------------------------------------------------------------
# Skeletal effects: effect number -> folders (each holds skeleton.json and skeleton.atlas).

def _variants(base):
    return ["%s/json/json_%d" % (base, k) for k in (1, 2, 3)]


EFFECTS = {
    0: ["anieff/sugar_effect/sugar_effect_%d" % k for k in (1, 2, 3)],
    1: ["anieff/arrow/h_arrow"],
    2: ["anieff/arrow/v_arrow"],
    3: ["anieff/arrow/arrow_arrow"],
    4: ["anieff/bomb"],
    5: ["anieff/bomb-arrow"],
    6: ["anieff/butterfly/red_butterfly"],
    7: ["anieff/butterfly/orange_butterfly"],
    8: ["anieff/butterfly/green_butterfly"],
    9: ["anieff/butterfly/blue_butterfly"],
    10: ["anieff/butterfly/purple_butterfly"],
    11: ["anieff/butterfly/blue_butterfly"],
    12: ["anieff/circle"],
    16: _variants("anieff/cracking_of_cake"),
    17: _variants("anieff/cracking_of_cat"),
    18: _variants("anieff/cracking_of_chain"),
    19: _variants("anieff/cracking_of_devil"),
    20: _variants("anieff/cracking_of_glass"),
    21: _variants("anieff/cracking_of_roaster"),
    22: _variants("anieff/cracking_of_snow"),
    23: ["anieff/action_creating&bonus/json"],
    24: ["anieff/action_of_arrow/json"],
    25: ["anieff/butterfly_end/json"],
    26: ["anieff/bomb_continuing_2/json"],
    27: ["anieff/circle_continuing/json"],
    28: _variants("anieff/cracking_of_yellow_liq"),
    29: _variants("anieff/cracking_of_red_liq"),
    30: _variants("anieff/cracking_of_bubble"),
    31: _variants("anieff/h_arrow_end"),
    32: _variants("anieff/v_arrow_end"),
    33: ["anieff/circle_end/json"],
    34: ["anieff/butterfly/color_butterfly"],
    35: _variants("anieff/cracking_of_strawberry"),
    37: ["anieff/two_circle/json"],
    100: ["anieff/hammer/json"],
    101: ["anieff/5th_round_notification/json"],
}
LOOPING_EFFECTS = {6, 7, 8, 9, 10, 11, 26, 27, 33, 34}

# The level-complete animation, with its own file names.
RAINBOW = ("anieff/rainbow/rainbow_1.json", "anieff/rainbow/rainbow_1.atlas")

# ---------------------------------------------------------------------------------------------
# Sounds

MUSIC = ["sound/MenuMusic.mp3", "sound/GamePlay.mp3"]
SOUND_EFFECTS = ["sound/level_ok.mp3", "sound/level_end.mp3", "sound/bomb_bomb.mp3", "sound/bomb_arr.mp3",
                 "sound/match_but.mp3", "sound/match_arr.mp3", "sound/match_bomb.mp3", "sound/match_cir.mp3",
                 "sound/bonus_fly.mp3", "sound/collision.mp3", "sound/al_go.mp3", "sound/mismatch.mp3",
                 "sound/bomb_1.mp3"]

# Sounds of the game's feel (SoundManager::szFeelFiles, in its order): a button click, the chime
# of a goal piece reaching its counter, one note per cascade step.
FEEL_SOUNDS = ["sound/click.mp3", "sound/goal_chime.mp3"] + ["sound/cascade_%d.mp3" % k for k in range(1, 7)]


def effect_folders():
    """Every effect folder once, in catalogue order."""
    seen = []
    for n in sorted(EFFECTS):
        for f in EFFECTS[n]:
            if f not in seen:
                seen.append(f)
    return seen
