# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's mingw-w64, posix thread model (std::thread and
# friends need it; the win32 model has none).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SOBRIMEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${SOBRIMEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SOBRIMEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${SOBRIMEX_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${SOBRIMEX_MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB       ${SOBRIMEX_MINGW_TRIPLE}-ranlib)

# Libraries, headers and packages only from the target's own root and the cross Qt;
# programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SOBRIMEX_MINGW_TRIPLE})
# The cross-built Qt is found where CMAKE_PREFIX_PATH names it.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine when the build asks for it.
find_program(SOBRIMEX_WINE wine)
if(SOBRIMEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOBRIMEX_WINE})
endif()
