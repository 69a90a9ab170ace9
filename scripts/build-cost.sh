#!/usr/bin/env bash
# Where the build's time goes: processor time per folder, the most expensive
# translation units and links, and the slowest tests of each build folder given
# (default: build and build-asan when they exist). Read it after a cold build;
# see scripts/build_cost.py.
set -euo pipefail
here=$(dirname "$0")
if [ $# -eq 0 ]; then
  for b in build build-asan; do [ -f "$b/.ninja_log" ] && set -- "$@" "$b"; done
  [ $# -gt 0 ] || { echo "build-cost: no build folder with a .ninja_log; give one" >&2; exit 1; }
fi
exec python3 "$here/build_cost.py" "$@"
