#!/usr/bin/env bash
# Prints the system's own apt entries for a Debian release as source
# entries (deb-src lines), one-line and deb822 files alike:
#   scripts/apt-sources.sh CODENAME
set -euo pipefail
python3 - "$1" <<'PY'
import glob, re, sys
codename = sys.argv[1]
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
    sys.exit("apt-sources: the system's apt sources name no suite of " + codename)
print("\n".join(lines))
PY
