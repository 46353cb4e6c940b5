#!/usr/bin/env bash
# The README's two commands on a bare machine:
#   scripts/test-fresh.sh [REV]       (as root; REV defaults to HEAD)
# makes a minimal Debian of this system's release in build-fresh/ (mmdebstrap,
# or debootstrap where only that is installed) from this system's own apt
# sources, holding the base system, ca-certificates, git and make and
# nothing else; puts a clean checkout of REV in /root/rostermark there and
# runs `make demo`, then `make test` in it as root, as a new user would.
# Passes only when both pass.
#
# So that a run need not download everything again, the packages this system
# has downloaded (/var/cache/apt/archives) and the cache of third-party
# source packages are copied into the new system first; this system is never
# changed. Everything runs in a mount namespace of its own: the mounts the
# new system needs (/proc, /sys, /dev) vanish with it, however the run ends.
# The folder is made anew by each run and left for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$(pwd)"
rev="${1:-HEAD}"
fresh="$top/${FRESH_DIR:-build-fresh}"
target="$fresh/root"
log="$fresh/run.log"

[ "$(id -u)" -eq 0 ] || { echo "test-fresh: run it as root (it makes a system in a folder)" >&2; exit 1; }

if [ -z "${ROSTERMARK_FRESH_NAMESPACE:-}" ]; then
  commit="$(git rev-parse --verify --quiet "$rev^{commit}")" \
    || { echo "test-fresh: no commit $rev" >&2; exit 1; }
  # Nothing may be mounted under the folder that is about to be removed.
  if findmnt -rn -o TARGET | grep -q "^$fresh/"; then
    echo "test-fresh: something is mounted under $fresh; unmount it first" >&2
    exit 1
  fi
  if ! command -v mmdebstrap >/dev/null && ! command -v debootstrap >/dev/null; then
    bash scripts/ensure-packages.sh fresh
  fi
  ROSTERMARK_FRESH_NAMESPACE=1 exec unshare --mount --propagation private bash "$top/scripts/test-fresh.sh" "$commit"
fi

# From here on, in a mount namespace of its own.
commit="$rev"
started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - started )) s"; }

rm -rf --one-file-system "$fresh"
mkdir -p "$fresh"

unmount() {
  for m in dev sys proc; do
    mountpoint -q "$target/$m" 2>/dev/null && umount -R -l "$target/$m" 2>/dev/null || true
  done
}
trap unmount EXIT
trap 'exit 130' INT TERM

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || { echo "test-fresh: no release code name in /etc/os-release" >&2; exit 1; }

# This system's apt sources, as they are.
sources=()
[ -f /etc/apt/sources.list ] && grep -Eq '^\s*deb\s' /etc/apt/sources.list && sources+=(/etc/apt/sources.list)
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "test-fresh: this system has no apt sources" >&2; exit 1; }

echo "== a minimal $codename in $target"
if command -v mmdebstrap >/dev/null; then
  mmdebstrap --variant=minbase --include=ca-certificates,git,make --quiet \
    --skip=download/empty --skip=cleanup/apt/cache \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"; cp /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
    "$codename" "$target" "${sources[@]}" >"$fresh/bootstrap.log" 2>&1 \
    || { tail -n 30 "$fresh/bootstrap.log" >&2; exit 1; }
else
  mirror="$(grep -ohE '^\s*(deb\s+(\[[^]]*\]\s+)?|URIs:\s*)\S+' "${sources[@]}" | awk '{print $NF}' | head -n 1)"
  debootstrap --variant=minbase --include=ca-certificates,git,make "$codename" "$target" "$mirror" \
    >"$fresh/bootstrap.log" 2>&1 || { tail -n 30 "$fresh/bootstrap.log" >&2; exit 1; }
  rm -f "$target/etc/apt/sources.list"
  for f in "${sources[@]}"; do
    case "$f" in
      */sources.list) cp "$f" "$target/etc/apt/sources.list" ;;
      *) cp "$f" "$target/etc/apt/sources.list.d/" ;;
    esac
  done
fi
echo "   $(elapsed)"

# Downloads already made, as copies (mmdebstrap has copied them in first).
if [ -z "$(find "$target/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -print -quit 2>/dev/null)" ]; then
  mkdir -p "$target/var/cache/apt/archives"
  cp /var/cache/apt/archives/*.deb "$target/var/cache/apt/archives/" 2>/dev/null || true
fi
host_cache="${ROSTERMARK_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rostermark/debian-source}"
if [ -d "$host_cache" ]; then
  mkdir -p "$target/root/.cache/rostermark"
  cp -a "$host_cache" "$target/root/.cache/rostermark/debian-source"
fi
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

echo "== a clean checkout of $commit in /root/rostermark"
git clone -q --no-checkout "$top" "$target/root/rostermark"
git -C "$target/root/rostermark" -c advice.detachedHead=false checkout -q --detach "$commit"

mount -t proc proc "$target/proc"
mount -t sysfs sysfs "$target/sys"
mount --rbind /dev "$target/dev"
mountpoint -q "$target/dev/pts" || mount -t devpts devpts "$target/dev/pts"
mountpoint -q "$target/dev/shm" || mount -t tmpfs tmpfs "$target/dev/shm"

run() {
  echo "== $1"
  local from=$(date +%s) status=0
  chroot "$target" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/rostermark && $1" >>"$log" 2>&1 || status=$?
  tail -n 15 "$log"
  echo "== $1: $( [ $status -eq 0 ] && echo passed || echo "failed ($status)" ) in $(( $(date +%s) - from )) s"
  return $status
}
status=0
run "make demo" && run "make test" || status=1
echo "== test-fresh of $commit: $( [ $status -eq 0 ] && echo passed || echo failed ) in $(elapsed) (log: $log)"
exit $status
