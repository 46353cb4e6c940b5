#!/usr/bin/env bash
# Shows the window with the sample game's report on a virtual screen and saves
# a picture of the window as BUILD_DIR/gui-screenshot.png: the aligned format
# with the Name, Nation and Killed columns, compared with the earlier save
# beside the saved game (when there is one), following the saved game.
#   scripts/gui-screenshot.sh BUILD_DIR [SAVEFILE]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:?usage: gui-screenshot.sh BUILD_DIR [SAVEFILE]}" && pwd)"
save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
out="$build/gui-screenshot.png"
gui="$build/bin/rostermark-gui"

bash "$here/ensure-packages.sh" xvfb xauth x11-apps x11-utils imagemagick
[ -x "$gui" ] || { echo "no $gui: build first" >&2; exit 1; }
[ -e "$save" ] || { echo "no saved game $save" >&2; exit 1; }

source "$here/session.sh"
SessionStart
XvfbStart 1100x500x24 120

# The settings the window starts with, in a configuration folder of its own,
# so that the user's own stay as they are.
earlier="$(dirname "$save")/EARLIER.SAV"
[ -e "$earlier" ] || earlier=""
mkdir -p "$work/config/Rostermark"
printf '[General]\nFormat=aligned\nName=1\nNation=1\nKilled=1\nEarlierFile=%s\n' "$earlier" \
  >"$work/config/Rostermark/rostermark-gui.conf"

timeout 60 env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" "$gui" --open "$save" \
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
