#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, core libraries included)
# in build-fuzz and runs each one on WORKERS processes (default: every core)
# for at most SECONDS (default 240). The four readers' targets stop as soon as
# they have run EXECUTIONS inputs in all (default 10 million; 0: no goal), and
# a reader that falls short of its goal fails the run; the whole-run target
# runs its full time, and the pictures' target (every picture drawn from the
# input, some hundred times slower a run than the others) its own
# PICTURE_SECONDS (default: SECONDS). Prints the executions of each target. The growing
# corpus, the logs and any crash inputs live outside the tree, in $FUZZ_WORK
# (default /tmp/rostermark-fuzz); the seeds in fuzz/seeds/ are only read.
# Exits non-zero when a target finds a crash, a leak, a timeout or UB.
#   scripts/fuzz.sh [SECONDS [EXECUTIONS [PICTURE_SECONDS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

seconds=${1:-240}
goal=${2:-10000000}
picture_seconds=${3:-$seconds}
build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-/tmp/rostermark-fuzz}
workers=${FUZZ_WORKERS:-$(nproc 2>/dev/null || echo 2)}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
readers=(lines equipment saved_game campaign)
read -r -a targets <<<"${FUZZ_TARGETS:-${readers[*]} report_run pictures}"  # FUZZ_TARGETS: some of them

bash scripts/ensure-packages.sh build pictures fuzz

CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROSTERMARK_FUZZ=ON -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

failed=()
short=()
started=$SECONDS
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t"
  artifacts="$work/artifacts/$t"
  logs="$work/logs/$t"
  rm -rf "$logs" "$artifacts"  # what an earlier run found was reported then
  mkdir -p "$corpus" "$artifacts" "$logs"
  runs=()
  want=0
  budget=$seconds
  [ "$t" = pictures ] && budget=$picture_seconds
  if [[ " ${readers[*]} " == *" $t "* ]] && [ "$goal" -gt 0 ]; then
    want=$goal
    runs=(-runs=$(( (goal + workers - 1) / workers )))  # each worker its share
  fi
  echo "== fuzz_$t: $workers workers, at most ${budget}s$([ "$want" -gt 0 ] && echo ", until $want executions")"
  t0=$SECONDS
  status=0
  # Each worker logs to fuzz-N.log in the current folder.
  (cd "$logs" && "$tree/$build/bin/fuzz_$t" -jobs="$workers" -workers="$workers" \
      -max_total_time="$budget" "${runs[@]}" -timeout=10 -rss_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "$tree/fuzz/seeds/$t" >"$logs/main.log" 2>&1) || status=$?
  took=$(( SECONDS - t0 ))
  execs=$(cat "$logs"/fuzz-*.log 2>/dev/null |
          sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  rate=$(( execs / (took > 0 ? took : 1) ))
  found=$(find "$artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed+=("$t")
    grep -h -A30 -E "^==[0-9]+==ERROR|runtime error|SUMMARY|deadly signal|Timeout|leak" \
      "$logs"/fuzz-*.log 2>/dev/null | head -n 60 || true
    echo "fuzz_$t FAILED; inputs in $artifacts, logs in $logs"
  fi
  echo "fuzz_$t: $execs executions in ${took}s ($rate/s)"
  if [ "$want" -gt 0 ] && [ "$execs" -lt "$want" ]; then short+=("$t"); fi
done
echo "fuzzing took $(( SECONDS - started ))s in all"

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
if [ ${#short[@]} -ne 0 ]; then
  echo "fewer than $goal executions in ${seconds}s: ${short[*]}"
  exit 1
fi
echo "fuzzing: no findings"
