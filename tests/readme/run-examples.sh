#!/usr/bin/env bash
# Runs every shell example of a README (its ```sh, ```bash and ```shell blocks) the way a reader
# would paste it at the repository root, against a build:
#   run-examples.sh README.md BUILD_DIR [RUNS_CAP]
# Each block runs as one bash script under `set -euo pipefail`, so every command in it must
# succeed. It runs in a scratch folder that mirrors the README's folder (its entries linked in,
# BUILD_DIR as build/dev), with no display and XDG_DATA_HOME in the scratch folder, so nothing
# outside it is written. Lines that start with scripts/ (they install packages and build) are
# left out; `--runs N` above RUNS_CAP (default 20) runs RUNS_CAP games. Exit 1 when a block
# fails (its output is shown), 2 on a bad command line.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: run-examples.sh README.md BUILD_DIR [RUNS_CAP]" >&2
  exit 2
fi
readme="$1"
build="$(cd "$2" && pwd)"
cap="${3:-20}"
if [ ! -f "$readme" ]; then
  echo "run-examples.sh: no README at '$readme'" >&2
  exit 2
fi
source_root="$(cd "$(dirname "$readme")" && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/readme-examples.XXXXXX")"
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/build" "$work/data"
for entry in "$source_root"/* "$source_root"/.[!.]*; do
  [ -e "$entry" ] || continue
  name="$(basename "$entry")"
  case "$name" in build|.git) continue ;; esac
  ln -s "$entry" "$root/$name"
done
ln -s "$build" "$root/build/dev"

# The blocks, one file each; a line at its start names the README line the block starts on.
awk -v out="$work/block" '
  /^```(sh|bash|shell)[[:space:]]*$/ { n++; file = sprintf("%s-%03d.sh", out, n); print "# README line " NR + 1 > file; inside = 1; next }
  /^```/ { if (inside) close(file); inside = 0; next }
  inside { print > file }
' "$readme"

blocks=("$work"/block-*.sh)
if [ ! -e "${blocks[0]}" ]; then
  echo "run-examples.sh: $readme has no shell examples" >&2
  exit 1
fi

failed=0
ran=0
for block in "${blocks[@]}"; do
  where="$(head -n 1 "$block")"
  script="$work/run.sh"
  {
    echo "set -euo pipefail"
    tail -n +2 "$block" | while IFS= read -r line; do
      if [[ "$line" =~ ^[[:space:]]*scripts/ ]]; then
        echo "# left out (installs and builds): $line"
        continue
      fi
      # Cap --runs N at the limit; everything else stays as written.
      while [[ "$line" =~ (.*--runs[[:space:]]+)([0-9]+)(.*) ]] && [ "${BASH_REMATCH[2]}" -gt "$cap" ]; do
        line="${BASH_REMATCH[1]}$cap${BASH_REMATCH[3]}"
      done
      echo "$line"
    done
  } > "$script"
  ran=$((ran + 1))
  if (cd "$root" && env DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        XDG_DATA_HOME="$work/data" bash -x "$script") > "$work/log" 2>&1; then
    echo "ok: the example at ${where#\# }"
  else
    failed=1
    echo "FAILED: the example at ${where#\# }:"
    sed 's/^/    /' "$script"
    echo "  its output (last 40 lines):"
    tail -n 40 "$work/log" | sed 's/^/    /'
  fi
done
echo "$ran shell examples run"
exit "$failed"
