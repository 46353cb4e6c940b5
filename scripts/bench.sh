#!/usr/bin/env bash
# Builds the benchmarks (Release) in build-bench, writes the largest game the
# tables hold with the sample-game builder, and measures on it:
#  - in the process: a whole report run against only reading its files, and
#    the command's peak memory (bench/report_bench.cpp);
#  - the command as a whole process (an installed copy) against `cat` of the
#    files it reads, with hyperfine: rounds of both in turn, the medians of
#    all their runs;
#  - the history of runs of 25, 200 and 800 kept saves of the largest game,
#    in every text format and as charts, against `cat` of the files it reads,
#    and its peak memory, as whole processes (each run without the index of
#    the snapshots, as a first history); the same history again, the index
#    read, against `cat` of the same files;
#  - the PNG sizes of the map and the charts against a good compressor;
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
python3 scripts/against-cat.py "$rounds" 1.3 0 "${command[*]}" "${files[@]}" || missed+=("process against cat")

# ---- the history, read the first time and again ----------------------------
# Runs of 25, 200 and 800 kept saves of the largest game (BENCH_HISTORY_SIZES),
# each history in every text format with every column and as charts, against
# cat of every file it reads (the game's tables included), side by side in
# rounds (BENCH_HISTORY_ROUNDS), the index of the snapshots removed before
# each run; and each one's peak memory, run alone. Then the same history
# again, the index a first one wrote read, against cat of the same files.
history_rounds=${BENCH_HISTORY_ROUNDS:-3}
history_sizes=${BENCH_HISTORY_SIZES:-25 200 800}
text_formats=(classic aligned bbcode bbcode-code markdown html csv json)
chart_formats=(png svg)
for saves in $history_sizes; do
  run=$(mktemp -d "${TMPDIR:-/tmp}/rostermark-bench-run-XXXXXX")
  trap 'rm -rf "$game" "$run"' EXIT
  "$build/bin/make-sample-game" --largest-run --saves "$saves" "$run/game" >/dev/null
  "$game/rostermark" keep --archive "$run/archive" "$run"/game/SAVE/*.SAV >/dev/null
  history=("$game/rostermark" history --archive "$run/archive")
  history_save="$run/game/SAVE/GAME1.SAV"
  # A trace file for each thread: lines of threads that open at once do not
  # mix. (The index of the snapshots it writes is no file it reads.)
  strace -ff -qq -e trace=openat -e signal=none -o "$run/trace" "${history[@]}" "$history_save" >/dev/null
  cat "$run"/trace.* | sed -n 's/^.*openat([^"]*"\([^"]*\)".*O_NOCTTY.*= [0-9].*$/\1/p' |
    grep -v '/\.index/' | sort -u >"$run/files"
  commands=()
  for format in "${text_formats[@]}"; do
    commands+=("${history[*]} --format $format --name --nation --overstr --killed $history_save")
  done
  for format in "${chart_formats[@]}"; do commands+=("${history[*]} --format $format $history_save"); done
  echo
  echo "== the history of $saves kept saves against cat of the $(wc -l <"$run/files") files it reads," \
       "$history_rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
  HISTORY_PREPARE="rm -rf $run/archive/.index" \
    python3 scripts/history-bench.py "$history_rounds" 2 64 "$run/files" "${commands[@]}" ||
    missed+=("history of $saves saves")

  # The same history again, nothing new kept: the index a first history wrote.
  "${history[@]}" "$history_save" >/dev/null
  mapfile -t files <"$run/files"
  echo
  echo "== the same history of $saves saves again (the index read), against cat of the same files"
  python3 scripts/against-cat.py "$history_rounds" 0.25 0 "${commands[0]}" "${files[@]}" ||
    missed+=("second history of $saves saves")

  # The pictures of the PNG sizes below: the charts of this run.
  if [ "$saves" = 200 ]; then "${history[@]}" --format png "$history_save" >"$game/charts.png"; fi
  rm -rf "$run"
done
trap 'rm -rf "$game"' EXIT
# ---- end of the history -----------------------------------------------------

# ---- PNG sizes ------------------------------------------------------------
# The full colour pictures, the largest game's campaign map and the history
# above as charts, against a good compressor of the same pixels: optipng -o2
# (the bench packages list it), or where it is missing a level-9 deflate of
# the same filtered rows. Each ratio at most 1.1.
"$game/rostermark" map --format png "$save" >"$game/map.png"
pictures=("map=$game/map.png")
[ -f "$game/charts.png" ] && pictures+=("charts=$game/charts.png")  # of the run of 200 saves
echo
echo "== the PNG sizes of the map and the charts against a good compressor"
python3 scripts/png-sizes.py 1.1 "${pictures[@]}" || missed+=("PNG sizes")
# ---- end of PNG sizes -----------------------------------------------------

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
