#!/usr/bin/env bash
# Installs the Debian packages of the purposes named on the command line that
# are missing; the purposes and their packages are listed in packages.txt
# beside this script:
#   scripts/ensure-packages.sh PURPOSE...          installs what is missing
#   scripts/ensure-packages.sh --list PURPOSE...   prints the packages, one a line
# Runs apt-get update once, before the first install.
set -euo pipefail

list="$(dirname "$0")/packages.txt"
print=0
if [ "${1:-}" = --list ]; then
  print=1
  shift
fi
[ $# -gt 0 ] || { echo "ensure-packages: name at least one purpose of $list" >&2; exit 2; }

wanted=()
for purpose in "$@"; do
  [[ "$purpose" =~ ^[a-z]+$ ]] || { echo "ensure-packages: no purpose '$purpose' in $list" >&2; exit 2; }
  line="$(grep -E "^$purpose:" "$list" || true)"
  [ -n "$line" ] || { echo "ensure-packages: no purpose '$purpose' in $list" >&2; exit 2; }
  read -r -a pkgs <<<"${line#*:}"
  for pkg in "${pkgs[@]}"; do
    [[ " ${wanted[*]} " == *" $pkg "* ]] || wanted+=("$pkg")
  done
done
if [ "$print" -eq 1 ]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
stamp=/tmp/.rostermark-apt-updated
if [ ! -e "$stamp" ]; then
  "${SUDO[@]}" apt-get update -q
  touch "$stamp"
fi
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
