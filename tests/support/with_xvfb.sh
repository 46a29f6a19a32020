#!/usr/bin/env bash
# Runs a command on a private X server (1280x1024x24) and ends the server after it; the
# command's exit code is returned. Xvfb picks a free display itself (-displayfd), so tests
# that start their servers at the same moment never meet on one display.
#
#   with_xvfb.sh COMMAND [ARG...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh COMMAND [ARG...]" >&2; exit 2; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 200); do
  grep -q '[0-9]' "$work/display" && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '[0-9]' "$work/display"; then
  echo "with_xvfb: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')" "$@"
