#!/usr/bin/env bash
# Checks one man page against its program: it renders at 80 columns without a
# warning, has the usual sections, and its OPTIONS section names every option
# that the program's --help prints.
#   man_page_test.sh PAGE PROGRAM      (PAGE: roff, or roff.gz)
set -euo pipefail

page="${1:?usage: man_page_test.sh PAGE PROGRAM}"
program="${2:?usage: man_page_test.sh PAGE PROGRAM}"
export LC_ALL=C.UTF-8 MANWIDTH=80

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "$page: $*" >&2
  failed=1
}

if ! man --warnings -l "$page" >"$work/text" 2>"$work/warnings"; then
  fail "man failed"
fi
if [ -s "$work/warnings" ]; then
  fail "warnings while rendering:"
  cat "$work/warnings" >&2
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" "$work/text" || fail "no section $section"
done

# The OPTIONS section: from its header to the next header (a line that does not
# start with a space).
sed -n '/^OPTIONS$/,/^[^ ]/p' "$work/text" | sed '1d;$d' >"$work/options"
"$program" --help >"$work/help"
# An option is a word of one dash and a letter or two dashes and a name, after
# the start of the line, a space or a comma.
grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' "$work/help" | sed 's/^[ ,]//' | sort -u >"$work/help-options"
[ -s "$work/help-options" ] || fail "$program --help printed no option"
while read -r option; do
  grep -qE "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" "$work/options" \
    || fail "$option of $program --help is not in the OPTIONS section"
done <"$work/help-options"

# Every format the help lists ("--format NAME:{classic,...}") has its entry.
for format in $(sed -n 's/.*--format NAME:{\([^}]*\)}.*/\1/p' "$work/help" | tr ',' ' '); do
  grep -qE "^ +$format$" "$work/options" || fail "format $format of $program --help is not in the OPTIONS section"
done

# A page with a section THE MAP COMMAND names there every option and format
# of "PROGRAM map --help".
if grep -qx "THE MAP COMMAND" "$work/text"; then
  sed -n '/^THE MAP COMMAND$/,/^[^ ]/p' "$work/text" | sed '1d;$d' >"$work/map-options"
  "$program" map --help >"$work/map-help"
  grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' "$work/map-help" | sed 's/^[ ,]//' | sort -u \
    >"$work/map-help-options"
  [ -s "$work/map-help-options" ] || fail "$program map --help printed no option"
  while read -r option; do
    [ "$option" = -h ] || [ "$option" = --help ] && continue
    grep -qE "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" "$work/map-options" \
      || fail "$option of $program map --help is not in THE MAP COMMAND"
  done <"$work/map-help-options"
  for format in $(sed -n 's/.*--format NAME:{\([^}]*\)}.*/\1/p' "$work/map-help" | tr ',' ' '); do
    grep -qE "(^|[^[:alnum:]])$format([^[:alnum:]]|$)" "$work/map-options" \
      || fail "map format $format is not in THE MAP COMMAND"
  done
fi

[ "$failed" -eq 0 ] || exit 1
echo "$page: renders cleanly; OPTIONS names $(wc -l <"$work/help-options") options of --help:" \
  $(cat "$work/help-options")
