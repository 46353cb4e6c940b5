#!/usr/bin/env bash
# The Debian package as a user gets it: lintian, its control fields and its
# files; then unpacked into a scratch root (dpkg -x), the installed command's
# report of the sample game against the golden report, the installed window's
# report through the clipboard of a virtual screen, and the man pages,
# completion and desktop metadata as installed.
#   scripts/test-package.sh [BUILD]     (after scripts/package.sh BUILD)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$root/${1:-build}"
tree="$out-deb"
sample="$root/examples/sample-game/SAVE/GAME1.SAV"
golden="$root/examples/sample-game/report-all-options.txt"

bash "$here/ensure-packages.sh" packages docs tests

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$tree/CPackConfig.cmake" 2>/dev/null)"
[ -n "$version" ] || { echo "no package build in $tree: run scripts/package.sh first" >&2; exit 1; }
deb="$out/rostermark_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb: run scripts/package.sh first" >&2; exit 1; }
echo "== $deb"

source "$here/session.sh"
SessionStart
# Qt wants a runtime folder of its own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "== lintian"
# Errors and warnings fail; the info and pedantic tags are shown.
status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
pass "lintian: no error or warning"

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rostermark ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
# Found by dpkg-shlibdeps from the programs' shared libraries, and FriBidi,
# which the pictures open when a text needs it.
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libfribidi0; do
  field Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
pass "control: rostermark $version amd64, $(field Maintainer), Depends: $(field Depends)"

echo "== files"
sort >"$work/expected" <<EOF
./usr/bin/rostermark
./usr/bin/rostermark-gui
./usr/share/applications/rostermark-gui.desktop
./usr/share/bash-completion/completions/rostermark
./usr/share/bash-completion/completions/rostermark-gui
./usr/share/doc/rostermark/README.md
./usr/share/doc/rostermark/changelog.gz
./usr/share/doc/rostermark/copyright
./usr/share/icons/hicolor/scalable/apps/rostermark.svg
./usr/share/lintian/overrides/rostermark
./usr/share/locale/de/LC_MESSAGES/rostermark.mo
./usr/share/locale/fr/LC_MESSAGES/rostermark.mo
./usr/share/locale/pl/LC_MESSAGES/rostermark.mo
./usr/share/locale/ru/LC_MESSAGES/rostermark.mo
./usr/share/locale/zh_CN/LC_MESSAGES/rostermark.mo
./usr/share/man/man1/rostermark-gui.1.gz
./usr/share/man/man1/rostermark.1.gz
./usr/share/metainfo/org.rostermark.rostermark.metainfo.xml
./usr/share/rostermark/DroidSansFallbackFull.ttf
EOF
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" \
  || fail "files not owned by root"
pass "files: the $(wc -l <"$work/files") expected, all owned by root"

echo "== unpacked into $work/root"
dpkg -x "$deb" "$work/root"
usr="$work/root/usr"
# Every work built into the programs has its notice in the copyright file as
# installed.
python3 "$root/tests/packaging/notices_test.py" "$tree" "$root" deb \
  "$usr/share/doc/rostermark/copyright" "$tree/packaging/program-parts.txt" rostermark rostermark-gui \
  || fail "the copyright file lacks notices"
zcat "$usr/share/doc/rostermark/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] \
  || fail "the changelog's newest entry is not $version"
pass "copyright: ours and a notice of every work built in; changelog's newest entry is $version"

"$usr/bin/rostermark" --name --nation --overstr --killed --ezboard --encoding raw --eol crlf \
  "$sample" \
  >"$work/report.txt" || fail "the installed command failed"
cmp "$work/report.txt" "$golden" || fail "the installed command's report differs from $golden"
# --version: the version, the exact source packages the build recorded, then
# where the notices are.
recorded() { sed -n "s/^ROSTERMARK_DEBIAN_VERSION_$1:INTERNAL=//p" "$tree/CMakeCache.txt"; }
built="Built with FreeType $(recorded freetype), HarfBuzz $(recorded harfbuzz), Graphviz $(recorded graphviz), utf8proc $(recorded utf8proc) and FriBidi $(recorded fribidi) from Debian's source packages"
[ "$("$usr/bin/rostermark" --version | head -2)" = "rostermark ${version%.*}"$'\n'"$built" ] \
  || fail "rostermark --version: $("$usr/bin/rostermark" --version)"
pass "installed rostermark: the sample game's report is the golden one, --version ${version%.*}"

# The pictures as installed: nothing of them is looked for on the system (no
# font, no plugin); with an empty environment and no fonts folder in reach
# they come out the same.
"$usr/bin/rostermark" --name --killed --format png "$sample" >"$work/card.png" \
  || fail "the installed command drew no card"
pngcheck "$work/card.png" >"$work/pngcheck.log" || { cat "$work/pngcheck.log" >&2; fail "pngcheck card.png"; }
/usr/bin/python3 - "$work/card.png" <<'PY' || fail "the installed card does not decode as an 800-pixel picture"
import sys, png
width, height, _, _ = png.Reader(filename=sys.argv[1]).read()
sys.exit(0 if width == 800 and 0 < height <= 10000 else 1)
PY
env -i "$usr/bin/rostermark" --name --killed --format png "$sample" | cmp - "$work/card.png" \
  || fail "the card depends on the environment"
"$usr/bin/rostermark" map --format svg "$sample" >"$work/map.svg" || fail "the installed command drew no map"
/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as ET; ET.parse(sys.argv[1])' "$work/map.svg" \
  || fail "the installed map is not XML"
grep -q ">Taifun: Moscow, October 1941</text>" "$work/map.svg" || fail "the installed map lacks the current scenario"
# The fallback font, found beside the installed programs: with the Chinese
# code page the sample's German letters decode to Chinese characters, which
# the card draws with it and its SVG names.
"$usr/bin/rostermark" --name --encoding cp936 --format svg "$sample" >"$work/cjk.svg" \
  || fail "the installed command drew no card of Chinese names"
grep -q "font-family=\"'DejaVu Sans', 'Droid Sans Fallback'," "$work/cjk.svg" \
  || fail "the installed command did not find its fallback font"
pass "installed rostermark: the card as PNG ($(wc -c <"$work/card.png") bytes) and the map as SVG, Chinese with its font"

for page in rostermark rostermark-gui; do
  QT_QPA_PLATFORM=offscreen bash "$root/tests/packaging/man_page_test.sh" \
    "$usr/share/man/man1/$page.1.gz" "$usr/bin/$page" || fail "man page $page(1)"
  checks=$((checks + 1))
done

completions="$usr/share/bash-completion/completions"
cmp "$completions/rostermark" "$completions/rostermark-gui" || fail "the two completion files differ"
QT_QPA_PLATFORM=offscreen bash "$root/tests/packaging/completion_test.sh" \
  "$completions/rostermark-gui" "$usr/bin/rostermark" "$usr/bin/rostermark-gui" \
  || fail "bash completion"
checks=$((checks + 1))

desktop-file-validate "$usr/share/applications/rostermark-gui.desktop" >"$work/desktop.log" 2>&1 \
  && [ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
# The metadata with the desktop entry it names.
appstreamcli validate-tree --no-net --pedantic "$work/root" >"$work/appstream.log" 2>&1 \
  && ! grep -qE '^ *[EWIP]: ' "$work/appstream.log" \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate-tree"; }
pass "desktop-file-validate and appstreamcli validate-tree: no issue"

echo "== the installed window on the sample game, on a virtual screen"
XvfbStart 800x500x24 || fail "Xvfb did not start"

# The window copies the report to the clipboard, CR LF after every line, with
# no option ticked: the command's report with CR LF.
"$usr/bin/rostermark" --eol crlf "$sample" >"$work/expected-clipboard.txt"
timeout 120 env QT_QPA_PLATFORM=xcb "$usr/bin/rostermark-gui" --open "$sample" \
  >"$work/gui.log" 2>&1 &
gui_pid=$!
started+=("$gui_pid")
copied=""
for _ in $(seq 150); do
  if timeout 5 xclip -selection clipboard -o >"$work/clipboard.txt" 2>/dev/null \
    && [ -s "$work/clipboard.txt" ]; then
    copied=yes
    break
  fi
  kill -0 "$gui_pid" 2>/dev/null || { cat "$work/gui.log" >&2; fail "the window ended early"; }
  sleep 0.2
done
[ -n "$copied" ] || { cat "$work/gui.log" >&2; fail "the window put nothing on the clipboard"; }
cmp "$work/clipboard.txt" "$work/expected-clipboard.txt" \
  || fail "the window's clipboard differs from the command's report"
pass "installed rostermark-gui --open: the clipboard holds the sample game's report"

echo "package: $checks passed, 0 failed"
