#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the program needs, builds it and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

bash scripts/install-deps.sh
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target sobrimex sobrimex_help >/dev/null 2>&1 || cmake --build build -j"$jobs" --target sobrimex
program="$root/build/shell/sobrimex"
# The program is laid out for French regional settings; a machine without any gets them.
case "${LC_ALL:-${LANG:-}}" in
  ""|C|C.*|POSIX) export LANG=fr_FR.UTF-8 ;;
esac

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

# No display here: show what the record window looks like instead of letting Qt abort.
echo "No display found: starting SOBRIMEX under Xvfb for a few seconds and saving a screenshot."
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/record-window.png"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name "^SOBRIMEX 2.2$" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break; sleep 0.1
  done
  sleep 1
  if [ -n "$wid" ]; then import -window "$wid" "$2"; else import -window root "$2"; fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
echo "Screenshot of the record window: $shot"
