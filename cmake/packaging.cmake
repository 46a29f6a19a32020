# SPDX-License-Identifier: GPL-3.0-or-later
# What a Linux system install holds besides the program, the help file and the desktop
# pieces (assets/): the manual page, the licence and the news, the AppStream metainfo.
# The Debian package is made from this install by the source package in debian/, which
# puts Debian's own copyright and changelog files in their place.
include(GNUInstallDirs)

# A Windows build ships through an installer of its own: all that follows is for Linux.
if(WIN32)
  return()
endif()

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_generated ${PROJECT_BINARY_DIR}/packaging)
set(SOBRIMEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sobrimex)

# The manual page compressed, as manual pages are installed, and byte for byte the same
# from one build to the next (-n: no name or time stamp in the gzip header).
find_program(SOBRIMEX_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_generated}/sobrimex.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_generated}
  COMMAND ${SOBRIMEX_GZIP} -9nc ${packaging_dir}/sobrimex.1 > ${packaging_generated}/sobrimex.1.gz
  DEPENDS ${packaging_dir}/sobrimex.1
  COMMENT "Compressing sobrimex.1")
add_custom_target(sobrimex_packaging_docs ALL DEPENDS ${packaging_generated}/sobrimex.1.gz)

# A French page for a program that speaks French only: the same page serves French
# readers and every other locale.
install(FILES ${packaging_generated}/sobrimex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_generated}/sobrimex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS DESTINATION ${SOBRIMEX_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/org.example.sobrimex.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- The screenshot software centres show ---------------------------------------------
# Taken from the real record window on a private X server once the program is built. Off
# by default, so an ordinary build (the package build too) starts no X server.
option(SOBRIMEX_SCREENSHOT "Take the screenshot of the record window after each build of the program" OFF)
if(SOBRIMEX_SCREENSHOT)
  set(SOBRIMEX_SCREENSHOT_FILE ${PROJECT_BINARY_DIR}/screenshots/record-window.png)
  add_custom_command(
    OUTPUT ${SOBRIMEX_SCREENSHOT_FILE}
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/screenshot.sh $<TARGET_FILE:sobrimex> ${SOBRIMEX_SCREENSHOT_FILE}
    DEPENDS sobrimex ${PROJECT_SOURCE_DIR}/packaging/screenshot.sh
    COMMENT "Taking the screenshot of the record window"
    VERBATIM)
  add_custom_target(sobrimex_screenshot ALL DEPENDS ${SOBRIMEX_SCREENSHOT_FILE})
endif()
