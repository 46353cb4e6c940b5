#!/usr/bin/env bash
# The Windows zip as a user gets it: its files, README.txt and LICENSE.txt
# with CR LF line ends, then unpacked and both programs run under Wine from the
# unpacked folder: the command's report of the sample game against the golden
# report, and the window opening the sample game (its title, and its report on
# the clipboard).
#   scripts/test-package-windows.sh      (after scripts/package-windows.sh)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
win="$root/build-win"
sample="$root/examples/sample-game/SAVE/GAME1.SAV"
golden="$root/examples/sample-game/report-all-options.txt"

bash "$here/ensure-packages.sh" windows packages

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$win/CPackConfig.cmake" 2>/dev/null)"
[ -n "$version" ] || { echo "no Windows build in $win: run scripts/package-windows.sh first" >&2; exit 1; }
name="rostermark-$version-windows-x64"
zip="$win/$name.zip"
[ -f "$zip" ] || { echo "no $zip: run scripts/package-windows.sh first" >&2; exit 1; }
echo "== $zip"

source "$here/session.sh"
source "$here/wine-session.sh"
SessionStart

echo "== files"
{
  printf '%s\n' "$name/LICENSE.txt" "$name/README.txt" "$name/rostermark-gui.exe" "$name/rostermark.exe" \
    "$name/DroidSansFallbackFull.ttf" "$name/libfribidi-0.dll"
  for language in de fr pl ru zh_CN; do echo "$name/locale/$language/LC_MESSAGES/rostermark.mo"; done
  for part in cli11 fonts-dejavu fonts-droid-fallback freetype fribidi graphviz harfbuzz mingw-w64 nlohmann-json \
    utf8proc zlib; do
    echo "$name/LICENSES/$part.txt"
  done
} | sort >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the zip's files differ from the list above"
unzip -q "$zip" -d "$work/unpacked"
folder="$work/unpacked/$name"
for exe in rostermark rostermark-gui; do
  file "$folder/$exe.exe" | grep "PE32+ executable.*x86-64" >/dev/null \
    || fail "$exe.exe is not an x86-64 Windows program"
done
pass "files: one folder $name with the $(wc -l <"$work/expected") expected, both programs x86-64"

# Every line ends with CR LF: as many CR LF as LF, no CR elsewhere.
crlf_only() {
  local lf crlf cr
  lf="$(tr -cd '\n' <"$1" | wc -c)"
  crlf="$(grep -c $'\r$' "$1" || true)"
  cr="$(tr -cd '\r' <"$1" | wc -c)"
  [ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] && [ "$cr" -eq "$crlf" ] && [ -z "$(tail -c 1 "$1" | tr -d '\n')" ]
}
crlf_only "$folder/README.txt" || fail "README.txt has line ends other than CR LF"
crlf_only "$folder/LICENSE.txt" || fail "LICENSE.txt has line ends other than CR LF"
sed 's/$/\r/' "$root/LICENSE" | cmp - <(head -c "$(($(wc -c <"$root/LICENSE") + $(wc -l <"$root/LICENSE")))" \
  "$folder/LICENSE.txt") || fail "LICENSE.txt does not start with the licence"
for notice in "$folder"/LICENSES/*.txt; do
  crlf_only "$notice" || fail "$(basename "$notice") has line ends other than CR LF"
done
python3 "$root/tests/packaging/notices_test.py" "$win" "$root" zip "$folder" \
  "$win/packaging/program-parts.txt" rostermark rostermark-gui || fail "the zip lacks notices"
head -1 "$folder/README.txt" | grep -q "^Rostermark ${version%.*} for Windows"$'\r'"$" \
  || fail "README.txt does not start with the version: $(head -1 "$folder/README.txt")"
pass "README.txt, LICENSE.txt and LICENSES/ with CR LF line ends, a notice of every work built in"

WineSessionStart
cd "$folder"
win_sample="$(timeout 60 winepath -w "$sample")"

echo "== rostermark.exe from the unpacked folder"
# The Windows default line end is CR LF, as in the golden report.
timeout 120 wine rostermark.exe --name --nation --overstr --killed --ezboard --encoding raw \
  "$win_sample" >"$work/report.txt" || fail "rostermark.exe failed"
cmp "$work/report.txt" "$golden" || fail "rostermark.exe's report differs from $golden"
# --version: the version, the exact source packages the build recorded, then
# where the notices are.
recorded() { sed -n "s/^ROSTERMARK_DEBIAN_VERSION_$1:INTERNAL=//p" "$win/CMakeCache.txt"; }
built="Built with FreeType $(recorded freetype), HarfBuzz $(recorded harfbuzz), Graphviz $(recorded graphviz), utf8proc $(recorded utf8proc) and FriBidi $(recorded fribidi) from Debian's source packages"
[ "$(timeout 60 wine rostermark.exe --version | tr -d '\r' | head -2)" = "rostermark ${version%.*}"$'\n'"$built" ] \
  || fail "rostermark.exe --version"
timeout 60 wine rostermark.exe --help | tr -d '\r' >"$work/help.txt"
# README.txt names every option of the command.
for option in $(grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' "$work/help.txt" | sed 's/^[ ,]//' \
  | grep -v '^-h$' | sort -u); do
  grep -qE "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" "$folder/README.txt" \
    || fail "README.txt does not name $option of rostermark.exe --help"
done
pass "rostermark.exe: the sample game's report is the golden one; README.txt names its options"

echo "== rostermark.exe draws the card and the map from the unpacked folder"
# Nothing is looked for outside the program: no font, no plugin.
timeout 120 wine rostermark.exe --name --killed --format png "$win_sample" >"$work/card.png" \
  || fail "rostermark.exe drew no card"
pngcheck "$work/card.png" >"$work/pngcheck.log" || { cat "$work/pngcheck.log" >&2; fail "pngcheck card.png"; }
grep -q "(800x" "$work/pngcheck.log" || fail "the card is not 800 pixels wide: $(cat "$work/pngcheck.log")"
timeout 120 wine rostermark.exe map --format svg "$win_sample" >"$work/map.svg" || fail "rostermark.exe drew no map"
grep -q ">Taifun: Moscow, October 1941</text>" "$work/map.svg" || fail "the map lacks the current scenario"
# The fallback font, found beside the program (see test-package.sh).
timeout 120 wine rostermark.exe --name --encoding cp936 --format svg "$win_sample" >"$work/cjk.svg" \
  || fail "rostermark.exe drew no card of Chinese names"
grep -q "font-family=\"'DejaVu Sans', 'Droid Sans Fallback'," "$work/cjk.svg" \
  || fail "rostermark.exe did not find its fallback font"
pass "rostermark.exe: the card as PNG ($(wc -c <"$work/card.png") bytes), the map as SVG, Chinese with its font"

echo "== rostermark-gui.exe --open from the unpacked folder"
# The window copies its report to the clipboard, with no option ticked; Wine
# hands text to the X clipboard with LF line ends.
timeout 120 wine rostermark.exe "$win_sample" | tr -d '\r' >"$work/expected-clipboard.txt"
title="Rostermark v${version%.*}"
timeout 120 wine rostermark-gui.exe --open "$win_sample" >"$work/gui.log" 2>&1 &
gui_pid=$!
started+=("$gui_pid")
shown=""
copied=""
for _ in $(seq 150); do
  if [ -z "$shown" ] && xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" >/dev/null; then
    shown=yes
  fi
  if [ -n "$shown" ] && timeout 5 xclip -selection clipboard -o -t UTF8_STRING \
    >"$work/clipboard.txt" 2>/dev/null && [ -s "$work/clipboard.txt" ]; then
    copied=yes
    break
  fi
  kill -0 "$gui_pid" 2>/dev/null || { cat "$work/gui.log" >&2; fail "rostermark-gui.exe ended early"; }
  sleep 0.2
done
[ -n "$shown" ] || fail "no window titled $title appeared"
[ -n "$copied" ] || fail "rostermark-gui.exe put nothing on the clipboard"
cmp "$work/clipboard.txt" "$work/expected-clipboard.txt" \
  || fail "the window's clipboard differs from rostermark.exe's report"
pass "rostermark-gui.exe: window \"$title\" shown, the sample game's report on the clipboard"

echo "windows package: $checks passed, 0 failed"
