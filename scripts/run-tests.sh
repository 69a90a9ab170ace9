#!/usr/bin/env bash
# Runs the whole test suite of a build folder with ctest.
# GL tests use SDL's offscreen driver over Mesa; sound tests use OpenAL's null driver.
set -euo pipefail
build=${1:-build}
shift || true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# The leak checker of the sanitizer build passes over the leaks listed there.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_known_leaks.supp}
jobs=$(nproc 2>/dev/null || echo 2)
exec ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" "$@"
