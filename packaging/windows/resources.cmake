# SPDX-License-Identifier: GPL-3.0-or-later
# The program's Windows resources: the icon drawn at build time (16 to 64 pixels in one
# .ico), the version block and the manifest. The program is a window program.
find_program(SOBRIMEX_MAGICK_CONVERT convert)
if(NOT SOBRIMEX_MAGICK_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is needed to pack the program icon")
endif()

function(sobrimex_windows_resources target)
  set(pictures ${PROJECT_BINARY_DIR}/assets/generated)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(icon_sizes 16 32 48 64)
  set(icon_pictures)
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_pictures ${pictures}/icon-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${out}/sobrimex.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${SOBRIMEX_MAGICK_CONVERT} ${icon_pictures} ${out}/sobrimex.ico
    DEPENDS ${icon_pictures}
    COMMENT "Packing the program icon sobrimex.ico"
    VERBATIM)
  set(SOBRIMEX_ICON ${out}/sobrimex.ico)
  set(SOBRIMEX_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/sobrimex.manifest)
  set(SOBRIMEX_VERSION_COMMA "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/sobrimex.rc.in ${out}/sobrimex.rc @ONLY)
  set_source_files_properties(${out}/sobrimex.rc PROPERTIES
    OBJECT_DEPENDS "${out}/sobrimex.ico;${SOBRIMEX_MANIFEST}")
  target_sources(${target} PRIVATE ${out}/sobrimex.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
