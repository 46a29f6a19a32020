#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ARM64 stage, run on request (SOBRIMEX_ARM64=1 scripts/test.sh) in a root of Debian
# 12 or 13 with the arm64 architecture added (scripts/clean-root.sh bookworm-arm64 or
# trixie-arm64): the whole program cross-built against that release's arm64 Qt (the
# arm64-desktop preset), every test program of its build under qemu-aarch64 (the number
# and estimate tests, the audit against the exact model, the window tests offscreen and
# on private X and print servers), then the program itself under qemu-aarch64 on a
# private X server, its window pixel for pixel against the native program's
# (tests/e2e/test_emulated_session.py); then the release's arm64 Debian package,
# cross-built with dpkg-buildpackage -a arm64 in a clean build root of the release
# (packaging/build-deb.sh RELEASE-arm64), and lintian; last that package installed, tried
# and purged in a clean arm64 root of the release (tests/arm64/installed-package.sh).
#   tests/arm64/run.sh
# SOBRIMEX_HOST_BUILD: the native build whose picture renderer, help compiler's runner
# and program are used (default: the release's native build, build/ for Debian 12,
# build-debian13/ for Debian 13; configured and built here if needed).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
# The release's own folders: the two releases' builds and packages side by side.
. /etc/os-release
release=${VERSION_CODENAME:-bookworm}
case "$release" in
  bookworm) native=build preset=default cross=arm64-desktop logname=arm64 ;;
  trixie) native=build-debian13 preset=debian13 cross=arm64-desktop-debian13 logname=arm64-debian13 ;;
  *) echo "no ARM64 stage on Debian ${VERSION_ID:-$release}" >&2; exit 1 ;;
esac
host=$(realpath -m "${SOBRIMEX_HOST_BUILD:-$root/$native}")
logs=$root/build-logs
mkdir -p "$logs"
status=0
# timed NAME COMMAND...: runs the command, then says how long it took.
timed() {
  local name=$1 start=$SECONDS code
  shift
  "$@"
  code=$?
  echo "--- $name: $((SECONDS - start)) s"
  return "$code"
}

echo "--- the build machine's tools and program ($host)"
started=$SECONDS
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake --preset "$preset" -B "$host" >"$logs/$logname-host.log" 2>&1 ||
    { tail -n 40 "$logs/$logname-host.log"; exit 1; }
fi
cmake --build "$host" -j"$jobs" --target sobrimex sobrimex_artwork_render sobrimex_reproducible_run \
  >>"$logs/$logname-host.log" 2>&1 || { tail -n 40 "$logs/$logname-host.log"; exit 1; }
echo "--- the build machine's tools: $((SECONDS - started)) s"

echo "--- the program for ARM64 and its tests under $(qemu-aarch64 --version | head -n 1) (build-cross/$cross)"
out=$root/build-cross/$cross
log=$logs/$logname-desktop.log
started=$SECONDS
if cmake --preset arm64-desktop -B "$out" -DSOBRIMEX_ARTWORK_RENDER="$host/assets/sobrimex_artwork_render" \
  -DSOBRIMEX_REPRODUCIBLE_RUN="$host/assets/sobrimex_reproducible_run" >"$log" 2>&1 &&
  cmake --build "$out" -j"$jobs" >>"$log" 2>&1; then
  echo "--- the cross build: $((SECONDS - started)) s"
  started=$SECONDS
  if ctest --test-dir "$out" --output-on-failure -j"$jobs" >>"$log" 2>&1; then
    sed -n '/tests passed/,$p' "$log"
  else
    sed -n '/The following tests FAILED/,$p; /tests passed/p' "$log"
    echo "arm64-desktop: FAILED (log: $log)"
    status=1
  fi
  echo "--- its tests under qemu-aarch64: $((SECONDS - started)) s"
  file -b "$out/shell/sobrimex" | cut -d, -f1-2
else
  tail -n 60 "$log"
  echo "arm64-desktop: the build FAILED (log: $log)"
  exit 1
fi

echo "--- the ARM64 program under qemu-aarch64 on a private X server, against the native one"
# The test file first: pytest finds the options of tests/e2e/conftest.py by it.
timed "the emulated session" /usr/bin/python3 -B -m pytest -p no:cacheprovider -q -ra -W ignore::DeprecationWarning \
  "$root/tests/e2e/test_emulated_session.py" --rootdir="$root/tests/e2e" --program="$out/shell/sobrimex" \
  --shots="$out/screenshots/session" --tool emulator=qemu-aarch64 --tool native="$host/shell/sobrimex" || status=1
echo "screenshots of the ARM64 session: $out/screenshots/session"

echo "--- the arm64 Debian package of Debian $VERSION_ID, cross-built the Debian way in a clean build root (dpkg-buildpackage -a arm64), and lintian $(dpkg-query -W -f='${Version}' lintian)"
deb=$root/build-deb$([ "$release" = trixie ] && echo 13)-arm64
started=$SECONDS
if package=$(bash packaging/build-deb.sh "$release-arm64" "$deb" 2>"$logs/$logname-deb.log" | tail -n 1) && [ -f "$package" ]; then
  echo "--- the package build: $((SECONDS - started)) s"
  echo "$(basename "$package"): $(dpkg-deb -f "$package" Architecture), $(du -h "$package" | cut -f1)"
  # As for the native package: every remark counts (-I --pedantic), on the source package
  # and both binary packages.
  changes=${package%.deb}.changes
  said=$(lintian -I --pedantic --tag-display-limit 0 "$changes" 2>&1)
  ran=$?
  remarks=$(grep -E '^[EWIPXON]: ' <<<"$said")
  if [ "$ran" -gt 1 ] || [ -n "$remarks" ]; then
    echo "lintian on the arm64 packages (exit code $ran):"
    echo "$said"
    status=1
  else
    echo "lintian -I --pedantic: nothing to say on $(grep -oE '[^ ]+\.(dsc|deb)$' "$changes" | sort -u | tr '\n' ' ')"
  fi

  echo "--- the arm64 package installed, tried and purged in a clean arm64 root of Debian $VERSION_ID"
  timed "the installed arm64 package" bash tests/arm64/installed-package.sh "$package" || status=1
else
  tail -n 40 "$logs/$logname-deb.log"
  echo "arm64 package: FAILED (log: $logs/$logname-deb.log, $deb/build.log)"
  status=1
fi
exit "$status"
