#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands' keys of the record window's layout table are those the help page on the
# commands and the manual page list: each key with its command's caption.
#   keys_documented.sh SOURCE_FOLDER
set -uo pipefail
root=$1
layout="$root/record_window/layout.h"
help="$root/assets/help/commandes.html"
manual="$root/packaging/sobrimex.1"
status=0
found=0
# A picture row names its key; its caption is the text of the row after it.
while IFS=$'\t' read -r keys caption; do
  found=$((found + 1))
  if grep -q "<tr><td>$keys</td><td>$caption" "$help" ||
     grep -Pzq "<b>\Q$caption\E</b><br>[^<]*</td>\n<td><b>\Q$keys\E</b>" "$help"; then
    echo "ok   the help lists $keys for $caption"
  else
    echo "FAIL the help does not list $keys for $caption"
    status=1
  fi
  if grep -Pzq "\.B \Q$keys\E\n\.B \"?\Q$caption\E\"?\n" "$manual"; then
    echo "ok   the manual page lists $keys for $caption"
  else
    echo "FAIL the manual page does not list $keys for $caption"
    status=1
  fi
done < <(awk '
  /kind = CK::PictureButton/ { match($0, /\.keys = "[^"]*"/); keys = substr($0, RSTART + 9, RLENGTH - 10); next }
  keys != "" && /kind = CK::PictureCaption/ { match($0, /\.text = "[^"]*"/); print keys "\t" substr($0, RSTART + 9, RLENGTH - 10); keys = "" }
' "$layout")
[ "$found" -eq 6 ] || { echo "FAIL $found picture rows with a key in $layout, not 6"; status=1; }
exit "$status"
