# Sourced by the Windows scripts after session.sh: a throw-away Wine prefix
# on a virtual X screen, with one resident wineserver for speed, in the
# session's scratch folder. Call WineSessionStart after SessionStart; the
# wineserver ends with the session. WINE_SCREEN sets the virtual screen's
# size (1024x768x24 by default).

WineSessionStart() {
  on_exit+=(WineSessionStop)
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

  XvfbStart "${WINE_SCREEN:-1024x768x24}" 900 || return 1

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
}
