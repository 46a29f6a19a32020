#!/usr/bin/env bash
# Stops the print server that scripts/cups-start.sh STATE_DIR started, by the PID it
# recorded; a server it did not start is left alone.
#
#   scripts/cups-stop.sh STATE_DIR
set -uo pipefail

state_dir=${1:?usage: cups-stop.sh STATE_DIR}
pid_file="$state_dir/cupsd.pid"

if [ ! -f "$pid_file" ]; then
  echo "cups-stop: no server recorded in $pid_file; nothing to stop"
  exit 0
fi
pid=$(cat "$pid_file")
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "cups-stop: cupsd $pid did not end within 10 s; killing it" >&2
    kill -KILL "$pid" 2>/dev/null
  fi
  echo "cups-stop: cupsd $pid stopped"
else
  echo "cups-stop: cupsd $pid had already ended"
fi
rm -f "$pid_file"
exit 0
