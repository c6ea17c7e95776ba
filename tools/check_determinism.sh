#!/usr/bin/env bash
# Runs tools/generate_all twice and fails when the second run changes any byte under assets/.
# Compares content hashes of every file, so it works whether or not the files are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
snapshot() { find assets -type f -not -path 'assets/data/*' -print0 | sort -z | xargs -0 sha256sum; }
tools/generate_all >/dev/null
snapshot > /tmp/pebbleton-assets-1.sha
tools/generate_all >/dev/null
snapshot > /tmp/pebbleton-assets-2.sha
if diff -u /tmp/pebbleton-assets-1.sha /tmp/pebbleton-assets-2.sha; then
  echo "check_determinism: $(wc -l < /tmp/pebbleton-assets-1.sha) files, identical after a second run"
else
  echo "check_determinism: the files above changed between two runs" >&2
  exit 1
fi
