#!/usr/bin/env bash
# Builds every test, the window's included, with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC; any finding stops the process) in
# build-san and runs them with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SAN_BUILD:-build-san}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6

bash scripts/ensure-packages.sh build gui pictures tests

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DROSTERMARK_TESTS=ON -DROSTERMARK_GUI=ON -DROSTERMARK_STATIC_CXX_RUNTIME=OFF >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd "$build" && ctest --output-on-failure -j "$jobs"
