# Shared by scripts/build, run and test: reads an optional preset name from the front of the
# arguments. Sets `root`, `preset` (dev, release or asan; default dev), `build_dir` and `rest`
# (the remaining arguments).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
parse_preset() {
  preset=dev
  case "${1:-}" in
    dev|release|asan) preset="$1"; shift ;;
  esac
  rest=("$@")
  build_dir="${PEBBLETON_BUILD_DIR:-$root/build/$preset}"
}
configure_and_build() {
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset "$preset" -B "$build_dir")
  fi
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build_dir" -j "$(nproc)" ${targets[@]+"${targets[@]}"}
}
