#!/usr/bin/env bash
# Runs the whole test suite of a build folder with ctest.
# GL tests use SDL's offscreen driver over Mesa; sound tests use OpenAL's null driver.
set -euo pipefail
build=${1:-build}
shift || true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
jobs=$(nproc 2>/dev/null || echo 2)
exec ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" "$@"
