#!/usr/bin/env bash
# Starts the print server for the printing tests: cupsd in the foreground mode, sent to
# the background with its output in STATE_DIR/cupsd.log (so it never holds the caller's
# pipes open), then a cups-pdf queue "PDF" as the server-wide default. cups-pdf writes
# each job to ${HOME}/PDF of the submitting user (/root/PDF for root).
#
#   scripts/cups-start.sh STATE_DIR      (STATE_DIR/cupsd.pid records the server we started)
#
# Rerunning is harmless: a server that already answers is kept, the queue is re-added.
set -euo pipefail

state_dir=${1:?usage: cups-start.sh STATE_DIR}
mkdir -p "$state_dir"
state_dir=$(cd "$state_dir" && pwd)
pid_file="$state_dir/cupsd.pid"
log_file="$state_dir/cupsd.log"

server_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
  echo "cups-start: cupsd is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

if server_running; then
  echo "cups-start: a print server already answers; keeping it"
else
  # A PID file left by a server that has died since is stale.
  if [ -f "$pid_file" ] && ! kill -0 "$(cat "$pid_file")" 2>/dev/null; then
    rm -f "$pid_file"
  fi
  mkdir -p /run/cups
  /usr/sbin/cupsd -f </dev/null >"$log_file" 2>&1 &
  echo $! >"$pid_file"
  for _ in $(seq 1 300); do
    server_running && break
    if ! kill -0 "$(cat "$pid_file")" 2>/dev/null; then
      echo "cups-start: cupsd ended at start-up; its log:" >&2
      cat "$log_file" >&2
      rm -f "$pid_file"
      exit 1
    fi
    sleep 0.1
  done
  if ! server_running; then
    echo "cups-start: cupsd did not answer within 30 s; see $log_file" >&2
    exit 1
  fi
  echo "cups-start: cupsd running, PID $(cat "$pid_file")"
fi

# The PDF queue, default for every user of the server (lpoptions -d would be per user).
# The PostScript step before cups-pdf goes through pdftocairo: the default renderer turns
# the fonts into Type 3 glyphs and the texts of the sheet could no longer be read back.
lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o TitlePref=1 \
  -o pdftops-renderer-default=pdftocairo
lpadmin -d PDF
cupsenable PDF >/dev/null 2>&1 || true
cupsaccept PDF >/dev/null 2>&1 || true
lpstat -d
