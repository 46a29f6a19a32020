#!/usr/bin/env bash
# The program started where no display can be opened: one French line on standard error,
# exit code 1, no abort and none of Qt's English messages.
#   no_display_test.sh PROGRAM
set -u
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# name | DISPLAY ("-" for none) | what the line must name
cases=(
  "no DISPLAY at all|-|la variable DISPLAY n'est pas définie"
  "a display nobody serves|:4711|« :4711 » ne peut pas être ouvert"
  "a display that is no address|nulle-part|« nulle-part » ne peut pas être ouvert"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name display expected <<<"$case"
  run=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY HOME="$tmp" XDG_RUNTIME_DIR="$tmp")
  [ "$display" != "-" ] && run+=(DISPLAY="$display")
  timeout 30 "${run[@]}" "$program" </dev/null >"$tmp/out" 2>"$tmp/err"
  code=$?
  lines=$(wc -l <"$tmp/err")
  if [ "$code" -eq 1 ] && [ "$lines" -eq 1 ] && grep -qF "$expected" "$tmp/err" &&
    grep -q "^SOBRIMEX 2.2 ne peut pas démarrer : " "$tmp/err" && [ ! -s "$tmp/out" ]; then
    echo "ok   $name: $(cat "$tmp/err")"
  else
    echo "FAIL $name: exit code $code, $lines line(s) on standard error:"
    cat "$tmp/err"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
