#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the program, its tests and its benchmarks need: the one
# list of them, from which the test command's clean roots are made too.
#   bash scripts/install-deps.sh                  # installs what is missing
#   bash scripts/install-deps.sh --list [SUITE]   # prints the list for a Debian suite
#                                                 # (default: the machine's)
# A suite named SUITE-ARCH (bookworm-arm64, trixie-arm64) is that suite's list with the
# packages the program's cross build for ARCH needs, of that architecture (multiarch,
# beside the machine's own): scripts/clean-root.sh adds ARCH to such a root. A suite named
# SUITE-ARCH-only (bookworm-arm64-only, trixie-arm64-only) is a root of ARCH alone, entered
# under its emulator: what the installed package's session needs there.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  cmake g++ clang clang-tidy libclang-rt-dev make pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils x11-apps x11-xkb-utils xkb-data xdotool imagemagick
  cups cups-client cups-ipp-utils printer-driver-cups-pdf poppler-utils
  fonts-liberation2 fonts-urw-base35 fonts-texgyre fonts-dejavu-core
  at-spi2-core python3-pyatspi python3-pytest python3-xlib dbus dbus-x11
  fp-utils xchm time xclip libx11-dev libxcb1-dev tesseract-ocr tesseract-ocr-fra
  googletest g++-i686-linux-gnu g++-aarch64-linux-gnu qemu-user
  qt6-wayland weston qt6-translations-l10n
  desktop-file-utils appstream man-db dpkg-dev file lintian
  g++-mingw-w64-x86-64-posix wine wine64 nsis ninja-build perl xz-utils locales
  wixl msitools faketime osslsigncode mmdebstrap openssl autopkgtest iproute2
  git ca-certificates procps psmisc util-linux mount
  x11-xserver-utils qt6-gtk-platformtheme qt6ct i3-wm
)
# The whole program cross-built for ARM64 and run under qemu-aarch64: the target's Qt and
# the libraries the program and its tests link, beside the machine's own, and the clock
# library a session preloads in the emulated program (a static qemu-user takes none of
# the machine's); and what dpkg-buildpackage -a arm64 needs besides.
ARM64_PACKAGES=(
  qt6-base-dev:arm64 qt6-qpa-plugins:arm64 qt6-wayland:arm64 libx11-dev:arm64 libxcb1-dev:arm64 libc6-dev:arm64
  libfaketime:arm64
  debhelper build-essential arch-test
)
# The static qemu-aarch64 that runs a whole arm64 root (binfmt_misc, the F flag): Debian
# 12 has it in a package of its own; Debian 13's qemu-user is static itself.
ARM64_EMULATOR_BOOKWORM=(qemu-user-static)
# An arm64 root the package is installed and tried in: the servers, the accessibility
# reader, the checks' tools and the package's own dependencies (the root keeps no package
# lists: apt-get installs the package from what is there).
ARM64_ONLY_PACKAGES=(
  python3 python3-pytest python3-pyatspi python3-xlib at-spi2-core dbus dbus-x11
  xvfb xauth x11-utils x11-apps x11-xkb-utils xkb-data xdotool imagemagick xclip
  cups cups-client cups-ipp-utils printer-driver-cups-pdf poppler-utils
  fonts-liberation2 fonts-urw-base35 fonts-texgyre fonts-dejavu-core tesseract-ocr tesseract-ocr-fra
  xchm desktop-file-utils appstream man-db dpkg-dev lintian file procps psmisc util-linux mount faketime
  iproute2 ca-certificates locales qt6-qpa-plugins qt6-translations-l10n qt6-wayland
  libqt6widgets6 libqt6printsupport6
)

suite_of_machine() { . /etc/os-release && echo "${VERSION_CODENAME:-bookworm}"; }

if [ "${1:-}" = "--list" ]; then
  suite=${2:-$(suite_of_machine)}
  case "$suite" in
    bookworm | trixie) printf '%s\n' "${PACKAGES[@]}" ;;
    bookworm-arm64) printf '%s\n' "${PACKAGES[@]}" "${ARM64_PACKAGES[@]}" "${ARM64_EMULATOR_BOOKWORM[@]}" ;;
    trixie-arm64) printf '%s\n' "${PACKAGES[@]}" "${ARM64_PACKAGES[@]}" ;;
    bookworm-arm64-only | trixie-arm64-only) printf '%s\n' "${ARM64_ONLY_PACKAGES[@]}" ;;
    *) echo "no package list for Debian $suite" >&2; exit 1 ;;
  esac
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
