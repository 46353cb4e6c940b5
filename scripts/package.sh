#!/usr/bin/env bash
# The Debian package: builds the programs as Debian builds its packages (its
# compiler and linker flags with every hardening feature, no tests) in
# BUILD-deb, and CPack writes BUILD/rostermark_<version>_amd64.deb from them.
#   scripts/package.sh [BUILD]     (BUILD defaults to build; JOBS=N)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
cd "$root"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
out="$root/${1:-build}"
tree="$out-deb"

bash "$here/ensure-packages.sh" build gui pictures docs packages

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
# The build type None leaves the flags to the ones above.
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=None -DROSTERMARK_TESTS=OFF -DROSTERMARK_MAN=ON \
  >"$tree.log" 2>&1 || { cat "$tree.log" >&2; exit 1; }
rm -f "$tree.log"
cmake --build "$tree" -j "$jobs"
mkdir -p "$out"
(cd "$tree" && cpack -G DEB -B "$out")
rm -rf "$out/_CPack_Packages"
