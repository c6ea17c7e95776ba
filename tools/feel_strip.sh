#!/usr/bin/env bash
# Frame strips of the board's feel, drawn by the game itself offscreen: out/feel-strip.png (a
# move and its cascade, two area bombs swapped, a one-star win, the level map at its start).
# Needs a configured build tree with the game library built (default build/dev).
#   tools/feel_strip.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
[ -f "$build/game/libpebbleton_game.a" ] || { echo "feel_strip: build $build first" >&2; exit 1; }
libs=("$build/game/libpebbleton_game.a")
for m in app content ui render scene audio host base; do libs+=("$build/engine/libpe_$m.a"); done
mkdir -p out/engine
g++ -std=c++20 -O1 -I. -Itests -DRAPIDJSON_HAS_STDSTRING=1 -DPEBBLETON_TEST_ASSETS="\"$PWD/assets\"" \
  $(pkg-config --cflags sdl2) tools/feel_strip.cpp -o out/engine/feel_strip \
  -Wl,--start-group "${libs[@]}" -Wl,--end-group $(pkg-config --libs sdl2 SDL2_ttf libpng) -lpthread -ldl
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy out/engine/feel_strip out/feel-strip.png
