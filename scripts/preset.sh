# Shared by scripts/build, run and test: reads an optional preset name from the front of the
# arguments. Sets `root`, `preset` (dev, release, asan or tsan; default dev), `build_dir` and `rest`
# (the remaining arguments). The build and ctest run `parallel_jobs` jobs at a time:
# $CMAKE_BUILD_PARALLEL_LEVEL when it is set (a positive whole number), else the number of
# processors.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
parallel_jobs() {
  local level="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
  if [ -z "$level" ]; then
    nproc
  elif [[ "$level" =~ ^[1-9][0-9]*$ ]]; then
    echo "$level"
  else
    echo "$(basename "$0"): CMAKE_BUILD_PARALLEL_LEVEL='$level' is not a positive whole number" >&2
    return 2
  fi
}
parse_preset() {
  preset=dev
  case "${1:-}" in
    dev|release|asan|tsan) preset="$1"; shift ;;
  esac
  rest=("$@")
  build_dir="${PEBBLETON_BUILD_DIR:-$root/build/$preset}"
}
configure_and_build() {
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset "$preset" -B "$build_dir")
  fi
  local jobs
  jobs="$(parallel_jobs)" || exit 2
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build_dir" -j "$jobs" ${targets[@]+"${targets[@]}"}
}
