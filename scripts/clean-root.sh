#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a clean Debian root: one made by mmdebstrap from the package list of
# scripts/install-deps.sh for that release, kept in the cache by the list's hash, and
# entered through an overlay that is thrown away afterwards, so that nothing a run or a
# person installs stays for the next. The machine's own packages decide nothing in
# there; a tool the list does not install is missing.
#   bash scripts/clean-root.sh SUITE COMMAND [ARGUMENT...]    (SUITE: bookworm, trixie,
#                               bookworm-arm64, trixie-arm64, bookworm-arm64-only, ...)
# A suite named RELEASE-ARCH is that release with the architecture ARCH added beside the
# machine's, and that list's packages of ARCH (the ARM64 cross build's root). One named
# RELEASE-ARCH-only is a root of ARCH alone, every program of it run by the emulator the
# caller registered with binfmt_misc (tests/arm64/binfmt.sh).
# The work tree (this script's) and the cache are seen in the root at their own paths;
# the root has its own /proc, /dev/shm, /tmp and /run, and the machine's /dev.
# SOBRIMEX_CACHE  cache root (default /var/cache/sobrimex)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${SOBRIMEX_CACHE:-/var/cache/sobrimex}
suite=${1:?a Debian suite: bookworm, trixie, bookworm-arm64, trixie-arm64, bookworm-arm64-only or trixie-arm64-only}
shift
release=${suite%%-*}
arches=$(dpkg --print-architecture)
case "$suite" in
  "$release") ;;
  *-only) arches=${suite#*-} arches=${arches%-only} ;;
  *) arches+=",${suite#*-}" ;;
esac
[ "$#" -gt 0 ] || { echo "no command to run in the $suite root" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "clean-root.sh needs root (it makes and enters a Debian root)" >&2; exit 1; }
for tool in mmdebstrap unshare chroot mount; do
  command -v "$tool" >/dev/null || { echo "$tool not found (package mmdebstrap or util-linux)" >&2; exit 1; }
done

packages=$(bash "$root/scripts/install-deps.sh" --list "$suite" | tr '\n' ' ')
mirror=http://deb.debian.org/debian
sources=("deb $mirror $release main" "deb $mirror $release-updates main"
  "deb http://deb.debian.org/debian-security $release-security main")
# A new list, new archive lines or a new way of making the root make a new root.
key=$(printf '%s\n' "$suite" "$arches" "$packages" "${sources[@]}" "$(sed -n '/^make_root()/,/^}/p' "$0")" |
  sha1sum | cut -c1-10)
base="$cache/roots/$suite-$key"

make_root() {
  local partial=$base.partial
  rm -rf --one-file-system "$partial"
  mkdir -p "$cache/roots"
  # A machine id for the session buses; the archive's lists kept, for apt-get install of
  # the project's own packages in there; no package files.
  mmdebstrap --quiet --variant=apt --mode=root --format=directory --architectures="$arches" \
    --include="$(echo "$packages" | tr ' ' ',' | sed 's/,*$//')" \
    --customize-hook='chroot "$1" dbus-uuidgen --ensure=/var/lib/dbus/machine-id' \
    --customize-hook='chroot "$1" apt-get clean' \
    "$release" "$partial" "${sources[@]}" >"$base.log" 2>&1 || {
    tail -n 40 "$base.log" >&2
    rm -rf --one-file-system "$partial"
    return 1
  }
  mv "$partial" "$base"
}
# The root's lock: held exclusively while the root is made (two runs that need it wait
# for one maker), shared by every run that uses it, for as long as it runs.
mkdir -p "$cache/roots"
exec 9>>"$base.lock"
if [ ! -d "$base" ]; then
  flock -x 9
  if [ ! -d "$base" ]; then
    echo "[clean-root] making the $suite root from the package list ($base)" >&2
    make_root
  fi
fi
flock -s 9

# Roots of this suite made from older lists go, once no run uses them: the suite's name
# and a key alone, not the roots of the suites whose names begin with it (bookworm-arm64,
# bookworm-arm64-only).
for old in "$cache/roots/$suite"-*; do
  [ -d "$old" ] && [ "$old" != "$base" ] && [[ ${old#"$cache/roots/$suite"-} =~ ^[0-9a-f]{10}$ ]] || continue
  if (flock -n -x 8 || exit 1; rm -rf --one-file-system "$old" "$old.log") 8>>"$old.lock"; then
    rm -f "$old.lock"
  fi
done

# The run's own layer over the cached root, and its mount point.
run=$(mktemp -d "$cache/roots/run.XXXXXX")
trap 'rm -rf --one-file-system "$run"' EXIT
mkdir -p "$run/upper" "$run/work" "$run/merged"

# In a mount namespace of its own: the overlay, the binds and the root's own file systems
# end with the command.
unshare --mount --pid --fork --kill-child /bin/bash -s -- "$base" "$run" "$root" "$cache" "$@" <<'ENTER'
set -euo pipefail
base=$1 run=$2 tree=$3 cache=$4
shift 4
m=$run/merged
mount --make-rprivate /
mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$m"
mount -t proc proc "$m/proc"
mount --rbind /dev "$m/dev"
mkdir -p "$m/dev/shm" && mount -t tmpfs -o mode=1777 tmpfs "$m/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$m/tmp"
mount -t tmpfs -o mode=755 tmpfs "$m/run"
mkdir -p "$m/run/lock" "$m/run/user" && chmod 1777 "$m/run/lock"
mount -t sysfs sysfs "$m/sys" 2>/dev/null || true
cp /etc/resolv.conf "$m/etc/resolv.conf" 2>/dev/null || true
for folder in "$tree" "$cache"; do
  mkdir -p "$m$folder"
  mount --bind "$folder" "$m$folder"
done
# The project's own settings go in; nothing else of the caller's environment does.
keep=()
for name in $(compgen -e); do
  case "$name" in SOBRIMEX_* | FUZZ_SECONDS | TERM) keep+=("$name=${!name}") ;; esac
done
cd /
exec chroot "$m" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 "${keep[@]}" SOBRIMEX_CACHE="$cache" \
  /bin/bash -c 'cd "$1" && shift && exec "$@"' bash "$tree" "$@"
ENTER
