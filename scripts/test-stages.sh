#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test stages, run by scripts/test.sh in a clean Debian 12 root: every build's workflow
# (CMakePresets.json: configure, build, CTest): the program with its tests, the sanitizer
# build, the number texts and estimate on i386, ARM64, 53-bit long double and the portable
# multiplication (under qemu-user), a bounded fuzzing run; then the Windows installer with
# its tests under wine, and last the Debian 12 package (scripts/test-package.sh) built,
# installed, tried and purged. Each test that needs a server (X, print, compositor,
# accessibility bus) starts a private one of its own. Every tool comes from the root's
# packages: one missing fails its stage.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

status=0
logs=$root/build-logs
mkdir -p "$logs"
step() { echo; echo "=== $*"; }

# workflow NAME: runs the preset's workflow with its output in build-logs/NAME.log; prints
# CTest's summary, and the log's end when it failed.
workflow() {
  local log=$logs/$1.log
  if cmake --workflow --preset "$1" >"$log" 2>&1; then
    sed -n '/tests passed/,$p' "$log"
    return 0
  fi
  if grep -q 'tests passed' "$log"; then sed -n '/The following tests FAILED/,$p; /tests passed/p' "$log"; else tail -n 80 "$log"; fi
  echo "$1: FAILED (log: $log)"
  return 1
}

step "the program and its tests"
workflow default || status=1

step "sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
workflow sanitizers || status=1

step "number texts and estimate on i386, ARM64, 53-bit long double, portable multiplication"
# Four small builds side by side, two jobs each.
pids=()
for preset in i386 arm64 ld64 wide64; do
  workflow "$preset" >"$logs/$preset.summary" 2>&1 &
  pids+=($!)
done
for i in 0 1 2 3; do
  wait "${pids[$i]}" || status=1
done
for preset in i386 arm64 ld64 wide64; do
  echo "--- $preset"
  cat "$logs/$preset.summary"
done

step "Windows build (mingw-w64), its installer and its tests under wine"
bash tests/windows/run.sh "$root/build-windows" || status=1

step "fuzzing the number texts and the extended arithmetic"
workflow fuzzing || status=1

# Last, so that a system install never hides a fault of the build tree.
bash scripts/test-package.sh bookworm || status=1

echo
if [ "$status" -eq 0 ]; then echo "All test stages passed."; else echo "Some test stage failed."; fi
exit "$status"
