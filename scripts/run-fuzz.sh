#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build for a set time and sums up.
#   scripts/run-fuzz.sh <fuzz build folder> [seconds per target] [target...]
# Each target starts from its seeds (written by make_fuzz_seeds), its regression
# inputs (fuzz/regressions/<target>/) and the corpus it grew in earlier runs
# (<build>/fuzz_corpus/<target>/). An input that crashed, hung (10 s), ran out of
# memory or leaked is copied into fuzz/regressions/<target>/, where the normal
# suite replays it from then on. Prints executions, executions per second and
# findings per target; exits with 1 when anything was found.
set -euo pipefail
build=${1:?usage: run-fuzz.sh <fuzz build folder> [seconds] [target...]}
seconds=${2:-60}
shift 2 || shift $#
root=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "run-fuzz: no fuzz programs in $build/fuzz"; exit 1; }

summary=()
found_any=0
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "run-fuzz: no program $exe"; exit 1; }
  corpus="$build/fuzz_corpus/$t"
  artifacts="$build/fuzz_artifacts/$t"
  regressions="$root/fuzz/regressions/$t"
  seeds="$build/fuzz_seeds/$t"
  log="$build/fuzz_logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  dirs=("$corpus" "$seeds")
  [ -d "$regressions" ] && dirs+=("$regressions")
  echo "run-fuzz: $t for ${seconds}s (log: $log)"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$artifacts/" "${dirs[@]}" >"$log" 2>&1 || true
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  findings=0
  for f in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
    [ -f "$f" ] || continue
    mkdir -p "$regressions"
    cp "$f" "$regressions/"
    findings=$((findings + 1))
    echo "run-fuzz: $t: finding kept as fuzz/regressions/$t/$(basename "$f")"
    grep -m1 -E "ERROR: |runtime error|SUMMARY" "$log" | sed 's/^/    /' || true
  done
  [ "$findings" -gt 0 ] && found_any=1
  summary+=("$(printf '%-24s %12s executions %8s exec/s %3d findings' "$t" "${execs:-?}" "${rate:-?}" "$findings")")
done

echo
echo "run-fuzz: ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit $found_any
