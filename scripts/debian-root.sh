#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the clean root of a Debian release the source package is built in for that
# release: a buildd root from Debian's archive (mmdebstrap) with the build dependencies of
# the release's debian/control (packaging/debian-release.sh) installed, kept as a tarball
# in the cache and reused while it is there. The package build itself then needs no
# network.
#   bash scripts/debian-root.sh [SUITE]    # bookworm (default) or trixie; prints the
#                                          # tarball's path on its last line
# A suite named RELEASE-ARCH (bookworm-arm64, trixie-arm64) is the root a package for ARCH
# is cross-built in, as Debian's builders do it: the release's cross compiler for ARCH and
# the build dependencies of ARCH (those marked :native of the machine's), without the
# tests' (the nocheck profile).
# SOBRIMEX_CACHE  cache root (default /var/cache/sobrimex)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${SOBRIMEX_CACHE:-/var/cache/sobrimex}
suite=${1:-bookworm}
release=${suite%%-*}
host_arch=$(dpkg --print-architecture)
[ "$release" = "$suite" ] || host_arch=${suite#*-}
case "$release" in
  bookworm) number=12 ;;
  trixie) number=13 ;;
  *) echo "no build root for the suite $suite" >&2; exit 1 ;;
esac
# The Build-Depends field of the release's debian/control, on one line.
control=$(bash "$root/packaging/debian-release.sh" control "$release")
deps=$(sed -n '/^Build-Depends:/,/^[A-Za-z-]*:/{/^Build-Depends:/{s/^Build-Depends://;p;d};/^[A-Za-z-]*:/d;p}' \
  <<<"$control" | tr -s ' \n' ' ' | sed 's/^ *//;s/ *$//')
[ -n "$deps" ] || { echo "no Build-Depends in debian/control" >&2; exit 1; }
# A new set of build dependencies makes a new root.
# The build enters the root with /proc of its own: mount, which Debian 13's buildd set no
# longer brings, is asked for.
extra=mount
arches=$(dpkg --print-architecture)
satisfy=()
name=debian-$number-build
what=("$suite" buildd "$deps" "$extra")
if [ "$host_arch" != "$arches" ]; then
  extra+=,crossbuild-essential-$host_arch
  arches+=,$host_arch
  satisfy=(--host-architecture "$host_arch" --build-profiles nocheck)
  name+=-$host_arch
  what+=("$extra" "$arches" "${satisfy[@]}")
fi
key=$(printf '%s\n' "${what[@]}" | sha1sum | cut -c1-8)
tarball="$cache/$name-$key.tar"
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
mmdebstrap --quiet --variant=buildd --mode=root --format=tar --include="$extra" --architectures="$arches" \
  --customize-hook="chroot \"\$1\" apt-get -y -q --no-install-recommends ${satisfy[*]} satisfy '$deps'" \
  --customize-hook='chroot "$1" apt-get clean' \
  --customize-hook='rm -rf "$1"/var/lib/apt/lists/*' \
  "$release" "$partial" >"$cache/debian-root-$key.log" 2>&1 || {
  tail -n 40 "$cache/debian-root-$key.log" >&2
  rm -f "$partial"
  exit 1
}
mv "$partial" "$tarball"
# Roots of this release and architecture made for older build dependencies are not used
# again (the key is eight hex digits: another architecture's roots do not match).
for old in "$cache/$name-"????????.tar; do
  [ -f "$old" ] || continue
  [ "$old" = "$tarball" ] && continue
  rm -f "$old" "$cache/debian-root-$(basename "$old" .tar | sed 's/.*-//').log"
done
echo "$tarball"
