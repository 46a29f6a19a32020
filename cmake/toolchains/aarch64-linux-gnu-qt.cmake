# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program for ARM64 Linux: Debian's aarch64 cross compiler against the arm64
# packages installed beside the build machine's (multiarch: libraries and CMake packages
# in /usr/lib/aarch64-linux-gnu, headers shared). Qt's build tools (moc, rcc, uic) are the
# build machine's (QT_HOST_PATH); the programs and tests run under qemu-user, which finds
# the arm64 loader and libraries in their multiarch folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# qemu-user with process file descriptors hidden, so that Qt's child processes start
# (tests/support/without_pidfd.py says why).
set(CMAKE_CROSSCOMPILING_EMULATOR python3 ${CMAKE_CURRENT_LIST_DIR}/../../tests/support/without_pidfd.py qemu-aarch64)
# pkg-config answers for the target's libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
