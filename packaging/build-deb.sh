#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package sobrimex for one release of Debian and its binary
# packages (sobrimex and its debug symbols, sobrimex-dbgsym) with dpkg-buildpackage inside
# a clean root of that release (scripts/debian-root.sh, cached), with no network in there.
# The release's package is debian/ made that release's by packaging/debian-release.sh: its
# version says the release (2.2-1~deb12u1, 2.2-1~deb13u1).
#
#   packaging/build-deb.sh [SUITE [OUT_FOLDER]]
#
# SUITE is bookworm (Debian 12, the default) or trixie (Debian 13); OUT_FOLDER defaults to
# build-deb for bookworm, build-deb13 for trixie. SUITE bookworm-arm64 or trixie-arm64 is
# that release's package for arm64, cross-built as Debian's builders do it
# (dpkg-buildpackage -a arm64 without the tests, in the cross root of scripts/
# debian-root.sh), into build-deb-arm64 or build-deb13-arm64. OUT_FOLDER gets the source package (.dsc,
# .orig.tar.xz, .debian.tar.xz), the binary packages, the .buildinfo and .changes files and
# the build's log. Prints the path of sobrimex_<version>_<arch>.deb on its last line.
# The files of the sources are dated as debian/changelog's last entry, the same for every
# release; what the build makes, as the release's entry, the newest of its changelog, as
# dpkg-buildpackage and Debian's builders take it (SOURCE_DATE_EPOCH is not looked at).
# SOBRIMEX_JOBS       parallel jobs in the root (default: nproc, at most 8)
# SOBRIMEX_BUILD_PATH the folder inside the root the package is built in (default /build/sobrimex)
# SOBRIMEX_UMASK      the build's umask (default 0022)
# DEB_BUILD_OPTIONS   passed on to the build, besides parallel= (nocheck: the tests are
#                     neither built nor run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=${1:-bookworm}
release=${suite%%-*}
case "$release" in
  bookworm) default_out=$root/build-deb ;;
  trixie) default_out=$root/build-deb13 ;;
  *) echo "[build-deb] no Debian package for the suite $suite (bookworm or trixie)" >&2; exit 1 ;;
esac
arch=$(dpkg --print-architecture)
cross=()
if [ "$release" != "$suite" ]; then
  arch=${suite#*-}
  default_out+=-$arch
  cross=(-a "$arch" -Pnocheck)
  DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck"
fi
out=$(realpath -m "${2:-$default_out}")
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
build_path=${SOBRIMEX_BUILD_PATH:-/build/sobrimex}
build_umask=${SOBRIMEX_UMASK:-0022}
log() { printf '[build-deb] %s\n' "$*" >&2; }
[ "$(id -u)" -eq 0 ] || { log "needs root (it unpacks and enters a Debian root)"; exit 1; }

source_name=$(sed -n '1s/^\([^ ]*\) .*/\1/p' "$root/debian/changelog")
unstable_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${unstable_version%-*}
full_version=$(bash "$root/packaging/debian-release.sh" version "$release")
sources_epoch=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
SOURCE_DATE_EPOCH=$(bash "$root/packaging/debian-release.sh" changelog "$release" | dpkg-parsechangelog -l - -S Timestamp)
export SOURCE_DATE_EPOCH
# Whatever the caller's umask, the files this script makes, and the folders tar makes
# while unpacking, have the same modes; the build's own umask is SOBRIMEX_UMASK.
umask 0022

tarball=$(bash "$root/scripts/debian-root.sh" "$suite" | tail -n 1)
[ -f "$tarball" ] || { log "no Debian root"; exit 1; }

mkdir -p "$out"
rm -f "$out"/"${source_name}"_* "$out"/"${source_name}"-dbgsym_*
# The upstream tarball: the work tree's files that git tracks or would (debian/ aside),
# named, ordered, owned and dated the same on every build.
files=$(mktemp)
scratch=$(mktemp -d "$out/root.XXXXXX")
trap 'rm -f "$files"; rm -rf --one-file-system "$scratch"' EXIT
(cd "$root" && git ls-files -z --cached --others --exclude-standard -- . ':!:debian' ':!:debian/**' |
  while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done) >"$files"
orig="$out/${source_name}_${upstream}.orig.tar.xz"
(cd "$root" && tar --create --null --files-from="$files" --sort=name --mtime="@$sources_epoch" \
  --owner=0 --group=0 --numeric-owner --mode='go-w,a+rX' --format=gnu \
  --transform="s|^|${source_name}-${upstream}/|") | xz -6 -T1 >"$orig"

log "unpacking the Debian root"
tar -xf "$tarball" -C "$scratch"
inside="$scratch$build_path"
mkdir -p "$inside"
cp "$orig" "$inside/"
tar -xf "$orig" -C "$inside"
(cd "$root" && git ls-files -z --cached --others --exclude-standard -- debian | tar --create --null --files-from=- --mode='go-w,a+rX' --mtime="@$sources_epoch") |
  tar -xf - -C "$inside/${source_name}-${upstream}"
bash "$root/packaging/debian-release.sh" apply "$release" "$inside/${source_name}-${upstream}"
# The tree as dpkg-source -x would leave it: the folders tar made while unpacking (it
# lists only files) take the modes a checkout gives them, which the source package
# records.
find "$inside/${source_name}-${upstream}" -type d -exec chmod 0755 {} +
find "$inside/${source_name}-${upstream}" -exec touch -h -d "@$sources_epoch" {} +

log "dpkg-buildpackage of $full_version for $arch in the $suite root (no network, $jobs jobs, umask $build_umask, in $build_path)"
# A network namespace of its own, as Debian's builders give: only the loopback, up (the
# build-time tests talk to servers of their own on it). The mount and process namespaces
# end with the build, and /proc with them. The root is a mount point of its own, as a
# booted system's is.
set +e
unshare --net --mount --pid --fork --kill-child \
  /bin/sh -c 'ip link set lo up && mount --bind "$1" "$1" && shift && exec chroot "$@"' sh "$scratch" "$scratch" /usr/bin/env -i \
  PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LANG=C.UTF-8 \
  SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs" \
  /bin/sh -c "mount -t proc proc /proc && umask $build_umask && cd '$build_path/${source_name}-${upstream}' &&
    dpkg-buildpackage -us -uc -sa ${cross[*]}" >"$out/build.log" 2>&1
status=$?
set -e
cp "$inside"/*.dsc "$inside"/*.tar.xz "$inside"/*.deb "$inside"/*.buildinfo "$inside"/*.changes "$out/" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$out/build.log" >&2
  log "dpkg-buildpackage failed (exit code $status); the whole log: $out/build.log"
  exit 1
fi
deb="$out/${source_name}_${full_version}_${arch}.deb"
[ -f "$deb" ] || { log "dpkg-buildpackage made no $deb"; exit 1; }
echo "$deb"
