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
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" "$@" || status=$?
[ "$status" -eq 0 ] && exit 0

# The leak checker's own tracer now and then dies at a program's exit while
# the GL driver's threads wind down ("LeakSanitizer has encountered a fatal
# error"): that says nothing of the test, whose every case has passed. Such
# tests run once more; when any other failure is among them, the run fails as
# it is.
temp="$build/Testing/Temporary"
[ -f "$temp/LastTestsFailed.log" ] && [ -f "$temp/LastTest.log" ] || exit "$status"
crashed=$(awk '
  function close_block() { if (name != "" && passed && !failed && crash) print name }
  /^[0-9]+\/[0-9]+ Test: / {
    close_block(); name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); passed = failed = crash = 0
  }
  /^\[  PASSED  \] / { passed = 1 }
  /^\[  FAILED  \] / { failed = 1 }
  /LeakSanitizer has encountered a fatal error/ { crash = 1 }
  END { close_block() }' "$temp/LastTest.log")
failed=$(cut -d: -f2- "$temp/LastTestsFailed.log")
[ -n "$failed" ] || exit "$status"
pattern=""
while IFS= read -r name; do
  grep -qxF -- "$name" <<< "$crashed" || exit "$status"
  pattern+="${pattern:+|}$(sed 's/[][\.*^$()+?{}|/]/\\&/g' <<< "$name")"
done <<< "$failed"
echo "run-tests: the leak checker's tracer crashed at the exit of: $(tr '\n' ' ' <<< "$failed"); running them again"
exec ctest --test-dir "$build" --output-on-failure --timeout 300 -R "^($pattern)\$"
