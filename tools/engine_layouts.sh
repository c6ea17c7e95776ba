#!/usr/bin/env bash
# Renders every screen and dialog layout through the engine (offscreen, headless) and puts them
# on one sheet, out/contact-layouts-engine.png. Needs a configured build tree with the engine
# libraries (scripts/build does it); builds them if needed, then compiles tools/layout_shot.cpp.
#   tools/engine_layouts.sh [BUILD_DIR]      default: build/dev
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
modules=(app content ui render scene audio host base)
targets=()
for m in "${modules[@]}"; do targets+=(--target "pe_$m"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}" >/dev/null
libs=()
for m in "${modules[@]}"; do libs+=("$build/engine/libpe_$m.a"); done
mkdir -p out/engine
g++ -std=c++20 -O1 -I. -DRAPIDJSON_HAS_STDSTRING=1 tools/layout_shot.cpp -o out/engine/layout_shot \
  -Wl,--start-group "${libs[@]}" -Wl,--end-group $(pkg-config --libs sdl2 SDL2_ttf libpng) -lpthread
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
shots=()
shot() { out/engine/layout_shot assets "out/engine/$1.png" "${@:2}"; shots+=("out/engine/$1.png"); }
shot LogoScene ui/LogoScene.csb
shot GameSceneMain ui/GameSceneMain.csb
for d in LevelStart StartGoals CompleteUI FailBuy BoosterShop CoinShop GamePause AudioSettings RateDlg BoosterMasker; do
  shot "$d" ui/GameSceneMain.csb "ui/$d.csb"
done
shot LeveLMapScene --plain ui/LevelSelectScene.csb ui/LeveLMapScene.csb
/usr/bin/python3 - "${shots[@]}" <<'PY'
import sys, cairo
files = sys.argv[1:]
sc, cols = 0.36, 7
w, h = int(720 * sc), int(1280 * sc)
rows = (len(files) + cols - 1) // cols
out = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * (w + 10) + 10, rows * (h + 30) + 10)
ctx = cairo.Context(out)
ctx.set_source_rgb(0.1, 0.1, 0.12)
ctx.paint()
for i, f in enumerate(files):
    x, y = 10 + (i % cols) * (w + 10), 10 + (i // cols) * (h + 30)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(sc, sc)
    ctx.set_source_surface(cairo.ImageSurface.create_from_png(f), 0, 0)
    ctx.paint()
    ctx.restore()
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_font_size(12)
    ctx.move_to(x, y + h + 18)
    ctx.show_text(f.split("/")[-1][:-4])
out.write_to_png("out/contact-layouts-engine.png")
print("engine_layouts: out/contact-layouts-engine.png (%d layouts)" % len(files))
PY
