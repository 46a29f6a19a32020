#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started where no display can be opened, or losing its display while it
# runs: one French line on standard error naming what is wrong, exit code 1, no abort and
# none of Qt's (or its libraries') English messages.
#   tests/support/with_servers.py --xvfb -- no_display_test.sh [EMULATOR...] PROGRAM
set -u
program=("$@")
tmp=$(mktemp -d)
cleanup() { rm -rf "$tmp"; }
trap cleanup EXIT
failures=0

now_ms() { date +%s%3N; }
# poll SECONDS COMMAND...: every 50 ms until COMMAND succeeds; fails after SECONDS.
poll() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# judge NAME EXPECTED CODE: the run's exit code is 1 and its standard error one French
# line holding EXPECTED; nothing on standard output.
judge() {
  local name=$1 expected=$2 code=$3 lines
  lines=$(wc -l <"$tmp/err")
  if [ "$code" -eq 1 ] && [ "$lines" -eq 1 ] && grep -qF "$expected" "$tmp/err" &&
    grep -q "^SOBRIMEX 2.2 " "$tmp/err" && [ ! -s "$tmp/out" ]; then
    echo "ok   $name: $(cat "$tmp/err")"
  else
    echo "FAIL $name: exit code $code, $lines line(s) on standard error:"
    cat "$tmp/err"
    failures=$((failures + 1))
  fi
}

# The cases that need a display that works use the private X server this test runs on
# (tests/support/with_servers.py --xvfb); the last case ends it.
xdisplay=${DISPLAY:?run under tests/support/with_servers.py --xvfb}
xvfb=${XVFB_PID:?run under tests/support/with_servers.py --xvfb}
mkdir -p "$tmp/runtime"
chmod 700 "$tmp/runtime"

# name | DISPLAY ("-" for none; "X" the private server) | QT_QPA_PLATFORM ("-" for none) |
# XDG_RUNTIME_DIR ("-" for none) | what the line must name
cases=(
  "no DISPLAY at all|-|-|runtime|la variable DISPLAY n'est pas définie"
  "a display nobody serves|:4711|-|runtime|« :4711 » ne peut pas être ouvert"
  "a display that is no address|nulle-part|-|runtime|« nulle-part » ne peut pas être ouvert"
  "a working display, a platform that does not exist|X|nosuch|runtime|le module d'affichage « nosuch » demandé par QT_QPA_PLATFORM n'existe pas"
  "Wayland asked for, no runtime folder|X|wayland|-|la variable XDG_RUNTIME_DIR ne désigne aucun dossier"
  "Wayland asked for, no compositor|X|wayland|runtime|l'affichage Wayland « wayland-0 » ne peut pas être ouvert"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name display platform runtime expected <<<"$case"
  run=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY -u XDG_RUNTIME_DIR -u XDG_SESSION_TYPE HOME="$tmp")
  [ "$display" == "X" ] && display=$xdisplay
  [ "$display" != "-" ] && run+=(DISPLAY="$display")
  [ "$platform" != "-" ] && run+=(QT_QPA_PLATFORM="$platform")
  [ "$runtime" != "-" ] && run+=(XDG_RUNTIME_DIR="$tmp/runtime")
  timeout 30 "${run[@]}" "${program[@]}" </dev/null >"$tmp/out" 2>"$tmp/err"
  judge "$name" "$expected" $?
done

# The X server ends while the program runs: it ends too, with the same kind of line.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" \
  DISPLAY="$xdisplay" "${program[@]}" </dev/null >"$tmp/out" 2>"$tmp/err" &
pid=$!
shown() { xwininfo -display "$xdisplay" -root -tree 2>/dev/null | grep -q '"SOBRIMEX 2.2"'; }
if poll 30 shown; then
  kill "$xvfb"
  poll 10 bash -c "! kill -0 $xvfb 2>/dev/null"
  if poll 30 bash -c "! kill -0 $pid 2>/dev/null"; then
    wait "$pid"
    judge "the X server ends while the program runs" "la connexion à l'affichage graphique « $xdisplay » est perdue" $?
  else
    echo "FAIL the program still runs after its X server ended"
    kill -KILL "$pid" 2>/dev/null
    failures=$((failures + 1))
  fi
else
  echo "FAIL the record window did not appear: $(cat "$tmp/err")"
  kill -KILL "$pid" 2>/dev/null
  failures=$((failures + 1))
fi
exit $((failures > 0))
