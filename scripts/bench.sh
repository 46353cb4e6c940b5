#!/usr/bin/env bash
# Builds the benchmark (Release) in build-bench, writes the largest game the
# tables hold with the sample-game builder, and times a whole report run on it
# against only reading its files, with the command's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build-bench}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6

bash scripts/ensure-packages.sh cmake make g++ libbenchmark-dev libcli11-dev nlohmann-json3-dev

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DROSTERMARK_BENCH=ON \
  -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target report_bench rostermark make-sample-game

game=$(mktemp -d "${TMPDIR:-/tmp}/rostermark-bench-XXXXXX")
trap 'rm -rf "$game"' EXIT
"$build/bin/make-sample-game" --largest "$game" >/dev/null
save=$(find "$game" -iname '*.sav' | head -n 1)
echo "== largest game: $(du -sh "$game" | cut -f1) in $game"
"$build/bin/report_bench" "$save" "$@"
