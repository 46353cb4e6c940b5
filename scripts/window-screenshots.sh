#!/usr/bin/env bash
# Pictures of both windows on the sample game, five ways each, to look over
# their layout: as they open, at their least size, with the compare dialog
# open, with the error box, and in a fixed-width format (aligned, with the
# Name, Nation and Killed columns). Saved as OUT/{win32,qt}-{default,minimum,
# compare,error,aligned}.png; the Win32 window runs under Wine (a cross build,
# see make test-windows), the Qt one on the same kind of virtual screen.
#   scripts/window-screenshots.sh OUT [BUILD_DIR] [WIN_BUILD_DIR] [win32|qt]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$(mkdir -p "${1:?usage: window-screenshots.sh OUT [BUILD_DIR] [WIN_BUILD_DIR] [win32|qt]}" && cd "$1" && pwd)"
build="$(cd "${2:-$root/build}" && pwd)"
win="$(cd "${3:-$root/build-win}" && pwd)"
only="${4:-}"
save="$root/examples/sample-game/SAVE/GAME1.SAV"

bash "$here/ensure-packages.sh" screenshots
[ -x "$build/bin/rostermark-gui" ] || { echo "no $build/bin/rostermark-gui: build first" >&2; exit 1; }
[ -f "$win/bin/rostermark-gui.exe" ] || { echo "no $win/bin/rostermark-gui.exe: run make test-windows first" >&2; exit 1; }
[ -e "$save" ] || { echo "no saved game $save" >&2; exit 1; }
title="Rostermark v$(QT_QPA_PLATFORM=offscreen "$build/bin/rostermark-gui" --version | awk '{print $2}')"

export WINE_SCREEN=1280x800x24
source "$here/session.sh"
source "$here/wine-session.sh"
SessionStart
WineSessionStart
# No window manager on the virtual screen: Wine draws the caption and frame.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

gui_pid=""
dialog=""

# The X window titled $1, once it shows (up to 30 s).
WindowOf() {
  local id
  for _ in $(seq 150); do
    id="$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window titled $1 appeared" >&2
  return 1
}

# Where window $1 is on the screen: WxH+X+Y.
GeometryOf() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print w "x" h "+" x "+" y}'
}

# Shot NAME WINDOW: the window alone. Shot NAME "" DIALOG: the whole screen
# with the dialog over it, taken from the dialog's own window (the screen's
# picture of a Wine dialog on this virtual screen stays black).
Shot() {
  xwd -root -silent >"$work/screen.xwd"
  if [ -n "$2" ]; then
    local geometry
    geometry="$(GeometryOf "$2")"
    convert "xwd:$work/screen.xwd" -crop "$geometry" +repage -strip "PNG:$out/$1.png"
    echo "saved $out/$1.png ($geometry)"
    return
  fi
  local at
  at="$(GeometryOf "$3" | sed 's/^[0-9]*x[0-9]*//')"
  xwd -silent -id "$3" >"$work/dialog.xwd"
  convert "xwd:$work/screen.xwd" "xwd:$work/dialog.xwd" -geometry "$at" -composite -strip "PNG:$out/$1.png"
  echo "saved $out/$1.png (the dialog at $at)"
}

Stop() {
  [ -n "$gui_pid" ] && { kill "$gui_pid" 2>/dev/null || true; wait "$gui_pid" 2>/dev/null || true; }
  gui_pid=""
  sleep 0.5
}

# The bottom right corner of window $1 dragged far up and left, as a person
# makes it as small as it gets.
Shrink() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  xdotool mousemove $((x + w - 2)) $((y + h - 2)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x + w - 2 - step * (w - 40) / 8)) $((y + h - 2 - step * (h - 40) / 8))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 1
}

# "Compare with…" from the context menu of the status line (the bottom of
# window $1, whatever the layout above it); then its dialog.
PressCompare() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  xdotool mousemove $((x + w / 4)) $((y + h - 10)) click 3
  sleep 1
  xdotool key --delay 150 Down Down Down Return
  dialog="$(WindowOf "Compare with an earlier save")"
  sleep 1.5
}

if [ "$only" != qt ]; then
  remember() {
    timeout 60 wine reg add 'HKCU\Software\Rostermark' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
  }
  win_save="$(timeout 60 winepath -w "$save")"
  Launch() {
    timeout 120 wine "$win/bin/rostermark-gui.exe" --open "$1" >"$work/gui.log" 2>&1 &
    gui_pid=$!
    started+=("$gui_pid")
  }
  remember Format classic
  for shot in default minimum compare error aligned; do
    case $shot in
      error) Launch 'C:\no such folder\GAME1.SAV' ;;
      aligned) remember Format aligned; remember Name 1; remember Nation 1; remember Killed 1; Launch "$win_save" ;;
      *) Launch "$win_save" ;;
    esac
    id="$(WindowOf "$title")"
    sleep 2  # the report and the first paint
    case $shot in
      minimum) Shrink "$id"; Shot win32-minimum "$id" ;;
      compare) PressCompare "$id"; Shot win32-compare "" "$dialog" ;;
      error) dialog="$(WindowOf Error)"; sleep 1.5; Shot win32-error "" "$dialog" ;;
      *) Shot "win32-$shot" "$id" ;;
    esac
    Stop
  done
fi

if [ "$only" != win32 ]; then
  # The settings and kept saves in folders of their own, not the user's.
  for shot in default minimum compare error aligned; do
    mkdir -p "$work/qt-$shot/config/Rostermark" "$work/qt-$shot/data"
    format=classic
    [ "$shot" = aligned ] && format="aligned\nName=1\nNation=1\nKilled=1"
    printf "[General]\nFormat=$format\n" >"$work/qt-$shot/config/Rostermark/rostermark-gui.conf"
    open="$save"
    [ "$shot" = error ] && open="/no such folder/GAME1.SAV"
    extra=()
    # Without a window manager only the window itself keeps to its least size.
    [ "$shot" = minimum ] && extra=(-qwindowgeometry 10x10+148+101)
    timeout 120 env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/qt-$shot/config" \
      XDG_DATA_HOME="$work/qt-$shot/data" "$build/bin/rostermark-gui" "${extra[@]}" --open "$open" \
      >"$work/qt.log" 2>&1 &
    gui_pid=$!
    started+=("$gui_pid")
    id="$(WindowOf "$title")"
    sleep 2
    case $shot in
      compare) PressCompare "$id"; Shot qt-compare "" "$dialog" ;;
      error) dialog="$(WindowOf Error)"; sleep 1.5; Shot qt-error "" "$dialog" ;;
      *) Shot "qt-$shot" "$id" ;;
    esac
    Stop
  done
fi
