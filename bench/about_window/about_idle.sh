#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time the real program uses while it sits idle, first with the About window hidden
# (its qualification line still cycling), then with the About window on show.
#
#   bench/about_window/about_idle.sh [path/to/sobrimex]     (default: build/shell/sobrimex)
#   SECONDS_PER_PHASE=60 (default) sets the length of each measurement.
#
# Runs itself on a private X server (1280x1024x24) when no display is given. Figures are
# utime+stime from /proc/<pid>/stat (clock ticks), and the threads' scheduler run time
# from /proc/<pid>/task/*/schedstat (nanoseconds) for a finer reading.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${1:-$root/build/shell/sobrimex}
program=$(readlink -f "$program")
phase=${SECONDS_PER_PHASE:-60}

if [[ ! -x $program ]]; then
  echo "no program at $program (build the sobrimex target first)" >&2
  exit 2
fi

if [[ -z ${DISPLAY:-} ]]; then
  exec python3 "$root/tests/support/with_servers.py" --xvfb -- "$0" "$program"
fi

tick=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of the whole process, in clock ticks
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }          # the fields after the command name
  read -r -a f <<<"$stat"    # f[0] is field 3 (state); utime is field 14, stime 15
  echo $((f[11] + f[12]))
}

thread_ns() {  # "<tid> <on-CPU ns>" for each live thread of the process
  local t
  for t in /proc/"$1"/task/*; do
    read -r ns _ <"$t/schedstat" 2>/dev/null && echo "${t##*/} $ns"
  done
}

# Visible windows of the program of exactly this size.
window_of_size() {
  local pid=$1 size=$2 w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if xwininfo -id "$w" | grep -q "geometry ${size}+"; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

wait_for_window() {
  local pid=$1 size=$2 i
  for i in $(seq 1 200); do
    if window_of_size "$pid" "$size"; then return 0; fi
    sleep 0.1
  done
  echo "no ${size} window appeared" >&2
  return 1
}

# Waits until the program has gone idle: its CPU time unchanged over one second, read
# every 0.2 s, within 30 s.
wait_idle() {
  local pid=$1 last now still=0 i
  last=$(cpu_ticks "$pid")
  for i in $(seq 1 150); do
    sleep 0.2
    now=$(cpu_ticks "$pid")
    if [ "$now" == "$last" ]; then still=$((still + 1)); else still=0; fi
    last=$now
    [ "$still" -ge 5 ] && return 0
  done
  # A window that keeps drawing (the fading line) may never be still that long: measure anyway.
  echo "the program did not go idle within 30 s; measuring as it is" >&2
}

measure() {  # prints "<ticks> <ns>" used over $phase seconds
  local pid=$1 t0 t1 before after
  t0=$(cpu_ticks "$pid"); before=$(thread_ns "$pid")
  sleep "$phase"
  t1=$(cpu_ticks "$pid"); after=$(thread_ns "$pid")
  # Run time summed over the threads alive at both readings (a thread that came or went
  # in between is left out; utime+stime counts everything).
  local ns
  ns=$(awk 'NR == FNR { start[$1] = $2; next } ($1 in start) { sum += $2 - start[$1] } END { printf "%d", sum }' \
    <(echo "$before") <(echo "$after"))
  echo "$((t1 - t0)) $ns"
}

report() {  # label ticks ns
  awk -v label="$1" -v ticks="$2" -v ns="$3" -v hz="$tick" -v secs="$phase" 'BEGIN {
    cpu = ticks / hz
    printf "%-26s utime+stime %6.2f s = %6.3f %% of one core | run time %8.4f s = %6.3f %%\n",
           label, cpu, 100 * cpu / secs, ns / 1e9, 100 * ns / 1e9 / secs
  }'
}

log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

record=$(wait_for_window "$pid" 792x566)
wait_idle "$pid"  # start-up done, first estimate shown

read -r hidden_ticks hidden_ns < <(measure "$pid")
report "About window hidden" "$hidden_ticks" "$hidden_ns"

# The "A propos" picture of the record window, at its place in the window's layout rows.
read -r left top width height < <(sed -n 's/.*{\.name = "Image7", [^}]*\.box = {\([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)}.*/\1 \2 \3 \4/p' \
  "$root/record_window/layout.h")
xdotool mousemove --window "$record" $((left + width / 2)) $((top + height / 2)) click 1
about=$(wait_for_window "$pid" 401x236)
wait_idle "$pid"  # the window's first paints done

read -r shown_ticks shown_ns < <(measure "$pid")
report "About window shown" "$shown_ticks" "$shown_ns"

# A right-click closes the About window; the record window is left alone and the
# program is ended by its process id.
xdotool mousemove --window "$about" 5 230 click 3
closed=""
for _ in $(seq 1 50); do
  window_of_size "$pid" 401x236 >/dev/null || { closed=1; break; }
  sleep 0.1
done
[ -n "$closed" ] || echo "the About window did not close on a right-click" >&2
