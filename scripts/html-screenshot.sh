#!/usr/bin/env bash
# Writes the sample game's report as an html page and saves pictures of it
# rendered by headless Chromium: BUILD_DIR/html-screenshot.png at a desktop
# width and BUILD_DIR/html-screenshot-phone.png at a phone's; with an
# EARLIER.SAV beside the saved game, also BUILD_DIR/html-screenshot-changes.png
# of the page with the changes since it.
#   scripts/html-screenshot.sh BUILD_DIR [SAVEFILE]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:?usage: html-screenshot.sh BUILD_DIR [SAVEFILE]}" && pwd)"
save="${2:-$root/examples/sample-game/SAVE/GAME1.SAV}"
command="$build/bin/rostermark"

bash "$here/ensure-packages.sh" pictures screenshots
[ -x "$command" ] || { echo "no $command: build first" >&2; exit 1; }
[ -e "$save" ] || { echo "no saved game $save" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
page="$work/report.html"
"$command" --format html --name --nation --overstr --killed "$save" >"$page"

# Chromium refuses to run as root inside its sandbox.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)

shoot() {  # shoot WIDTHxHEIGHT OUT
  local size="$1" out="$2"
  timeout 120 chromium "${sandbox[@]}" --headless --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --hide-scrollbars --user-data-dir="$work/profile-${size}" \
    --window-size="${size/x/,}" --screenshot="$out" "file://$page" \
    >"$work/chromium.log" 2>&1 \
    || { cat "$work/chromium.log" >&2; exit 1; }
  [ -s "$out" ] || { echo "Chromium saved no picture" >&2; cat "$work/chromium.log" >&2; exit 1; }
  echo "saved $out"
}
shoot 1200x2400 "$build/html-screenshot.png"
shoot 390x1600 "$build/html-screenshot-phone.png"
earlier="$(dirname "$save")/EARLIER.SAV"
if [ -e "$earlier" ]; then
  "$command" --format html --name --nation --overstr --killed --since "$earlier" "$save" >"$page"
  shoot 1100x3400 "$build/html-screenshot-changes.png"
fi
