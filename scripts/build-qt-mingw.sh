#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt (base: core, gui, widgets, print support) for 64-bit Windows with mingw-w64 from
# Debian's own source package, with the host tools (moc, rcc, uic) of the native Qt of the
# same version. The result goes into a cache folder outside the work tree, keyed by Qt version
# and toolchain, and is reused while its stamp file is there.
#   bash scripts/build-qt-mingw.sh            # prints the install folder on its last line
# SOBRIMEX_CACHE  cache root (default /var/cache/sobrimex)
# QT_MINGW_JOBS   parallel jobs (default: nproc, at most 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
gcc_major=$(x86_64-w64-mingw32-g++-posix -dumpversion 2>/dev/null | sed 's/[^0-9].*//') || true
[ -n "${gcc_major:-}" ] || { echo "x86_64-w64-mingw32-g++-posix not found (package g++-mingw-w64-x86-64-posix)" >&2; exit 1; }
cache=${SOBRIMEX_CACHE:-/var/cache/sobrimex}
# What is built: base with gui, widgets, print support and testlib, for Windows' own font
# engines and printing. Changing any of this makes a new cache folder.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DBUILD_WITH_PCH=ON
  # wintab.h is not in Debian's source.
  -DFEATURE_tabletevent=OFF
  # Qt's Windows platform plug-in does not build with OpenGL off.
  -DINPUT_opengl=dynamic -DFEATURE_opengl_dynamic=ON
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_testlib=ON -DFEATURE_vulkan=OFF
  # The record sheet's picture is a JPEG.
  -DFEATURE_jpeg=ON -DFEATURE_system_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
)
key=$(printf '%s\n' "${options[@]}" | sha1sum | cut -c1-8)
prefix="$cache/qt-$qt_version-mingw-w64-gcc$gcc_major-posix-$key"
stamp="$prefix/.sobrimex-complete"
if [ -f "$stamp" ]; then echo "$prefix"; exit 0; fi

jobs=${QT_MINGW_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
native=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$native" in
  "$qt_version"*) ;;
  *) echo "the native Qt must be $qt_version for its host tools (found '${native:-none}')" >&2; exit 1 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
work="$cache/src-qt-$qt_version"
mkdir -p "$cache" "$work"

# The source package: a deb-src entry for the suite the machine runs, then apt-get source.
srcdir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1)
if [ -z "$srcdir" ] || [ ! -f "$srcdir/.sobrimex-unpacked" ]; then
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  rm -rf "${work:?}"/*
  fetch() { (cd "$work" && apt-get source -qq "qt6-base=$native" >/dev/null 2>&1); }
  if ! fetch; then
    # No source index yet: a deb-src entry for the suite, a fresh index, and again.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      $SUDO tee /etc/apt/sources.list.d/sobrimex-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    $SUDO apt-get update -qq
    fetch || (cd "$work" && apt-get source -qq qt6-base >/dev/null) \
      || { echo "apt-get source qt6-base failed" >&2; exit 1; }
  fi
  srcdir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1)
  [ -n "$srcdir" ] || { echo "apt-get source qt6-base gave no source folder" >&2; exit 1; }
  touch "$srcdir/.sobrimex-unpacked"
fi

build="$work/build"
rm -rf "$build" "$prefix"
mkdir -p "$build"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S "$srcdir" -B "$build" "${gen[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" \
  >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$build" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
touch "$stamp"
echo "$prefix"
