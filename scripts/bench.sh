#!/usr/bin/env bash
# Builds the benchmarks (Release) in build-bench, writes the largest game the
# tables hold with the sample-game builder, and measures on it:
#  - in the process: a whole report run against only reading its files, and
#    the command's peak memory (bench/report_bench.cpp);
#  - the command as a whole process (an installed copy) against `cat` of the
#    files it reads, with hyperfine: rounds of both in turn, the medians of
#    all their runs;
#  - the Qt window: from the dialog's answer to the report shown (built when
#    the window is).
# Exits non-zero when a figure misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build-bench}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
rounds=${BENCH_ROUNDS:-20}
gui=${BENCH_GUI:-ON}

packages=(cmake make g++ libbenchmark-dev libcli11-dev nlohmann-json3-dev hyperfine strace python3
  dpkg-dev bison flex gawk perl fonts-dejavu-core zlib1g-dev)
[ "$gui" = ON ] && packages+=(qt6-base-dev libgl-dev)
bash scripts/ensure-packages.sh "${packages[@]}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DROSTERMARK_BENCH=ON \
  -DROSTERMARK_GUI="$gui" -DROSTERMARK_TESTS=OFF >/dev/null
targets=(report_bench rostermark make-sample-game)
[ "$gui" = ON ] && targets+=(window_bench)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

game=$(mktemp -d "${TMPDIR:-/tmp}/rostermark-bench-XXXXXX")
trap 'rm -rf "$game"' EXIT
"$build/bin/make-sample-game" --largest "$game" >/dev/null
save=$(find "$game" -iname '*.sav' | head -n 1)
echo "== largest game: $(du -sh "$game" | cut -f1) in $game"
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

missed=()
"$build/bin/report_bench" "$save" "$@" || missed+=("in-process run or peak memory")

# The command with every option, and cat of exactly the files it opens. The
# command runs as installed: a copy, as a package puts it. The file the
# linker wrote starts measurably slower (about 5 % here), as the kernel keeps
# a file written in scattered pieces in smaller pieces of memory.
install -m 755 "$build/bin/rostermark" "$game/rostermark"
command=("$game/rostermark" --name --nation --overstr --killed "$save")
mapfile -t files < <(strace -f -qq -e trace=openat -e signal=none "${command[@]}" 2>&1 >/dev/null |
                     sed -n 's/^.*openat([^"]*"\([^"]*\)".*O_NOCTTY.*= [0-9].*$/\1/p')
echo
echo "== the command against cat of the ${#files[@]} files it reads, $rounds rounds"
python3 - "$rounds" "${command[*]}" "${files[@]}" <<'EOF' || missed+=("process against cat")
import json, shlex, statistics, subprocess, sys, tempfile
rounds, command, files = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
cat = "cat " + " ".join(shlex.quote(f) for f in files)
times = {cat: [], command: []}
with tempfile.NamedTemporaryFile(suffix=".json") as out:
    for r in range(rounds):
        pair = [cat, command] if r % 2 == 0 else [command, cat]  # each first in turn
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "10", "--runs", "30",
                        "--export-json", out.name] + pair, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for result in json.load(open(out.name))["results"]:
            times[result["command"]] += result["times"]
c, m = statistics.median(times[cat]) * 1e3, statistics.median(times[command]) * 1e3
print(f"cat of the files:  {c:10.3f} ms (median of {len(times[cat])} runs)")
print(f"the command:       {m:10.3f} ms (median of {len(times[command])} runs)")
print(f"command / cat:     {m / c:10.2f}    (target at most 1.5)")
sys.exit(0 if m / c <= 1.5 else 1)
EOF

if [ "$gui" = ON ]; then
  echo
  echo "== the window, offscreen"
  QT_QPA_PLATFORM=offscreen "$build/bin/window_bench" "$save" || missed+=("window")
fi

echo
if [ ${#missed[@]} -ne 0 ]; then
  echo "OVER TARGET: ${missed[*]}"
  exit 1
fi
echo "every figure within target"
