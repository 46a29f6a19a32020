#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under wine with the given folders on wine's DLL search path.
#   tests/windows/wine-run.sh [--show FILE] FOLDER... -- PROGRAM [ARGUMENT...]
# --show FILE: prints FILE after the run (a Qt test's log: under wine, Qt's test output
# to the console does not reach the caller). The program's exit code is kept.
set -uo pipefail
show=""
if [ "${1:-}" == "--show" ]; then
  show=$2
  shift 2
  rm -f "$show"
fi
dirs=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  dirs+=("Z:${1//\//\\}")
  shift
done
[ "${1:-}" == "--" ] || { echo "usage: wine-run.sh [--show FILE] FOLDER... -- PROGRAM [ARGUMENT...]" >&2; exit 2; }
shift
WINEPATH=$(IFS=';' && echo "${dirs[*]}")
export WINEPATH
wine "$@"
code=$?
[ -z "$show" ] || cat "$show" 2>/dev/null || echo "no log $show"
exit "$code"
