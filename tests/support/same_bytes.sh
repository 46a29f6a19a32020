#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the files of two builds byte for byte, one line each.
#   tests/support/same_bytes.sh FIRST_FOLDER SECOND_FOLDER FILE...
# FILE is a path relative to both folders. A .deb that differs is opened to name the
# members that differ. Exit code: 0 when every file is the same in both, 1 otherwise.
set -uo pipefail
first=${1:?usage: same_bytes.sh FIRST SECOND FILE...}
second=${2:?usage: same_bytes.sh FIRST SECOND FILE...}
shift 2
status=0
for file in "$@"; do
  a="$first/$file" b="$second/$file"
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "FAIL $file: not made by both builds"
    status=1
  elif cmp -s "$a" "$b"; then
    echo "ok   $file: the same $(stat -c %s "$a") bytes in both builds"
  else
    differing=$(cmp -l "$a" "$b" 2>/dev/null | wc -l)
    echo "FAIL $file: $differing bytes differ ($(stat -c %s "$a") and $(stat -c %s "$b") bytes)"
    case $file in
      *.deb)
        work=$(mktemp -d)
        for side in a b; do
          mkdir -p "$work/$side"
          dpkg-deb -R "${!side}" "$work/$side" 2>/dev/null
        done
        diff -rq "$work/a" "$work/b" | sed 's/^/       /'
        rm -rf "$work"
        ;;
    esac
    status=1
  fi
done
exit "$status"
