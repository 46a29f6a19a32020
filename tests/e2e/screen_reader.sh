#!/usr/bin/env bash
# The real program read by a screen reader: a private X server, a private session bus
# with the accessibility bus on it, the program exposing itself there, and
# screen_reader.py walking, pressing and typing through AT-SPI. The program must end
# with exit code 0 after Quitter and Oui.
#   screen_reader.sh PROGRAM QT_CATALOGUE_TOOL
set -uo pipefail
program=$1
catalogue_tool=$2
here=$(cd "$(dirname "$0")" && pwd)
XS_TMP=$(mktemp -d)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
bus_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  xs_cleanup
}
trap cleanup EXIT

for tool in dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

# The edit menu's entries as Qt's French catalogue has them.
"$catalogue_tool" QLineEdit "&Undo" "&Redo" "Cu&t" "&Copy" "&Paste" "Delete" "Select All" >"$XS_TMP/catalogue" ||
  { echo "Qt's French catalogue cannot be read"; exit 1; }

xs_start_xvfb
xs_program_env
# A session bus of its own (dbus-daemon itself: dbus-launch would want the machine id to
# tie the bus to the X display).
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$XS_TMP/bus.address" 4>"$XS_TMP/bus.pid" ||
  xs_die "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$XS_TMP/bus.address")
bus_pid=$(head -n 1 "$XS_TMP/bus.pid")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$XS_TMP/bus.log" 2>&1 &
launcher_pid=$!
xs_poll 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
  xs_die "the accessibility bus did not start: $(cat "$XS_TMP/bus.log")"

"${XS_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$program" </dev/null >"$XS_TMP/program.log" 2>&1 &
XS_PID=$!

status=0
env -u PYTHONPATH /usr/bin/python3 "$here/screen_reader.py" "$XS_TMP/catalogue" || status=1
# Oui ends the program by itself; its exit code is the last check.
if ! xs_poll 15 bash -c "! kill -0 $XS_PID 2>/dev/null"; then
  xs_fail "the program did not end after Oui"
  status=1
else
  wait "$XS_PID"
  code=$?
  XS_PID=""
  [ "$code" -eq 0 ] && xs_pass "exit code 0" || { xs_fail "exit code $code"; status=1; }
fi
[ "$status" -eq 0 ] || { echo "--- program log"; cat "$XS_TMP/program.log"; }
exit "$status"
