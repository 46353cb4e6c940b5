#!/usr/bin/env bash
# The Windows window under Wine after a run on the sample game, in the BBCode
# format with the Name and Nation columns and compared with the earlier save
# (as remembered settings put them in the registry), following the saved game;
# saved as BUILD_DIR/win-screenshot.png (BUILD_DIR: a cross build, build-win by
# default). With "history", the History view of the played campaign instead,
# every one of its saves kept first, as BUILD_DIR/win-history-screenshot.png.
# With "picture", the report as the PNG card, as BUILD_DIR/win-picture-screenshot.png.
# With "map", the Map view of the played campaign, its saves kept first, as
# BUILD_DIR/win-map-screenshot.png.
# With WIN_LANGUAGE=CODE in the environment, the window speaks that language
# and the picture's name ends in -CODE.
#   scripts/win-screenshot.sh [BUILD_DIR] [SAVEFILE] [history|map|picture]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build-win}" && pwd)"
view="${3:-report}"
if [ "$view" = history ] || [ "$view" = map ]; then
  save="${2:-$root/examples/played-campaign/SAVE/GAME1.SAV}"
  out="$build/win-$view-screenshot.png"
elif [ "$view" = picture ]; then
  save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
  out="$build/win-picture-screenshot.png"
else
  save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
  out="$build/win-screenshot.png"
fi
[ -n "${WIN_LANGUAGE:-}" ] && out="${out%.png}-$WIN_LANGUAGE.png"
gui="$build/bin/rostermark-gui.exe"

bash "$here/ensure-packages.sh" screenshots
[ -f "$gui" ] || { echo "no $gui: run make test-windows first" >&2; exit 1; }
[ -e "$save" ] || { echo "no saved game $save" >&2; exit 1; }

# The window opens wider than its design: room for it right of its place.
export WINE_SCREEN=1280x800x24
source "$here/session.sh"
source "$here/wine-session.sh"
SessionStart
WineSessionStart
# No window manager on the virtual screen: Wine draws the caption and frame.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# Settings as a launch before would have left them, with the comparison
# when the earlier save of the sample game is there.
remember() {
  timeout 60 wine reg add 'HKCU\Software\Rostermark' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
}
if [ "$view" = history ] || [ "$view" = map ]; then
  # Kept where the window keeps them: the prefix's own local application data.
  saves=()
  for s in "$(dirname "$save")"/*.SAV; do saves+=("$(timeout 60 winepath -w "$s")"); done
  timeout 120 wine "$build/bin/rostermark.exe" keep "${saves[@]}" >/dev/null 2>&1
  if [ "$view" = map ]; then
    remember Format png
    remember Map 1
  else
    remember Format markdown
    remember Name 1
    remember Killed 1
    remember History 1
  fi
elif [ "$view" = picture ]; then
  remember Format png
  remember Name 1
  remember Killed 1
else
  remember Format bbcode
  remember Name 1
  remember Nation 1
  earlier="$(dirname "$save")/EARLIER.SAV"
  [ -e "$earlier" ] && remember EarlierFile "$(timeout 60 winepath -w "$earlier")"
fi

timeout 120 wine "$gui" ${WIN_LANGUAGE:+--language "$WIN_LANGUAGE"} --open "$(timeout 60 winepath -w "$save")" >"$work/gui.log" 2>&1 &
gui_pid=$!
started+=("$gui_pid")
for _ in $(seq 150); do
  xwininfo -root -tree 2>/dev/null | grep '"Rostermark v3.3"' >/dev/null && break
  sleep 0.2
done
sleep 2   # the report and the first paint
xwd -root -silent >"$work/screen.xwd"
# The window alone, where and as large as it opened.
geometry="$(timeout 30 xwininfo -name "Rostermark v3.3" | awk '
  /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
  /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
  END {print w "x" h "+" x "+" y}')"
convert "xwd:$work/screen.xwd" -crop "$geometry" +repage "$out"
echo "saved $out"
