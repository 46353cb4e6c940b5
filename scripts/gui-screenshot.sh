#!/usr/bin/env bash
# Shows the window with the sample game's report on a virtual screen and saves
# a picture of the window as BUILD_DIR/gui-screenshot.png: the aligned format
# with the Name, Nation and Killed columns, compared with the earlier save
# beside the saved game (when there is one), following the saved game. With
# "history", the History view of the played campaign instead, every one of
# its saves kept first, as BUILD_DIR/gui-history-screenshot.png. With
# "picture", the report as the PNG card, as BUILD_DIR/gui-picture-screenshot.png.
# With "map", the Map view of the played campaign, its saves kept first, as
# BUILD_DIR/gui-map-screenshot.png.
# With GUI_LANGUAGE=CODE in the environment, the window speaks that language
# and the picture's name ends in -CODE.
#   scripts/gui-screenshot.sh BUILD_DIR [SAVEFILE] [history|map|picture]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:?usage: gui-screenshot.sh BUILD_DIR [SAVEFILE]}" && pwd)"
view="${3:-report}"
if [ "$view" = history ] || [ "$view" = map ]; then
  save="${2:-$root/examples/played-campaign/SAVE/GAME1.SAV}"
  out="$build/gui-$view-screenshot.png"
elif [ "$view" = picture ]; then
  save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
  out="$build/gui-picture-screenshot.png"
else
  save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
  out="$build/gui-screenshot.png"
fi
[ -n "${GUI_LANGUAGE:-}" ] && out="${out%.png}-$GUI_LANGUAGE.png"
gui="$build/bin/rostermark-gui"

bash "$here/ensure-packages.sh" screenshots
[ -x "$gui" ] || { echo "no $gui: build first" >&2; exit 1; }
[ -e "$save" ] || { echo "no saved game $save" >&2; exit 1; }

source "$here/session.sh"
SessionStart
XvfbStart 1280x800x24 120

# The settings the window starts with, in a configuration folder of its own,
# so that the user's own stay as they are.
# The saves it keeps go to a data folder of its own too.
mkdir -p "$work/config/Rostermark" "$work/data"
if [ "$view" = history ] || [ "$view" = map ]; then
  "$build/bin/rostermark" keep --archive "$work/data/rostermark/archive" "$(dirname "$save")"/*.SAV >/dev/null
  if [ "$view" = map ]; then
    printf '[General]\nFormat=png\nMap=1\n' >"$work/config/Rostermark/rostermark-gui.conf"
  else
    printf '[General]\nFormat=markdown\nName=1\nKilled=1\nHistory=1\n' >"$work/config/Rostermark/rostermark-gui.conf"
  fi
elif [ "$view" = picture ]; then
  printf '[General]\nFormat=png\nName=1\nKilled=1\n' >"$work/config/Rostermark/rostermark-gui.conf"
else
  earlier="$(dirname "$save")/EARLIER.SAV"
  [ -e "$earlier" ] || earlier=""
  printf '[General]\nFormat=aligned\nName=1\nNation=1\nKilled=1\nEarlierFile=%s\n' "$earlier" \
    >"$work/config/Rostermark/rostermark-gui.conf"
fi

timeout 60 env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$gui" ${GUI_LANGUAGE:+--language "$GUI_LANGUAGE"} --open "$save" \
  >"$work/gui.log" 2>&1 &
gui_pid=$!
started+=("$gui_pid")
sleep 3
kill -0 "$gui_pid" 2>/dev/null || { echo "the window ended early" >&2; cat "$work/gui.log" >&2; exit 1; }

# The window alone; without a window manager it has no frame.
title="Rostermark v$("$gui" --version | awk '{print $2}')"
geometry="$(timeout 30 xwininfo -name "$title" | awk '
  /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
  /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
  END {print w "x" h "+" x "+" y}')"
timeout 30 xwd -root -silent | timeout 30 convert xwd:- -crop "$geometry" +repage -strip "PNG:$out"
echo "saved $out ($geometry)"
