#!/usr/bin/env bash
# Drives the bash completion of rostermark and rostermark-gui as bash does
# when Tab is pressed, and checks what it offers: options, the values of
# --format, --eol and --encoding, file names for the saved games; and that
# every option of each program's --help is offered.
#   completion_test.sh COMPLETION ROSTERMARK ROSTERMARK_GUI
set -uo pipefail

completion="$(realpath "${1:?usage: completion_test.sh COMPLETION ROSTERMARK ROSTERMARK_GUI}")"
rostermark="$(realpath "${2:?}")"
rostermark_gui="$(realpath "${3:?}")"
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "no $bash_completion (package bash-completion)" >&2; exit 1; }

# bash-completion expects an interactive shell's settings.
# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$completion"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p SAVE GAMES
touch GAME1.SAV notes.txt SAVE/GAME2.SAV SAVE/GAME3.SAV

# Offers LINE (the command line up to the cursor, which is at its end): the
# completions, sorted, one per line.
offers() {
  local line="$1"
  COMP_LINE="$line"
  COMP_POINT=${#line}
  # Words as bash splits them (COMP_WORDBREAKS: "=" is a word of its own).
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local registration function
  registration="$(complete -p "${COMP_WORDS[0]}")" || return 1
  function="$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registration")"
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

failed=0
checked=0
# expect LINE EXPECTED...: the completions of LINE are exactly EXPECTED.
expect() {
  local line="$1"
  shift
  local got want
  got="$(offers "$line" | tr '\n' ' ')"
  want="$( [ $# -eq 0 ] || printf '%s\n' "$@" | sort | tr '\n' ' ')"
  checked=$((checked + 1))
  if [ "$got" != "$want" ]; then
    echo "completing \"$line\": offered [$got], expected [$want]" >&2
    failed=1
  fi
}

# The formats as the command's help lists them ("--format NAME:{classic,...}").
read -r -a formats <<<"$("$rostermark" --help | sed -n 's/.*--format NAME:{\([^}]*\)}.*/\1/p' | tr ',' ' ')"
[ ${#formats[@]} -ge 7 ] || { echo "rostermark --help lists no formats" >&2; exit 1; }
expect "rostermark --f" --format
expect "rostermark --e" --encoding --eol --ezboard
expect "rostermark --n" --name --nation
expect "rostermark --format " "${formats[@]}"
expect "rostermark --format m" markdown
expect "rostermark --format bb" bbcode bbcode-code
expect "rostermark --format=c" classic csv
expect "rostermark --name --eol " crlf lf
expect "rostermark --eol=c" crlf
expect "rostermark --encoding r" raw
expect "rostermark --encoding windows-125" windows-1250 windows-1251 windows-1252 \
  windows-1253 windows-1254 windows-1257
expect "rostermark --version "
# File names: saved games in this folder and below, folders to go into; as
# the first word, the words keep, history and map too.
expect "rostermark " GAME1.SAV GAMES SAVE notes.txt keep history map
expect "rostermark m" map
expect "rostermark --name G" GAME1.SAV GAMES
expect "rostermark --name m"
expect "rostermark map --f" --format
expect "rostermark map --format " dot png svg
expect "rostermark map --eol " crlf lf
expect "rostermark map G" GAME1.SAV GAMES
expect "rostermark map --format png SAVE/" SAVE/GAME2.SAV SAVE/GAME3.SAV
expect "rostermark --killed SAVE/" SAVE/GAME2.SAV SAVE/GAME3.SAV
expect "rostermark --since SAVE/GAME2" SAVE/GAME2.SAV
expect "rostermark --since SAVE/GAME2.SAV --format html SAVE/GAME3" SAVE/GAME3.SAV
# The words keep and history, and what follows them.
expect "rostermark h" history
expect "rostermark k" keep
expect "rostermark --name h"
expect "rostermark keep --" --archive --help --language --version
expect "rostermark --language z" zh_CN
expect "rostermark map --language p" pl
expect "rostermark keep --archive " GAMES SAVE
expect "rostermark keep --archive GAMES S" SAVE
expect "rostermark history --a" --archive
expect "rostermark history --s"
expect "rostermark history --format m" markdown
expect "rostermark history --format s" svg
expect "rostermark history --w" --width
expect "rostermark map --archive " GAMES SAVE
expect "rostermark --format s" svg
expect "rostermark-gui --o" --open
expect "rostermark-gui --language f" fr
expect "rostermark-gui --encoding windows-1251" windows-1251
expect "rostermark-gui --open S" SAVE
expect "rostermark-gui G" GAME1.SAV GAMES

# Every option of map --help is offered after "rostermark map -".
offered="$(offers "rostermark map -" | tr '\n' ' ')"
for option in $("$rostermark" map --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' \
  | sed 's/^[ ,]//' | sort -u); do
  checked=$((checked + 1))
  [[ " $offered" == *" $option "* ]] || {
    echo "rostermark map: $option of map --help is not offered (offered: $offered)" >&2
    failed=1
  }
done

# Every option of --help is offered after a dash.
for program in rostermark "rostermark keep" "rostermark history" rostermark-gui; do
  read -ra word <<<"$program"
  exe=("$rostermark" "${word[@]:1}")
  [ "$program" = rostermark-gui ] && exe=("$rostermark_gui")
  offered="$(offers "$program -" | tr '\n' ' ')"
  for option in $("${exe[@]}" --help 2>/dev/null | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' \
    | sed 's/^[ ,]//' | sort -u); do
    checked=$((checked + 1))
    [[ " $offered" == *" $option "* ]] || {
      echo "$program: $option of --help is not offered (offered: $offered)" >&2
      failed=1
    }
  done
done

[ "$failed" -eq 0 ] || exit 1
echo "completion: $checked checks passed"
