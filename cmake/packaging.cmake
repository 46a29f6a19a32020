# What a Linux system install holds besides the program, the help file and the desktop
# entry with its icons (assets/): the AppStream metainfo, and the screenshot it names.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/assets/org.example.sobrimex.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- The screenshot software centres show ---------------------------------------------
# Taken from the real record window on a private X server once the program is built. Off
# by default, so an ordinary build starts no X server; the package build turns it on.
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
