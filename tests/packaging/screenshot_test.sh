#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot software centres show: taken by packaging/screenshot.sh from the real
# record window, of the size the metainfo announces, with the results of the first values
# on it (read back by OCR), not the window before its first estimate.
#
#   tests/packaging/screenshot_test.sh SOURCE_DIR PROGRAM
set -uo pipefail
source_dir=${1:?usage: screenshot_test.sh SOURCE_DIR PROGRAM}
program=${2:?usage: screenshot_test.sh SOURCE_DIR PROGRAM}
metainfo="$source_dir/assets/org.example.sobrimex.metainfo.xml"

failures=0
check() {
  if [ "$2" == "$3" ]; then echo "ok   $1: '$3'"; else echo "FAIL $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
work=$(mktemp -d /tmp/sobrimex-screenshot-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

bash "$source_dir/packaging/screenshot.sh" "$program" "$work/shot.png" || exit 1
announced=$(sed -n 's/.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' "$metainfo")
check "screenshot size against the metainfo" "$announced" "$(identify -format '%wx%h' "$work/shot.png")"

# The result fields, window-relative: the text area of each field (inside its frame,
# where the text starts), enlarged for the OCR engine. Their places are the program's
# own, read from its layout rows.
layout="$source_dir/record_window/layout.h"
results=("FlatEdit 5" "Edit12 35" "FlatEdit3 0,101")
for entry in "${results[@]}"; do
  read -r field expected <<<"$entry"
  box=$(sed -n "s/.*{\.name = \"$field\", [^}]*\.box = {\([0-9]*\), \([0-9]*\),.*/\1 \2/p" "$layout")
  read -r left top <<<"$box"
  if [ -z "$left" ]; then
    echo "FAIL $field: no row of that name in $layout"; failures=$((failures + 1)); continue
  fi
  convert "$work/shot.png" -crop "92x14+$((left + 3))+$((top + 2))" +repage -resize 400% -colorspace Gray "$work/$field.png"
  check "$field on the screenshot" "$expected" "$(tesseract "$work/$field.png" - --psm 7 -l fra 2>/dev/null | tr -d '[:space:]')"
done
# The same screenshot twice: the file is a function of the window alone.
bash "$source_dir/packaging/screenshot.sh" "$program" "$work/again.png" || exit 1
cmp -s "$work/shot.png" "$work/again.png" && echo "ok   the same window gives the same file" ||
  { echo "FAIL two screenshots of the same window differ"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
echo "$failures check(s) failed"
exit 1
