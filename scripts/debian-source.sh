#!/usr/bin/env bash
# Fetches and unpacks a Debian source package into a folder of a build:
#   scripts/debian-source.sh PACKAGE FOLDER
# leaves FOLDER/PACKAGE-VERSION/ with Debian's patches applied and prints its
# path. apt runs with a configuration of its own under FOLDER/apt: a sources
# list with a deb-src line for each of the system's Debian suites, its own
# lists and cache, so that the system's apt sources are never changed. apt
# checks the signatures of what it fetches as for any package.
set -euo pipefail

package="$1"
folder="$(mkdir -p "$2" && cd "$2" && pwd)"
apt="$folder/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"

# The system's own entries for its release, as source entries.
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || { echo "debian-source: no release code name in /etc/os-release" >&2; exit 1; }
python3 - "$codename" "$apt/sources.list" <<'PY'
import glob, re, sys
codename, out = sys.argv[1], sys.argv[2]
suites_of_release = lambda s: s == codename or s.startswith(codename + "-")
lines = []
# One-line entries: deb [options] URI SUITE COMPONENTS...
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)", line)
        if m and suites_of_release(m.group(3)):
            lines.append(f"deb-src {m.group(1) or ''}{m.group(2)} {m.group(3)} {m.group(4).split('#')[0].strip()}")
# deb822 stanzas.
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(path).read().split("\n\n"):
        fields = {}
        for line in stanza.splitlines():
            m = re.match(r"([A-Za-z-]+):\s*(.*)", line)
            if m:
                fields[m.group(1).lower()] = m.group(2).strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        options = f"[signed-by={fields['signed-by']}] " if "signed-by" in fields else ""
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                if suites_of_release(suite):
                    lines.append(f"deb-src {options}{uri} {suite} {fields.get('components', 'main')}")
if not lines:
    sys.exit("debian-source: the system's apt sources name no suite of " + codename)
open(out, "w").write("\n".join(lines) + "\n")
PY

options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
         -o "APT::Sandbox::User=root")
if [ -z "$(find "$apt/lists" -name '*Sources*' -print -quit)" ]; then
  apt-get "${options[@]}" -q update >"$apt/update.log" 2>&1 \
    || { cat "$apt/update.log" >&2; exit 1; }
fi
cd "$folder"
apt-get "${options[@]}" -q source "$package" >"$apt/source-$package.log" 2>&1 \
  || { cat "$apt/source-$package.log" >&2; exit 1; }
tree="$(find "$folder" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)"
[ -n "$tree" ] || { echo "debian-source: no unpacked tree of $package in $folder" >&2; exit 1; }
echo "$tree"
