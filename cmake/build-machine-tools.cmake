# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build's programs of the build machine: the picture renderer and the help
# compiler's runner run while building, so they are built natively (with the build
# machine's Qt) and named here; the cross build does not build them. googletest is built
# from source for the target, which may have no googletest package of its own.

# A program of the build machine, named by the cache variable that holds its path.
function(sobrimex_build_machine_tool target variable description)
  set(${variable} "" CACHE FILEPATH "${description} built for the build machine")
  if(NOT EXISTS "${${variable}}")
    message(FATAL_ERROR "Set ${variable} to the natively built ${target}")
  endif()
  add_executable(${target} IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${${variable}}")
endfunction()
sobrimex_build_machine_tool(sobrimex_artwork_render SOBRIMEX_ARTWORK_RENDER "The picture renderer")
# The help compiler's runner (assets/reproducible_run.cpp).
sobrimex_build_machine_tool(sobrimex_reproducible_run SOBRIMEX_REPRODUCIBLE_RUN "The help compiler's runner")

if(SOBRIMEX_TESTS)
  set(SOBRIMEX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources (package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${SOBRIMEX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
