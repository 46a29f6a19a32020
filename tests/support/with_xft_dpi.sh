#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on the X display in DISPLAY with the desktop's font resolution set to DPI,
# as desktop settings do it: "Xft.dpi" in the root window's resources, which Qt turns into
# its pixel ratio (144 dpi gives 1.5). The server must keep the root window's properties
# between clients (the private servers of with_servers.py never reset).
#
#   with_xft_dpi.sh DPI COMMAND [ARG...]
set -uo pipefail
[ $# -gt 1 ] || { echo "usage: with_xft_dpi.sh DPI COMMAND [ARG...]" >&2; exit 2; }
dpi=$1
shift
# As xrdb writes it: the name, a colon and a tab (Qt reads no other form).
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$dpi")"
if ! xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q "Xft.dpi:.t$dpi"; then
  echo "with_xft_dpi: the resource Xft.dpi could not be set" >&2
  exit 1
fi
exec "$@"
