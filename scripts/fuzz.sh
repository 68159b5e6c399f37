#!/usr/bin/env bash
# Usage: scripts/fuzz.sh SECONDS
# Runs each fuzz target of the checked build (build-asan, see
# checked-build.sh) for SECONDS, one after the other, on a copy of its seed
# corpus fuzz/corpus/<target>/ (the tree is left as it is), and prints the
# executions per second of each.  Exits non-zero when a target finds a crash,
# a sanitizer report, a leak, an input slower than 25 s or one taking over
# 2 GB; the input is kept in build-asan/fuzz/findings/ and the target's log
# in build-asan/fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "Usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
targets=(beam_json stored_beam)

scripts/checked-build.sh --target "${targets[@]}"
source scripts/checked-env.sh

root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-asan/fuzz/findings build-asan/fuzz/logs

failed=()
for target in "${targets[@]}"; do
  cp -r "fuzz/corpus/$target" "$work/$target"
  mkdir "$work/tmp-$target"
  options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$root/build-asan/fuzz/findings/$target-")
  if [ -f "fuzz/$target.dict" ]; then
    options+=(-dict="fuzz/$target.dict")
  fi
  log=build-asan/fuzz/logs/$target.log
  status=0
  # The target's own temporary files (and any it would leave) go in the
  # copy's folder, removed with it.
  TMPDIR="$work/tmp-$target" "build-asan/fuzz/$target" "${options[@]}" "$work/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    echo "$target: FINDING (exit $status) after ${runs:-?} runs; log: $log"
    # The report without libFuzzer's progress lines and dictionary.
    grep -vE '^(#|"|INFO:|[[:space:]]+NEW_FUNC|stat::)' "$log" | head -60 || true
  else
    echo "$target: ${runs} runs in ${seconds} s, ${rate} exec/s"
  fi
done

if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
