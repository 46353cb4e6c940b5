# Sourced by the Windows scripts: a throw-away Wine prefix on a virtual X
# screen, with one resident wineserver for speed. Call WineSessionStart WORK
# (an empty folder of the caller's, removed by the caller) and arrange for
# WineSessionStop to run on exit. WINE_SCREEN sets the virtual screen's size
# (1024x768x24 by default).

wine_xvfb_pid=""

WineSessionStart() {
  local work="$1"
  export WINEPREFIX="$work/prefix"
  export WINEDEBUG=-all
  # No Mono or Gecko download prompts, no menu entries written to HOME.
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
  # Wine wants a writable home; CI's may not be.
  if [ -z "${HOME:-}" ] || [ ! -w "${HOME}" ]; then
    export HOME="$work/home"
    mkdir -p "$HOME"
  fi

  # Xvfb picks a free display itself and writes its number to descriptor 3.
  timeout 900 Xvfb -displayfd 3 -screen 0 "${WINE_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  wine_xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"

  echo "== Wine prefix $WINEPREFIX on display $DISPLAY"
  if ! timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 </dev/null; then
    echo "wineboot failed or took too long" >&2
    tail -20 "$work/wineboot.log" >&2
    return 1
  fi
  # Wine's own fonts (Marlett for the caption buttons, Tahoma, MS Sans Serif)
  # are not always found where the package puts them; the prefix's Fonts
  # folder is always searched.
  local font
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$font" ] && ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  # Then one resident server for every program of the session. Its system
  # services start with the first program after it: start them here, so that
  # they hold no pipe of a later caller (CTest would wait for it) and are up
  # before the first test (a program finding no RPC service waits seconds).
  timeout 60 wineserver -w || true
  wineserver -p
  timeout 60 wine cmd /c exit >"$work/services.log" 2>&1 </dev/null
}

WineSessionStop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
  fi
  if [ -n "$wine_xvfb_pid" ]; then
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
  fi
}
