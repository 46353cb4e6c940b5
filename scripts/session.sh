# Sourced by the scripts that start programs: a scratch folder removed on exit
# with whatever was started, a virtual X screen, and the pass/fail count of a
# list of checks. Call SessionStart first; it sets `work` (the scratch folder)
# and removes it on exit. A program started in the background goes on
# `started` (its pid) to be ended on exit too.

work=""
started=()
xvfb_pid=""
checks=0
on_exit=()  # further commands to run on exit, before the folder goes

SessionStart() {
  work="$(mktemp -d)"
  trap SessionEnd EXIT
}

SessionEnd() {
  local pid command
  for command in "${on_exit[@]}"; do eval "$command" || true; done
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}

# XvfbStart SIZE [SECONDS]: a virtual screen of SIZE (1024x768x24) that lives
# at most SECONDS (300); DISPLAY names it. Xvfb picks a free display itself
# and writes its number to descriptor 3.
XvfbStart() {
  timeout "${2:-300}" Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

pass() {
  echo "ok: $*"
  checks=$((checks + 1))
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
