#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, core libraries included)
# in build-fuzz and runs each one for SECONDS (default 180). The growing
# corpus and any crash inputs live outside the tree, in $FUZZ_WORK (default
# /tmp/rostermark-fuzz); the seeds in fuzz/seeds/ are only read.
# Exits non-zero when a target finds a crash, a leak, a timeout or UB.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-/tmp/rostermark-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
targets=(lines equipment saved_game campaign report_run)

bash scripts/ensure-packages.sh clang libclang-rt-14-dev cmake make libcli11-dev nlohmann-json3-dev

CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROSTERMARK_FUZZ=ON -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$work"
failed=()
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t"
  artifacts="$work/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "fuzz/seeds/$t" >"$work/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$work/$t.log"
    echo "fuzz_$t FAILED; inputs in $artifacts, log $work/$t.log"
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$t.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no findings"
