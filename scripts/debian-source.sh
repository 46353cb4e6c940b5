#!/usr/bin/env bash
# Unpacks a Debian source package, at its pinned upstream version, into a
# folder of a build:
#   scripts/debian-source.sh PACKAGE CACHE FOLDER
# prints two lines: the exact Debian version unpacked, and the path of its
# tree, FOLDER/PACKAGE-VERSION/, with Debian's patches applied.
#
# scripts/source-pins.txt names the upstream version of PACKAGE for this
# system's Debian release. Of that version the newest Debian revision the
# mirror serves is taken (its security fixes). The source package's files
# are kept in CACHE, shared by every build folder: one fetch serves them all,
# and a build whose cache holds the pinned version needs no network.
#
# apt runs with a configuration of its own under CACHE/apt: a sources list
# with a deb-src line for each of the system's Debian suites, its own lists
# and cache, so that the system's apt sources are never changed. apt checks
# the signatures of what it fetches as for any package. The lists are read
# again once a day; without a network the cache serves alone.
#
# The tree in FOLDER is unpacked anew from CACHE whenever it is not the
# version chosen, into a temporary folder first, so that a run stopped
# midway never leaves a tree that looks whole.
set -euo pipefail

package="$1"
here="$(cd "$(dirname "$0")" && pwd)"
pins="$here/source-pins.txt"
cache="$(mkdir -p "$2" && cd "$2" && pwd)"
folder="$(mkdir -p "$3" && cd "$3" && pwd)"
fail() { echo "debian-source: $*" >&2; exit 1; }

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || fail "no release code name in /etc/os-release"
pin="$(awk -v p="$package" -v r="$codename" '$1 == p && $2 == r { print $3 }' "$pins")"
[ -n "$pin" ] || fail "no pin of $package for $codename in scripts/source-pins.txt; add one with: bash scripts/raise-pin.sh $package"
command -v dpkg-source >/dev/null || fail "dpkg-source not found (Debian: dpkg-dev)"

# One configure at a time works in the cache.
exec 9>"$cache/.lock"
flock 9

apt="$cache/apt"
store="$cache/$package"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$store"
bash "$here/apt-sources.sh" "$codename" >"$apt/sources.list.new"
mv "$apt/sources.list.new" "$apt/sources.list"
options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
         -o "APT::Sandbox::User=root")

# The upstream version of a Debian version: no epoch, no revision.
upstream() { local v="${1#*:}"; echo "${v%-*}"; }
# The newest of the versions on standard input.
newest() {
  local best="" v
  while read -r v; do
    [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best" && best="$v"
  done
  echo "$best"
}
# The versions of PACKAGE the lists and the cache hold.
served() { apt-cache "${options[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -u; }
cached() {
  local dsc
  for dsc in "$store"/*.dsc; do
    [ -f "$dsc" ] && sed -n 's/^Version: //p' "$dsc"
  done
  return 0
}
of_pin() { while read -r v; do [ "$(upstream "$v")" = "$pin" ] && echo "$v"; done; return 0; }

stamp="$apt/lists/updated"
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
  if apt-get "${options[@]}" -q update >"$apt/update.log" 2>&1; then
    touch "$stamp"
  elif [ -z "$(cached | of_pin)" ]; then
    cat "$apt/update.log" >&2
    fail "could not read the mirror's lists, and $store holds no $package $pin"
  else
    echo "debian-source: the mirror is out of reach; $package comes from the cache" >&2
  fi
fi

version="$(served | of_pin | newest)"
if [ -n "$version" ] && [ -z "$(cached | grep -Fx "$version")" ]; then
  if ! (cd "$store" && apt-get "${options[@]}" -q source --download-only "$package=$version") \
       >"$apt/source-$package.log" 2>&1; then
    cat "$apt/source-$package.log" >&2
    echo "debian-source: could not fetch $package $version; the cache serves" >&2
    version=""
  fi
fi
[ -n "$version" ] && [ -n "$(cached | grep -Fx "$version")" ] || version="$(cached | of_pin | newest)"
if [ -z "$version" ]; then
  fail "the mirror serves $package $(served | tr '\n' ' ')but not the upstream version $pin pinned
for $codename in scripts/source-pins.txt, and $store does not hold it.
Raise the pin to what the mirror serves (then check the pictures' tests):
  bash scripts/raise-pin.sh $package"
fi

tree="$folder/$package-$(upstream "$version")"
if [ "$(cat "$folder/version.txt" 2>/dev/null)" != "$version" ] || [ ! -d "$tree" ]; then
  rm -rf "$folder/version.txt" "$folder/unpack" "$tree"
  dsc="$(grep -lFx "Version: $version" "$store"/*.dsc | head -n 1)"
  dpkg-source --no-copy -x "$dsc" "$folder/unpack" >"$folder/unpack.log" 2>&1 \
    || { cat "$folder/unpack.log" >&2; fail "could not unpack $dsc"; }
  mv "$folder/unpack" "$tree"
  echo "$version" >"$folder/version.txt"
fi
echo "$version"
echo "$tree"
