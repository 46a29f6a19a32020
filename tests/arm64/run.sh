#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ARM64 stage, run on request (SOBRIMEX_ARM64=1 scripts/test.sh) in a Debian 12 root
# with the arm64 architecture added (scripts/clean-root.sh bookworm-arm64): the whole
# program cross-built against Debian's arm64 Qt (the arm64-desktop preset), every test
# program of its build under qemu-aarch64 (the number and estimate tests, the audit
# against the exact model, the window tests offscreen and on private X and print
# servers), then the program itself under qemu-aarch64 on a private X server, its window
# pixel for pixel against the native program's (tests/e2e/test_emulated_session.py);
# last the arm64 Debian package, cross-built with dpkg-buildpackage -a arm64, and lintian.
#   tests/arm64/run.sh
# SOBRIMEX_HOST_BUILD: the native build whose picture renderer, help compiler's runner
# and program are used (default: build, the default preset's; configured and built here
# if needed).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
host=$(realpath -m "${SOBRIMEX_HOST_BUILD:-$root/build}")
logs=$root/build-logs
mkdir -p "$logs"
status=0

echo "--- the build machine's tools and program ($host)"
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$logs/arm64-host.log" 2>&1 ||
    { tail -n 40 "$logs/arm64-host.log"; exit 1; }
fi
cmake --build "$host" -j"$jobs" --target sobrimex sobrimex_artwork_render sobrimex_reproducible_run \
  >>"$logs/arm64-host.log" 2>&1 || { tail -n 40 "$logs/arm64-host.log"; exit 1; }

echo "--- the program for ARM64 and its tests under qemu-aarch64 (build-cross/arm64-desktop)"
out=$root/build-cross/arm64-desktop
log=$logs/arm64-desktop.log
if cmake --preset arm64-desktop -DSOBRIMEX_ARTWORK_RENDER="$host/assets/sobrimex_artwork_render" \
  -DSOBRIMEX_REPRODUCIBLE_RUN="$host/assets/sobrimex_reproducible_run" >"$log" 2>&1 &&
  cmake --build "$out" -j"$jobs" >>"$log" 2>&1; then
  if ctest --test-dir "$out" --output-on-failure -j"$jobs" >>"$log" 2>&1; then
    sed -n '/tests passed/,$p' "$log"
  else
    sed -n '/The following tests FAILED/,$p; /tests passed/p' "$log"
    echo "arm64-desktop: FAILED (log: $log)"
    status=1
  fi
  file -b "$out/shell/sobrimex" | cut -d, -f1-2
else
  tail -n 60 "$log"
  echo "arm64-desktop: the build FAILED (log: $log)"
  exit 1
fi

echo "--- the ARM64 program under qemu-aarch64 on a private X server, against the native one"
# The test file first: pytest finds the options of tests/e2e/conftest.py by it.
/usr/bin/python3 -B -m pytest -p no:cacheprovider -q -ra -W ignore::DeprecationWarning \
  "$root/tests/e2e/test_emulated_session.py" --rootdir="$root/tests/e2e" --program="$out/shell/sobrimex" \
  --shots="$out/screenshots/session" --tool emulator=qemu-aarch64 --tool native="$host/shell/sobrimex" || status=1
echo "screenshots of the ARM64 session: $out/screenshots/session"

echo "--- the arm64 Debian package, cross-built the Debian way (dpkg-buildpackage -a arm64), and lintian"
# The work tree without its builds, in a folder of its own: the build writes in its tree.
# (Not from git: the root sees the work tree alone, not the repository a worktree's .git
# names.)
deb=$root/build-cross/arm64-deb
rm -rf "$deb" && mkdir -p "$deb/sobrimex"
(cd "$root" && tar --exclude='./build*' --exclude=./out --exclude=./.git --exclude=__pycache__ -cf - .) |
  tar -C "$deb/sobrimex" -xf -
if (cd "$deb/sobrimex" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
  dpkg-buildpackage -a arm64 -Pnocheck -b -uc -us >"$logs/arm64-deb.log" 2>&1); then
  package=$(ls "$deb"/sobrimex_*_arm64.deb)
  echo "$(basename "$package"): $(dpkg-deb -f "$package" Architecture), $(du -h "$package" | cut -f1)"
  # As for the native package: every remark counts (-I --pedantic), on both packages.
  changes=$(ls "$deb"/sobrimex_*_arm64.changes)
  said=$(lintian -I --pedantic --tag-display-limit 0 "$changes" 2>&1)
  ran=$?
  remarks=$(grep -E '^[EWIPXON]: ' <<<"$said")
  if [ "$ran" -gt 1 ] || [ -n "$remarks" ]; then
    echo "lintian on the arm64 packages (exit code $ran):"
    echo "$said"
    status=1
  else
    echo "lintian -I --pedantic: nothing to say on the arm64 packages"
  fi
else
  tail -n 40 "$logs/arm64-deb.log"
  echo "arm64 package: FAILED (log: $logs/arm64-deb.log)"
  status=1
fi
exit "$status"
