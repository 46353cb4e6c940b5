#!/usr/bin/env bash
# The configure, run as a user runs it again and again:
#   scripts/test-configure.sh [SOURCE_DIR]     (SOURCE_DIR: this checkout)
#  - configuring a build folder twice;
#  - configuring again after a configure that failed midway, once Graphviz's
#    copy had been changed (its parsers' generator fails), then building
#    Graphviz there;
#  - configuring a second build folder from the filled cache of source
#    packages, without a network;
#  - a pinned upstream version that neither the mirror nor the cache holds:
#    the configure fails, naming the pin and how to raise it;
#  - a missing program or library: the configure names its Debian package;
#  - every list of packages the Makefile and the scripts install names
#    purposes of scripts/packages.txt, and nothing else installs packages.
# Each build folder is a new one under a temporary folder. The cache of
# source packages is the user's (filled first if it is empty).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source="$(cd "${1:-$here/..}" && pwd)"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cache="${ROSTERMARK_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rostermark/debian-source}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# configure FOLDER [CMAKE OPTIONS...]: the command's build alone; its output
# in FOLDER.log.
configure() {
  local folder="$1"
  shift
  cmake -S "$source" -B "$folder" -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF \
    -DROSTERMARK_SOURCE_CACHE="$cache" "$@" >"$folder.log" 2>&1
}
# Runs a command without a network: a network namespace of its own.
offline() {
  if [ "$(id -u)" -eq 0 ]; then
    unshare --net "$@"
  else
    unshare --user --map-root-user --net "$@"
  fi
}

echo "== twice in one build folder"
if configure "$work/a" && configure "$work/a"; then
  pass "configured twice"
else
  fail "configured twice: $(tail -n 5 "$work/a.log")"
fi

echo "== after a configure that failed midway"
if configure "$work/b" -DBISON_PROGRAM=/bin/false; then
  fail "a configure whose bison fails passed"
else
  pass "a configure whose bison fails stops: $(grep -m 1 -o 'Graphviz: generating a source failed' "$work/b.log" || tail -n 1 "$work/b.log")"
fi
if configure "$work/b" -DBISON_PROGRAM="$(command -v bison)"; then
  pass "configured again with bison"
  if cmake --build "$work/b" -j "$jobs" --target graphviz_layout >"$work/b-build.log" 2>&1; then
    pass "Graphviz built in the folder that had failed"
  else
    fail "Graphviz built in the folder that had failed: $(tail -n 5 "$work/b-build.log")"
  fi
else
  fail "configured again with bison: $(grep -m 1 -A 3 'CMake Error' "$work/b.log")"
fi

echo "== a second build folder from the cache, without a network"
if offline cmake -S "$source" -B "$work/c" -DROSTERMARK_GUI=OFF -DROSTERMARK_TESTS=OFF \
     -DROSTERMARK_SOURCE_CACHE="$cache" >"$work/c.log" 2>&1; then
  pass "configured without a network"
else
  fail "configured without a network: $(grep -m 1 -A 3 'CMake Error\|debian-source' "$work/c.log")"
fi
for package in freetype graphviz; do
  a="$(sed -n "s/^ROSTERMARK_DEBIAN_VERSION_$package:INTERNAL=//p" "$work/a/CMakeCache.txt")"
  c="$(sed -n "s/^ROSTERMARK_DEBIAN_VERSION_$package:INTERNAL=//p" "$work/c/CMakeCache.txt" 2>/dev/null)"
  [[ -n "$a" && "$a" == "$c" && "$a" == *-* ]] \
    && pass "both folders record $package $a" || fail "$package recorded as '$a' and '$c'"
done

if [ -f "$source/scripts/source-pins.txt" ]; then
  echo "== a pin that neither the mirror nor the cache holds"
  mkdir -p "$work/scripts" "$work/cache"
  cp "$source/scripts/debian-source.sh" "$source/scripts/apt-sources.sh" "$work/scripts/"
  sed -E 's/^(graphviz +[a-z]+ +).*/\10.0.1/' "$source/scripts/source-pins.txt" >"$work/scripts/source-pins.txt"
  # The lists read by the first folder, and no source package.
  cp -a "$cache/apt" "$work/cache/apt"
  if offline bash "$work/scripts/debian-source.sh" graphviz "$work/cache" "$work/d" \
       >"$work/d.out" 2>"$work/d.err"; then
    fail "an unserved pin passed: $(cat "$work/d.out")"
  elif grep -q "0.0.1" "$work/d.err" && grep -q "source-pins.txt" "$work/d.err" \
       && grep -q "bash scripts/raise-pin.sh graphviz" "$work/d.err"; then
    pass "an unserved pin fails naming it and how to raise it"
  else
    fail "an unserved pin: $(cat "$work/d.err")"
  fi
  [ ! -e "$work/d/graphviz-0.0.1" ] || fail "an unserved pin left a tree"
fi

echo "== a missing program or library is named by its Debian package"
# name|folder|the words expected|options
while IFS='|' read -r name folder expected options; do
  read -r -a opts <<<"$options"
  if configure "$work/$folder" "${opts[@]}"; then
    fail "$name: the configure passed"
  elif tr -s ' \n' ' ' <"$work/$folder.log" | grep -qF "$expected"; then
    pass "$name: the configure says \"$expected\""
  else
    fail "$name: $(grep -m 1 -A 3 'CMake Error' "$work/$folder.log")"
  fi
done <<'CASES'
dpkg-source|a|apt-get install dpkg-dev|-UROSTERMARK_DPKG_SOURCE -DCMAKE_IGNORE_PATH=/usr/bin;/bin
zlib|e|apt-get install zlib1g-dev|-DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
CASES

if [ -f "$source/scripts/packages.txt" ]; then
  echo "== the packages the Makefile and the scripts install"
  calls=0
  while IFS= read -r call; do
    calls=$((calls + 1))
    where="${call%%:*}"
    words="$(sed -E 's/.*ensure-packages\.sh"?//' <<<"${call#*:}")"
    purposes=()
    for word in $words; do
      case "$word" in
        '$(PURPOSES)') read -r -a more <<<"$(sed -n 's/^PURPOSES *:= *//p' "$source/Makefile")"
                       purposes+=("${more[@]}") ;;
        '"${purposes[@]}"') read -r -a more <<<"$(grep -oE 'purposes(\+)?=\([a-z ]+\)' "$source/$where" \
                              | sed -E 's/.*\((.*)\)/\1/' | tr '\n' ' ')"
                            purposes+=("${more[@]}") ;;
        *) purposes+=("$word") ;;
      esac
    done
    if [ ${#purposes[@]} -gt 0 ] && bash "$source/scripts/ensure-packages.sh" --list "${purposes[@]}" >/dev/null; then
      :
    else
      fail "$where installs '${purposes[*]}', not purposes of scripts/packages.txt"
    fi
  done < <(cd "$source" && grep -rn --include='*.sh' --include=Makefile 'ensure-packages\.sh"\? ' Makefile scripts \
             | grep -Ev '^scripts/(ensure-packages|test-configure)\.sh:' | sed -E 's/^([^:]*):[0-9]+:/\1:/')
  [ "$calls" -gt 0 ] || fail "no script installs packages"
  others="$(cd "$source" && grep -rln --include='*.sh' --include=Makefile --include=run 'apt-get install\|apt install' \
              Makefile scripts .ci | grep -Ev '^scripts/(ensure-packages|test-configure)\.sh$' || true)"
  [ -z "$others" ] && pass "$calls lists of packages, each of purposes" || fail "apt-get install outside ensure-packages.sh: $others"
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
