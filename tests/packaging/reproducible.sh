#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages are reproducible, as Debian's builders would check them: the source
# package and the binary packages are the same bytes
#  - when packaging/build-deb.sh builds them from another clean clone of the sources, at
#    another path, cloned and built with umask 002, in another folder of the root;
#  - and when dpkg-buildpackage builds them again from the unpacked .dsc alone, as a user
#    who is not root (as sbuild's unshare mode does), in a folder of a random name.
#   tests/packaging/reproducible.sh SUITE FIRST_OUT SECOND_OUT
# SUITE is the Debian release the packages are for (bookworm or trixie); FIRST_OUT holds
# the first build (packaging/build-deb.sh SUITE, from a clean clone with umask 022, as CI's
# checkout is); the others go to SECOND_OUT and SECOND_OUT/from-dsc.
# Exit code: 0 when every file is the same, 1 otherwise.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
suite=${1:?usage: reproducible.sh SUITE FIRST_OUT SECOND_OUT}
first=$(realpath -m "${2:?usage: reproducible.sh SUITE FIRST_OUT SECOND_OUT}")
second=$(realpath -m "${3:?usage: reproducible.sh SUITE FIRST_OUT SECOND_OUT}")
version=$(bash "$root/packaging/debian-release.sh" version "$suite") || exit 1
unstable_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${unstable_version%-*}
arch=$(dpkg --print-architecture)
# The .buildinfo and .changes files record when and where each build ran: not compared.
outputs=("sobrimex_${version}_${arch}.deb" "sobrimex-dbgsym_${version}_${arch}.deb"
  "sobrimex_${version}.dsc" "sobrimex_${upstream}.orig.tar.xz" "sobrimex_${version}.debian.tar.xz")
status=0
work=$(mktemp -d /tmp/sobrimex-reproducible.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT

# A work tree with changes git has not recorded is not what a clone gives: the first
# build then comes from a clone as well.
if [ -n "$(git -C "$root" status --porcelain --untracked-files=normal)" ]; then
  echo "note the work tree has changes of its own: the first build is made again from a clean clone"
  (umask 0022 && git clone -q "$root" "$work/first/sobrimex") &&
    bash "$work/first/sobrimex/packaging/build-deb.sh" "$suite" "$first" >/dev/null ||
    { echo "FAIL the first package build, from a clean clone"; exit 1; }
fi

# Another clone, at another path and deeper, made and built with umask 002. Its tests
# are left out: they ran in the first build and run in the third, and what they build is
# not packaged.
clone="$work/elsewhere/deeper/sobrimex-clone"
(umask 0002 && git clone -q "$root" "$clone" &&
  SOBRIMEX_BUILD_PATH=/build/second-build/sobrimex-elsewhere SOBRIMEX_UMASK=0002 DEB_BUILD_OPTIONS=nocheck \
    bash "$clone/packaging/build-deb.sh" "$suite" "$second" >/dev/null) || { echo "FAIL the second package build"; status=1; }
echo "--- a clean clone elsewhere, umask 002, another folder of the root"
bash "$root/tests/support/same_bytes.sh" "$first" "$second" "${outputs[@]}" || status=1

# From the .dsc alone, in a fresh root, as a user who is not root, in a random folder.
echo "--- from the unpacked .dsc, as a user who is not root, in a random folder"
third="$second/from-dsc"
rm -rf "$third"
mkdir -p "$third"
tarball=$(bash "$root/scripts/debian-root.sh" "$suite" | tail -n 1)
scratch="$work/root"
mkdir -p "$scratch"
tar -xf "$tarball" -C "$scratch"
folder=$(mktemp -u /build/sobrimex-XXXXXX)
mkdir -p "$scratch$folder"
cp "$first/sobrimex_${version}.dsc" "$first/sobrimex_${upstream}.orig.tar.xz" "$first/sobrimex_${version}.debian.tar.xz" \
  "$scratch$folder/"
builder=4242
chown -R "$builder:$builder" "$scratch$folder"
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
# As sbuild gives it: no network, no SOURCE_DATE_EPOCH from outside, a home that does
# not exist, another umask.
unshare --net --mount --pid --fork --kill-child \
  /bin/sh -c 'ip link set lo up && mount --bind "$1" "$1" && shift && exec chroot "$@"' sh "$scratch" "$scratch" /usr/bin/env -i \
  PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/sbuild-nonexistent LANG=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs" \
  /bin/sh -c "mount -t proc proc /proc && cd '$folder' &&
    exec setpriv --reuid=$builder --regid=$builder --clear-groups /bin/sh -c 'umask 0002 &&
      dpkg-source -x sobrimex_${version}.dsc sobrimex-${upstream} && cd sobrimex-${upstream} && dpkg-buildpackage -us -uc -sa'" \
  >"$third/build.log" 2>&1 || { tail -n 40 "$third/build.log"; echo "FAIL the build from the .dsc (log: $third/build.log)"; status=1; }
cp "$scratch$folder"/*.dsc "$scratch$folder"/*.tar.xz "$scratch$folder"/*.deb "$third/" 2>/dev/null
if grep -q 'sobrimex_reproducible_run: ' "$third/build.log"; then
  echo "FAIL the help compiler's runner could not do its work: $(grep -m1 'sobrimex_reproducible_run: ' "$third/build.log")"
  status=1
fi
bash "$root/tests/support/same_bytes.sh" "$first" "$third" "${outputs[@]}" || status=1
exit "$status"
