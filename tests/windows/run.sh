#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows stage of the test command: the installer built with mingw-w64 and makensis
# (packaging/windows/build-installer.sh), the cross-built test programs under wine, then
# the installer and the program end to end under wine (tests/e2e/test_wine_session.py); then the build again
# in another folder, compared byte for byte (reproducible.sh), and signed (signing.sh).
#   tests/windows/run.sh [BUILD_FOLDER]          (default: build-windows)
# SOBRIMEX_HOST_BUILD: the native build whose picture renderer is reused (default: build).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-$root/build-windows}")
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
export SOBRIMEX_HOST_BUILD=${SOBRIMEX_HOST_BUILD:-$root/build}
status=0

installer=$(bash "$root/packaging/windows/build-installer.sh" "$out" | tail -n 1) || {
  echo "the Windows build failed"
  exit 1
}
echo "installer: $installer ($(du -h "$installer" | cut -f1))"

ctest --test-dir "$out/cross" --output-on-failure -j"$jobs" || status=1

# Its own X server, print server (wine's spooler prints to it) and wine prefixes.
/usr/bin/python3 -B -m pytest -p no:cacheprovider -q -ra -W ignore::DeprecationWarning "$root/tests/e2e/test_wine_session.py" \
  --shots="$out/e2e/screenshots" --tool installer="$installer" --tool icon="$out/cross/assets/generated/icon-32.png" ||
  status=1
echo "screenshots of the Windows build: $out/e2e/screenshots"

echo "--- the Windows build again, in $out-again: the same bytes"
bash "$root/tests/windows/reproducible.sh" "$out" "$out-again" || status=1
echo "--- signed with a throwaway certificate"
bash "$root/tests/windows/signing.sh" "$out-again" || status=1
exit "$status"
