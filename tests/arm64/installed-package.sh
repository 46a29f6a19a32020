#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The arm64 package installed, tried and purged in a clean arm64 root of this release
# (scripts/clean-root.sh RELEASE-arm64-only: a real arm64 root, every program in it, the
# X, print and accessibility servers as well as the package, run by qemu-aarch64): the
# same session as the machine's own package gets (tests/e2e/test_installed_package.py).
# Run in the release's cross root (scripts/clean-root.sh RELEASE-arm64), as root.
#   tests/arm64/installed-package.sh DEB
# qemu-aarch64 is registered with binfmt_misc for the run, from this root's static one,
# with the F flag (the kernel opens it now, so that it runs in the arm64 root too);
# binfmt_misc is mounted if it is not. Both are undone at the end, also after a failure.
# An interpreter already registered for arm64 is used as it is and left alone. Runs of
# this script on one machine take turns (a lock on binfmt_misc's status, the kernel's one
# file for every mount of it): none unregisters the emulator another is using.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
deb=$(realpath -m "${1:?the arm64 package (.deb)}")
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
. /etc/os-release
release=${VERSION_CODENAME:?no Debian release in /etc/os-release}
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/qemu-aarch64

mounted=0 registered=0
undo() {
  [ "$registered" = 1 ] && { echo -1 >"$entry" || echo "cannot unregister $entry" >&2; }
  # The lock's file is in the mount: closed first, or the mount is busy.
  exec 7<&-
  [ "$mounted" = 1 ] && { umount "$binfmt" || echo "cannot unmount $binfmt" >&2; }
  registered=0 mounted=0
}
trap undo EXIT
trap 'exit 130' INT TERM

# The static emulator: Debian 12's qemu-user-static, Debian 13's qemu-user.
emulator=""
for name in qemu-aarch64-static qemu-aarch64; do
  path=$(command -v "$name") || continue
  if file -bL "$path" | grep -q 'static'; then emulator=$(realpath "$path") && break; fi
done
[ -n "$emulator" ] || { echo "no statically linked qemu-aarch64 in this root" >&2; exit 1; }

if ! mountpoint -q "$binfmt"; then
  mount -t binfmt_misc binfmt_misc "$binfmt" || { echo "cannot mount binfmt_misc on $binfmt" >&2; exit 1; }
  mounted=1
fi
exec 7<"$binfmt/status"
flock -x 7
if [ -e "$entry" ]; then
  # Someone else's registration: it must run programs in a root without the emulator.
  grep -q '^flags: .*F' "$entry" || { echo "$entry is registered without the F flag: an arm64 root cannot use it" >&2; exit 1; }
  grep -qx enabled "$entry" || { echo "$entry is registered but disabled" >&2; exit 1; }
  emulator=$(sed -n 's/^interpreter //p' "$entry")
  echo "qemu-aarch64 already registered with binfmt_misc ($emulator): used as it is"
else
  # An ELF program for AArch64, 64 bits, little-endian, an executable or a shared object.
  magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
  mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':qemu-aarch64:M::%s:%s:%s:F' "$magic" "$mask" "$emulator" >"$binfmt/register" ||
    { echo "cannot register $emulator with binfmt_misc" >&2; exit 1; }
  registered=1
  echo "qemu-aarch64 registered with binfmt_misc for this run ($emulator, F flag)"
fi

# Into the arm64 root, and the session there; Qt's child processes as for the cross
# build's tests (tests/support/without_pidfd.py).
python3 -B tests/support/without_pidfd.py --emulator "$emulator" \
  bash scripts/clean-root.sh "$release-arm64-only" /bin/bash -c '
    echo "in the arm64 root: $(uname -m), Debian $(cat /etc/debian_version), $(dpkg --print-architecture) packages"
    exec /usr/bin/python3 -B -m pytest -p no:cacheprovider -q -ra -W ignore::DeprecationWarning \
      --rootdir="$1/tests/e2e" --deb="$2" --shots="$3" "$1/tests/e2e/test_installed_package.py"' \
  bash "$root" "$deb" "$(dirname "$deb")/screenshots" 7<&-
status=$?
undo
exit "$status"
