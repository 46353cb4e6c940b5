#!/usr/bin/env bash
# Raises the pin of a Debian source package in scripts/source-pins.txt, for
# this system's Debian release, to the newest upstream version its mirror
# serves (or to VERSION), and prints the line before and after:
#   scripts/raise-pin.sh PACKAGE [VERSION]
# The pictures come from the pinned sources: run the tests after raising one.
set -euo pipefail

package="$1"
wanted="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
pins="$here/source-pins.txt"
cache="${ROSTERMARK_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rostermark/debian-source}"
fail() { echo "raise-pin: $*" >&2; exit 1; }

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || fail "no release code name in /etc/os-release"

# What the mirror serves now, read with the same private apt configuration
# as the configure's.
apt="$cache/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
exec 9>"$cache/.lock"
flock 9
bash "$here/apt-sources.sh" "$codename" >"$apt/sources.list"
options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
         -o "APT::Sandbox::User=root")
apt-get "${options[@]}" -q update >"$apt/update.log" 2>&1 \
  || { cat "$apt/update.log" >&2; fail "could not read the mirror's lists"; }
touch "$apt/lists/updated"

upstreams="$(apt-cache "${options[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' \
  | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' | sort -u)"
[ -n "$upstreams" ] || fail "the mirror of $codename serves no source package $package"
if [ -n "$wanted" ]; then
  grep -Fxq "$wanted" <<<"$upstreams" \
    || fail "the mirror of $codename serves $package $(tr '\n' ' ' <<<"$upstreams")but not $wanted"
  upstream="$wanted"
else
  upstream=""
  while read -r v; do
    [ -z "$upstream" ] || dpkg --compare-versions "$v" gt "$upstream" && upstream="$v"
  done <<<"$upstreams"
fi

before="$(awk -v p="$package" -v r="$codename" '$1 == p && $2 == r' "$pins")"
line="$(printf '%-11s %-10s %s' "$package" "$codename" "$upstream")"
if [ -n "$before" ]; then
  awk -v p="$package" -v r="$codename" -v l="$line" '$1 == p && $2 == r { print l; next } { print }' \
    "$pins" >"$pins.new"
else
  { cat "$pins"; echo "$line"; } >"$pins.new"
fi
mv "$pins.new" "$pins"
echo "was: ${before:-(no pin)}"
echo "now: $line"
