#!/usr/bin/env bash
# The Windows zip: cross-builds rostermark.exe and rostermark-gui.exe in
# build-win (configured as scripts/test-windows.sh configures it, so that the
# two share one build) and CPack writes
# build-win/rostermark-<version>-windows-x64.zip: one folder with both
# programs, README.txt and LICENSE.txt.
#   scripts/package-windows.sh      (JOBS=N to choose the build's parallelism)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
cd "$root"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
win="$root/build-win"

bash "$here/ensure-packages.sh" build pictures windows

echo "== cross build (x86-64 Windows) in $win"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DROSTERMARK_WERROR=ON >"$root/.cmake-win.log" 2>&1 \
  || { cat "$root/.cmake-win.log" >&2; exit 1; }
rm -f "$root/.cmake-win.log"
cmake --build "$win" -j "$jobs" --target rostermark rostermark-gui
for exe in rostermark rostermark-gui; do
  file "$win/bin/$exe.exe" | grep "PE32+ executable.*x86-64" >/dev/null \
    || { echo "$exe.exe is not an x86-64 Windows program" >&2; exit 1; }
done
(cd "$win" && cpack -G ZIP)
rm -rf "$win/_CPack_Packages"
