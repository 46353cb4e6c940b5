#!/usr/bin/env bash
# The Windows programs: cross-builds rostermark.exe, rostermark-gui.exe and the
# test suites with mingw-w64 (x86-64) into build-win, then under Wine on a
# virtual screen runs every suite through CTest, compares the command's report
# of the sample game and its pictures (card and campaign map), and the history
# of the played campaign as charts, as a page and as the map of the path
# played, names with Hebrew and Vietnamese letters and marks, and the card
# and map of names and titles in six scripts, byte for byte with the Linux
# build's (build-winref), and drives a whole run of the window through its
# dialog seam.
#   scripts/test-windows.sh        (JOBS=N to choose the build's parallelism)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
cd "$root"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
win="$root/build-win"
ref="$root/build-winref"
sample="$root/examples/sample-game/SAVE/GAME1.SAV"

bash "$here/ensure-packages.sh" build pictures windows

echo "== cross build (x86-64 Windows) in $win"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DROSTERMARK_WERROR=ON >"$root/.cmake-win.log" 2>&1 \
  || { cat "$root/.cmake-win.log" >&2; exit 1; }
rm -f "$root/.cmake-win.log"
cmake --build "$win" -j "$jobs"
echo "== Linux build of the command for comparison in $ref"
cmake -S . -B "$ref" -DCMAKE_BUILD_TYPE=Release -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF \
  >/dev/null
cmake --build "$ref" -j "$jobs" --target rostermark

for exe in rostermark rostermark-gui gui_win32_tests; do
  # An i686 program does nothing under this Wine and still exits 0.
  file "$win/bin/$exe.exe" | grep "PE32+ executable.*x86-64" >/dev/null \
    || { echo "$exe.exe is not an x86-64 Windows program" >&2; exit 1; }
done

source "$here/session.sh"
source "$here/wine-session.sh"
SessionStart
WineSessionStart

echo "== test suites under Wine"
# A test whose program Wine fails to start (seen under load: failed in no
# time, no output) runs once more; a test that fails twice fails the run.
(cd "$win" && timeout 900 ctest -j "$jobs" --output-on-failure --repeat until-pass:2) | tee "$work/ctest.log"
if grep -q "\*\*\*Failed" "$work/ctest.log"; then
  echo "== tests that passed only when run again:"
  grep "\*\*\*Failed" "$work/ctest.log" || true
fi
ctest_total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$work/ctest.log" | tail -1)"
[ -n "$ctest_total" ] && [ "$ctest_total" -gt 0 ] || { echo "CTest ran no test" >&2; exit 1; }

echo "== the command on the sample game: Windows and Linux byte for byte"
[ -e "$sample" ] || { echo "no sample game at $sample" >&2; exit 1; }
win_sample="$(timeout 60 winepath -w "$sample")"
options=(--name --nation --overstr --killed --ezboard)
for eol in crlf lf; do
  "$ref/bin/rostermark" "${options[@]}" --eol "$eol" "$sample" >"$work/linux-$eol.txt"
  timeout 120 wine "$win/bin/rostermark.exe" "${options[@]}" --eol "$eol" "$win_sample" \
    >"$work/windows-$eol.txt"
  [ "$(head -c 18 "$work/windows-$eol.txt")" = "Current scenario: " ] \
    || { echo "rostermark.exe wrote no report" >&2; head -5 "$work/windows-$eol.txt" >&2; exit 1; }
  if ! cmp "$work/linux-$eol.txt" "$work/windows-$eol.txt"; then
    diff "$work/linux-$eol.txt" "$work/windows-$eol.txt" | head -20 >&2
    exit 1
  fi
  echo "--eol $eol: $(wc -c <"$work/windows-$eol.txt") bytes, $(wc -l <"$work/windows-$eol.txt") lines, identical"
  checks=$((checks + 1))
done

echo "== the pictures of the sample game: Windows and Linux"
# SVG and DOT are text the program writes itself: byte for byte. PNG files
# are expected byte for byte too (one rasteriser in integer arithmetic, one
# zlib release); should two builds ever differ, their pixels may differ by at
# most 8 in a channel, and the difference is reported.
win_earlier="$(timeout 60 winepath -w "$root/examples/sample-game/SAVE/EARLIER.SAV")"
# No default archive of the real home is read: the map looks for the path
# played in it.
export XDG_DATA_HOME="$work/data"
# The played campaign's saves kept in an archive both programs read.
played="$root/examples/played-campaign/SAVE"
"$ref/bin/rostermark" keep --archive "$work/archive" "$played"/*.SAV >/dev/null
win_archive="$(timeout 60 winepath -w "$work/archive")"
pictures=(
  "card.png|${options[*]} --format png"
  "card.svg|${options[*]} --format svg"
  "card-since.png|${options[*]} --format png --since @EARLIER@"
  "card-since.svg|${options[*]} --format svg --since @EARLIER@"
  "card-480.png|--name --format png --width 480"
  "card-480-since.png|${options[*]} --format png --width 480 --since @EARLIER@"
  "card-480-since.svg|${options[*]} --format svg --width 480 --since @EARLIER@"
  "map.png|map --format png"
  "map.svg|map --format svg"
  "map.dot|map --format dot --eol lf"
  "history.svg|history --archive @ARCHIVE@ --format svg|played"
  "history.png|history --archive @ARCHIVE@ --format png|played"
  "history-1200.svg|history --archive @ARCHIVE@ --format svg --width 1200|played"
  "history.html|history --archive @ARCHIVE@ --format html --eol lf|played"
  "played-map.svg|map --archive @ARCHIVE@ --format svg|played"
  "played-map.dot|map --archive @ARCHIVE@ --format dot --eol lf|played"
)
for picture in "${pictures[@]}"; do
  IFS='|' read -r name command game <<<"$picture"
  read -r -a args <<<"$command"
  linux_args=("${args[@]/@EARLIER@/$root/examples/sample-game/SAVE/EARLIER.SAV}")
  linux_args=("${linux_args[@]/@ARCHIVE@/$work/archive}")
  windows_args=("${args[@]/@EARLIER@/$win_earlier}")
  windows_args=("${windows_args[@]/@ARCHIVE@/$win_archive}")
  linux_save="$sample" windows_save="$win_sample"
  if [ "$game" = played ]; then
    linux_save="$played/GAME1.SAV"
    windows_save="$(timeout 60 winepath -w "$linux_save")"
  fi
  "$ref/bin/rostermark" "${linux_args[@]}" "$linux_save" >"$work/linux-$name"
  timeout 120 wine "$win/bin/rostermark.exe" "${windows_args[@]}" "$windows_save" >"$work/windows-$name"
  [ -s "$work/windows-$name" ] || { echo "rostermark.exe wrote no $name" >&2; exit 1; }
  if cmp -s "$work/linux-$name" "$work/windows-$name"; then
    echo "$name: $(wc -c <"$work/windows-$name") bytes, identical"
  elif [[ $name == *.png ]]; then
    /usr/bin/python3 - "$work/linux-$name" "$work/windows-$name" <<'PY' || exit 1
import sys, png
a, b = (png.Reader(filename=f).asRGBA8() for f in sys.argv[1:3])
if a[:2] != b[:2]:
    sys.exit(f"the PNG files differ in size: {a[:2]} and {b[:2]}")
worst = max(max(abs(x - y) for x, y in zip(ra, rb)) for ra, rb in zip(a[2], b[2]))
print(f"{sys.argv[2]}: not byte for byte; the pixels differ by at most {worst}")
sys.exit(1 if worst > 8 else 0)
PY
  else
    diff "$work/linux-$name" "$work/windows-$name" | head -20 >&2
    echo "$name differs between Windows and Linux" >&2
    exit 1
  fi
  checks=$((checks + 1))
done

echo "== Hebrew and Vietnamese names: Windows and Linux decode them to the same bytes"
# Each system's converter composes letters and marks its own way; both give
# them in Unicode's composed form.
letters="$work/letters"
mkdir -p "$letters"
timeout 120 wine "$win/bin/app_fixture_game.exe" --letters "$(timeout 60 winepath -w "$letters")" >/dev/null
win_letters="$(timeout 60 winepath -w "$letters/SAVE/LETTERS.SAV")"
for encoding in cp1255 cp1258; do
  for format in json svg; do
    name="letters-$encoding.$format"
    "$ref/bin/rostermark" --name --format "$format" --encoding "$encoding" --eol lf \
      "$letters/SAVE/LETTERS.SAV" >"$work/linux-$name"
    timeout 120 wine "$win/bin/rostermark.exe" --name --format "$format" --encoding "$encoding" --eol lf \
      "$win_letters" >"$work/windows-$name"
    [ -s "$work/windows-$name" ] || { echo "rostermark.exe wrote no $name" >&2; exit 1; }
    if ! cmp -s "$work/linux-$name" "$work/windows-$name"; then
      diff "$work/linux-$name" "$work/windows-$name" | head -20 >&2
      echo "$name differs between Windows and Linux" >&2
      exit 1
    fi
    echo "$name: $(wc -c <"$work/windows-$name") bytes, identical"
    checks=$((checks + 1))
  done
done

echo "== names and titles of six scripts: the same pictures on Windows and Linux"
# Chinese and Japanese drawn with the fallback font beside the programs,
# Hebrew and Arabic right to left through FriBidi's DLL.
scripts="$work/scripts"
timeout 120 wine "$win/bin/app_fixture_game.exe" --scripts "$(timeout 60 winepath -w "$scripts")" >/dev/null
for game in chinese:cp936 japanese:cp932 russian:cp1251 greek:cp1253 hebrew:cp1255 arabic:cp1256; do
  script="${game%%:*}" encoding="${game#*:}"
  linux_save="$scripts/$script/SAVE/GAME1.SAV"
  windows_save="$(timeout 60 winepath -w "$linux_save")"
  for picture in "card.png|--name --format png" "card.svg|--name --format svg" "map.png|map --format png" \
                 "map.svg|map --format svg"; do
    IFS='|' read -r kind command <<<"$picture"
    read -r -a args <<<"$command"
    name="$script-$kind"
    "$ref/bin/rostermark" "${args[@]}" --encoding "$encoding" "$linux_save" >"$work/linux-$name"
    timeout 120 wine "$win/bin/rostermark.exe" "${args[@]}" --encoding "$encoding" "$windows_save" \
      >"$work/windows-$name"
    [ -s "$work/windows-$name" ] || { echo "rostermark.exe wrote no $name" >&2; exit 1; }
    cmp -s "$work/linux-$name" "$work/windows-$name" || { echo "$name differs between Windows and Linux" >&2; exit 1; }
    echo "$name: $(wc -c <"$work/windows-$name") bytes, identical"
    checks=$((checks + 1))
  done
done

echo "== a whole run of the window on the sample game, through its dialog seam"
timeout 120 wine "$win/bin/gui_win32_tests.exe" --gtest_filter='WindowTest.SampleGame*' \
  | tee "$work/window.log"
grep -q "^\[  PASSED  \] 1 test" "$work/window.log" && ! grep -q "SKIPPED" "$work/window.log" \
  || { echo "the window's run of the sample game did not pass" >&2; exit 1; }
checks=$((checks + 1))

echo "== rostermark-gui.exe opens its window"
timeout 60 wine "$win/bin/rostermark-gui.exe" --open "$win_sample" >"$work/gui.log" 2>&1 &
gui_pid=$!
started+=("$gui_pid")
shown=""
for _ in $(seq 150); do
  if xwininfo -root -tree 2>/dev/null | grep '"Rostermark v3.3"' >/dev/null; then
    shown=yes
    break
  fi
  sleep 0.2
done
kill "$gui_pid" 2>/dev/null || true
wait "$gui_pid" 2>/dev/null || true
[ -n "$shown" ] || { echo "no window titled Rostermark v3.3 appeared" >&2; exit 1; }
echo "window \"Rostermark v3.3\" shown"
checks=$((checks + 1))

echo "windows: $((ctest_total + checks)) passed, 0 failed"
