#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package stage for one release of Debian, run in a clean root of that release (as
# root): the release's source and binary packages built in a clean build root of that
# release (packaging/build-deb.sh), lintian, then the package installed in this root,
# tried and purged (tests/e2e/test_installed_package.py), its autopkgtest (debian/tests),
# and for Debian 12 the same bytes once built again elsewhere.
#   bash scripts/test-package.sh SUITE       (SUITE: bookworm or trixie)
# Prints how long each piece took. Exit code: 0 when every piece passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
suite=${1:?a Debian suite: bookworm or trixie}
case "$suite" in
  bookworm) number=12 out=$root/build-deb ;;
  trixie) number=13 out=$root/build-deb13 ;;
  *) echo "no package stage for the suite $suite" >&2; exit 1 ;;
esac
. /etc/os-release
[ "${VERSION_CODENAME:-}" = "$suite" ] || {
  echo "the Debian $number package is tried in a Debian $number root, not on ${PRETTY_NAME:-this machine}" >&2
  exit 1
}

status=0
step() { echo; echo "=== $*"; }
# timed NAME COMMAND...: runs the command, then says how long it took.
timed() {
  local name=$1 start=$SECONDS code
  shift
  "$@"
  code=$?
  echo "--- $name: $((SECONDS - start)) s" >&2
  return "$code"
}

step "Debian $number package: the source package built in a clean Debian $number root, lintian, apt-get install, the installed program, apt-get purge"
if deb=$(timed "build ($suite)" bash packaging/build-deb.sh "$suite" "$out" | tail -n 1) && [ -f "$deb" ]; then
  # The package is installed in this run's own root, which goes with the run.
  timed "installed package ($suite)" /usr/bin/python3 -B -m pytest -p no:cacheprovider -q -ra \
    -W ignore::DeprecationWarning --rootdir="$root/tests/e2e" --deb="$deb" --shots="$out/screenshots" \
    tests/e2e/test_installed_package.py || status=1
  step "Debian $number package: its autopkgtest (debian/tests), the package installed in this run's root"
  timed "autopkgtest ($suite)" autopkgtest --quiet "$deb" "$out/$(basename "${deb%_*}").dsc" -- null || status=1
  if [ "$suite" = bookworm ]; then
    step "Debian $number package: built again elsewhere in the root, the same bytes"
    timed "reproducible ($suite)" bash tests/packaging/reproducible.sh "$suite" "$out" "$out-again" || status=1
  fi
else
  echo "the Debian $number package build failed"
  status=1
fi
exit "$status"
