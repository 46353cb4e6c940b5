#!/usr/bin/env bash
# Builds the benchmarks (Release) in build-bench, writes the largest game the
# tables hold with the sample-game builder, and measures on it:
#  - in the process: a whole report run against only reading its files, and
#    the command's peak memory (bench/report_bench.cpp);
#  - the command as a whole process (an installed copy) against `cat` of the
#    files it reads, with hyperfine: rounds of both in turn, the medians of
#    all their runs;
#  - the history of a run of 200 kept saves of the largest game against `cat`
#    of the files it reads, and its peak memory (each run without the index
#    of the snapshots, as a first history); the same history again, the index
#    read, against `cat` of the same files; the same history drawn as
#    charts (PNG and SVG), as whole processes;
#  - the Qt window: from the dialog's answer to the report shown, and its
#    History page of 800 kept saves after a new version (built when the
#    window is).
# Exits non-zero when a figure misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build-bench}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
rounds=${BENCH_ROUNDS:-20}
gui=${BENCH_GUI:-ON}

purposes=(build pictures bench)
[ "$gui" = ON ] && purposes+=(gui)
bash scripts/ensure-packages.sh "${purposes[@]}"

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
python3 scripts/against-cat.py "$rounds" 1.5 0 "${command[*]}" "${files[@]}" || missed+=("process against cat")

# The history of a run of 200 kept saves of the largest game, its tables read
# once, against cat of every file it reads.
run=$(mktemp -d "${TMPDIR:-/tmp}/rostermark-bench-run-XXXXXX")
trap 'rm -rf "$game" "$run"' EXIT
"$build/bin/make-sample-game" --largest-run "$run/game" >/dev/null
"$game/rostermark" keep --archive "$run/archive" "$run"/game/SAVE/*.SAV >/dev/null
command=("$game/rostermark" history --archive "$run/archive" --name --nation --overstr --killed
         "$run/game/SAVE/GAME1.SAV")
# A trace file for each thread: lines of threads that open at once do not mix.
strace -ff -qq -e trace=openat -e signal=none -o "$run/trace" "${command[@]}" >/dev/null
# (The index of the snapshots it writes is no file it reads.)
mapfile -t files < <(cat "$run"/trace.* | sed -n 's/^.*openat([^"]*"\([^"]*\)".*O_NOCTTY.*= [0-9].*$/\1/p' |
                     grep -v '/\.index/' | sort -u)
echo
echo "== the history of $(ls "$run/archive"/* | wc -l) kept saves against cat of the ${#files[@]} files it reads, $rounds rounds"
AGAINST_CAT_PREPARE="rm -rf $run/archive/.index" \
  python3 scripts/against-cat.py "$rounds" 2 64 "${command[*]}" "${files[@]}" || missed+=("history against cat")

# ---- the second history: the same saves again, nothing new kept ----
# The index of the snapshots written by a first history, then the history
# told again from it, against cat of the files the first one read.
"${command[@]}" >/dev/null
echo
echo "== the same history again (the index read), against cat of the same ${#files[@]} files, $rounds rounds"
python3 scripts/against-cat.py "$rounds" 0.25 0 "${command[*]}" "${files[@]}" || missed+=("second history against cat")
# ---- end of the second history ----

# The same history as charts: the run read as above, then its 50 scenarios
# drawn with their tables (a picture 800 pixels wide and some 5800 high).
charts=()
for format in png svg; do
  charts+=("$game/rostermark history --archive $run/archive --format $format $run/game/SAVE/GAME1.SAV")
done
echo
echo "== the history of the same saves as charts, $rounds rounds"
python3 scripts/whole-run.py "$rounds" 100 "${charts[@]}" || missed+=("history charts")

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
