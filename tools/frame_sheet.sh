#!/usr/bin/env bash
# Renders the start board of every shipped level through the engine (pebbleton-sim preview) and
# puts the boards with their frames on review sheets: out/contact-frames.png (720 x 1280 screens)
# and out/contact-frames-tall.png (the tall screen class, 1080 x 2160). Each board also gets a
# zoomed strip of its four outer corners, where the frame's corner caps meet the edges.
#   tools/frame_sheet.sh [BUILD_DIR]      default: build/dev (pebbleton-sim must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
sim="$build/hosts/sim/pebbleton-sim"
[ -x "$sim" ] || { echo "frame_sheet: $sim not found (build it first)" >&2; exit 1; }
levels=$(/usr/bin/python3 -c 'import json; print(len(json.load(open("assets/data/level-1-100.json"))))')
mkdir -p out/frames
for res in 1280 2160; do
  seq 1 "$levels" | xargs -P 6 -I{} "$sim" preview --level {} --dev-resolution "$res" --out "out/frames/$res-{}.png" >/dev/null
done
/usr/bin/python3 - "$levels" <<'PY'
import json, sys
import cairo
levels = int(sys.argv[1])
data = json.load(open("assets/data/level-1-100.json"))
for res, name in ((1280, "contact-frames"), (2160, "contact-frames-tall")):
    thumbs = []
    for n in range(1, levels + 1):
        thumbs.append((n, cairo.ImageSurface.create_from_png("out/frames/%d-%d.png" % (res, n))))
    w0, h0 = thumbs[0][1].get_width(), thumbs[0][1].get_height()
    # The board area of the screen (design y 1080 down to 230), scaled to 216 wide.
    top, height = int(h0 * 200 / 1280), int(h0 * 850 / 1280)
    sc = 216.0 / w0
    tw, th = 216, int(height * sc)
    cols = 10
    rows = (len(thumbs) + cols - 1) // cols
    cell_h = th + 24
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * (tw + 8) + 8, rows * cell_h + 8)
    ctx = cairo.Context(out)
    ctx.set_source_rgb(0.12, 0.1, 0.14)
    ctx.paint()
    for i, (n, s) in enumerate(thumbs):
        x, y = 8 + (i % cols) * (tw + 8), 8 + (i // cols) * cell_h
        ctx.save()
        ctx.rectangle(x, y, tw, th)
        ctx.clip()
        ctx.translate(x, y)
        ctx.scale(sc, sc)
        ctx.set_source_surface(s, 0, -top)
        ctx.paint()
        ctx.restore()
        fc, fr, bw, bh = data[n - 1]["boardSize"]
        ctx.set_source_rgb(1, 1, 1)
        ctx.select_font_face("Comfortaa", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(13)
        ctx.move_to(x + 2, y + th + 16)
        ctx.show_text("%d  (%d x %d)" % (n, bw, bh))
    out.write_to_png("out/%s.png" % name)
    print("wrote out/%s.png (%d boards)" % (name, len(thumbs)))

# Corners, one row per board size, at 720 x 1280 (one pixel per design unit).
def geometry(w, h):
    table = {(6, 6): (980, 87), (6, 8): (1040, 87), (6, 9): (1055, 82), (7, 6): (970, 87), (7, 8): (1040, 87),
             (7, 9): (1065, 82), (8, 6): (970, 87), (8, 8): (1010, 82), (8, 9): (1045, 81)}
    if (w, h) in table:
        return table[(w, h)]
    return (1000, 91) if w in (6, 7) else (1000, 87) if w == 8 else (1000, 76)
first = {}
for n in range(1, levels + 1):
    fc, fr, bw, bh = data[n - 1]["boardSize"]
    cells = data[n - 1]["candyBox"]
    corners = [cells[(fr - 1 + r) * 9 + fc - 1 + c]["boxID"] for r in (0, bh - 1) for c in (0, bw - 1)]
    if all(corners):  # a board whose four corners are cells
        first.setdefault((bw, bh), n)
crop, zoom = 40, 4
size = crop * zoom
out = cairo.ImageSurface(cairo.FORMAT_ARGB32, 150 + 4 * (size + 8), len(first) * (size + 8) + 8)
ctx = cairo.Context(out)
ctx.set_source_rgb(0.12, 0.1, 0.14)
ctx.paint()
for r, ((bw, bh), n) in enumerate(sorted(first.items())):
    top, cell = geometry(bw, bh)
    half = cell // 2
    x0 = 360 - ((bw - 1) // 2) * cell if bw % 2 else 360 - (bw // 2) * cell + half
    left, right = x0 - half, x0 - half + bw * cell
    bottom = top - bh * cell
    s = cairo.ImageSurface.create_from_png("out/frames/1280-%d.png" % n)
    y = 8 + r * (size + 8)
    ctx.set_source_rgb(1, 1, 1)
    ctx.select_font_face("Comfortaa", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(16)
    ctx.move_to(8, y + 30)
    ctx.show_text("%d x %d" % (bw, bh))
    ctx.move_to(8, y + 54)
    ctx.show_text("cell %d, level %d" % (cell, n))
    for k, (cx, cy) in enumerate(((left, top), (right, top), (right, bottom), (left, bottom))):
        sx, sy = cx - crop // 2, 1280 - cy - crop // 2
        x = 150 + k * (size + 8)
        ctx.save()
        ctx.rectangle(x, y, size, size)
        ctx.clip()
        ctx.translate(x, y)
        ctx.scale(zoom, zoom)
        ctx.set_source_surface(s, -sx, -sy)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST)
        ctx.paint()
        ctx.restore()
out.write_to_png("out/contact-frame-corners.png")
print("wrote out/contact-frame-corners.png (%d board sizes)" % len(first))
PY
