#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the clean root of a Debian release the source package is built in for that
# release: a buildd root from Debian's archive (mmdebstrap) with the build dependencies of
# the release's debian/control (packaging/debian-release.sh) installed, kept as a tarball
# in the cache and reused while it is there. The package build itself then needs no
# network.
#   bash scripts/debian-root.sh [SUITE]    # bookworm (default) or trixie; prints the
#                                          # tarball's path on its last line
# SOBRIMEX_CACHE  cache root (default /var/cache/sobrimex)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${SOBRIMEX_CACHE:-/var/cache/sobrimex}
suite=${1:-bookworm}
case "$suite" in
  bookworm) number=12 ;;
  trixie) number=13 ;;
  *) echo "no build root for the suite $suite" >&2; exit 1 ;;
esac
# The Build-Depends field of the release's debian/control, on one line.
control=$(bash "$root/packaging/debian-release.sh" control "$suite")
deps=$(sed -n '/^Build-Depends:/,/^[A-Za-z-]*:/{/^Build-Depends:/{s/^Build-Depends://;p;d};/^[A-Za-z-]*:/d;p}' \
  <<<"$control" | tr -s ' \n' ' ' | sed 's/^ *//;s/ *$//')
[ -n "$deps" ] || { echo "no Build-Depends in debian/control" >&2; exit 1; }
# A new set of build dependencies makes a new root.
# The build enters the root with /proc of its own: mount, which Debian 13's buildd set no
# longer brings, is asked for.
extra=mount
key=$(printf '%s\n' "$suite" buildd "$deps" "$extra" | sha1sum | cut -c1-8)
tarball="$cache/debian-$number-build-$key.tar"
if [ -f "$tarball" ]; then echo "$tarball"; exit 0; fi

command -v mmdebstrap >/dev/null || { echo "mmdebstrap not found (package mmdebstrap)" >&2; exit 1; }
mkdir -p "$cache"
# One maker at a time: a second caller (the test command makes the roots ahead, the
# package stage asks for them) waits, then takes the finished tarball.
exec 9>>"$cache/debian-$number-build.lock"
flock -x 9
if [ -f "$tarball" ]; then echo "$tarball"; exit 0; fi
partial="$tarball.partial"
rm -f "$partial"
# apt-get satisfy takes the field as written, version constraints and all. No apt lists
# or package files are kept: the root is for building, not for installing more.
mmdebstrap --quiet --variant=buildd --mode=root --format=tar --include="$extra" \
  --customize-hook="chroot \"\$1\" apt-get -y -q --no-install-recommends satisfy '$deps'" \
  --customize-hook='chroot "$1" apt-get clean' \
  --customize-hook='rm -rf "$1"/var/lib/apt/lists/*' \
  "$suite" "$partial" >"$cache/debian-root-$key.log" 2>&1 || {
  tail -n 40 "$cache/debian-root-$key.log" >&2
  rm -f "$partial"
  exit 1
}
mv "$partial" "$tarball"
# Roots of this release made for older build dependencies are not used again.
for old in "$cache/debian-$number-build-"*.tar; do
  [ "$old" = "$tarball" ] && continue
  rm -f "$old" "$cache/debian-root-$(basename "$old" .tar | sed 's/.*-//').log"
done
echo "$tarball"
