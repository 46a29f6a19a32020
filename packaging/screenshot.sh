#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a screenshot of the real record window, as software centres show it: the program
# on a private X server with French regional settings, the window's own pixels once the
# results for its first values are written.
#
#   packaging/screenshot.sh PROGRAM OUTPUT.png
#
# Exit code 0 with OUTPUT.png written, 1 (and a message) otherwise.
set -uo pipefail
program=${1:?usage: screenshot.sh PROGRAM OUTPUT.png}
output=${2:?usage: screenshot.sh PROGRAM OUTPUT.png}
title="SOBRIMEX 2.2"
size="792x566"

fail() {
  echo "screenshot.sh: $*" >&2
  exit 1
}
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
[ -x "$program" ] || fail "no program at $program"

# The private X server every test starts the same way (tests/support/with_servers.py):
# this script runs again inside it.
if [ -z "${SOBRIMEX_SCREENSHOT_SERVER:-}" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  exec python3 "$here/../tests/support/with_servers.py" --xvfb -- \
    env SOBRIMEX_SCREENSHOT_SERVER=1 bash "$0" "$program" "$output"
fi

work=$(mktemp -d /tmp/sobrimex-screenshot.XXXXXX)
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# poll SECONDS COMMAND...: every 50 ms until COMMAND succeeds.
poll() {
  local tries=$(($1 * 20))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 LANGUAGE=fr "$program" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!

record_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$" 2>/dev/null); do
    [ "$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Width: //p')x$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Height: //p')" == "$size" ] &&
      echo "$w" && return 0
  done
  return 1
}
poll 30 record_window >/dev/null || fail "the record window did not appear; program log: $(cat "$work/program.log")"
wid=$(record_window)

# The results are written when the window first takes the focus, within the same turn of
# the event loop; the screenshot waits until two in a row, half a second apart, agree.
previous="$work/shot-0.png"
import -window "$wid" "$previous" 2>/dev/null || fail "import could not read the window"
for i in $(seq 1 20); do
  sleep 0.5
  current="$work/shot-$i.png"
  import -window "$wid" "$current" 2>/dev/null || fail "import could not read the window"
  if cmp -s <(convert "$previous" rgb:-) <(convert "$current" rgb:-); then
    mkdir -p "$(dirname "$output")"
    # No time stamps or other variable chunks: the same window gives the same file.
    convert "$current" -strip -define png:exclude-chunks=date,time "$output" || fail "cannot write $output"
    exit 0
  fi
  previous=$current
done
fail "the record window did not settle within 10 s"
