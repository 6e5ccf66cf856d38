#!/usr/bin/env bash
# Runs every libFuzzer target of a DIALSIFT_FUZZ build for a bounded time, all
# at once, from the seed and regression inputs kept in fuzz/. New inputs go to
# a scratch corpus in the build directory, never into the repository. Fails on
# any finding (a crash, a sanitizer report, a failed property, a timeout) and
# says where the input is, to be kept under fuzz/regressions/<target>/.
# usage: fuzz/run_fuzzers.sh <fuzz build directory> [seconds per target]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-run"
rm -rf "$work"
# The targets the build made, as fuzz/CMakeLists.txt lists them.
mapfile -t targets <"$build/fuzz/targets.txt"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/findings"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$target/findings/" \
    "$work/$target/corpus" "$here/corpus/$target" "$here/regressions/$target" \
    >"$work/$target/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  wait "${pids[$i]}" || status=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log")
  findings=$(find "$work/$target/findings" -type f | wc -l)
  echo "fuzz $target: ${runs:-?} executions in ${seconds} s, $findings findings"
  if [ "$findings" -gt 0 ] || ! grep -q '^stat::number_of_executed_units' "$work/$target/log"; then
    status=1
    tail -n 40 "$work/$target/log"
    echo "keep the input as a regression: cp $work/$target/findings/* fuzz/regressions/$target/"
  fi
done
exit $status
