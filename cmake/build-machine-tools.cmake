# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build's programs of the build machine: the picture renderer and the help
# compiler's runner run while building, so they are built natively (with the build
# machine's Qt) and named here; the cross build does not build them. googletest is built
# from source for the target, which may have no googletest package of its own.
set(SOBRIMEX_ARTWORK_RENDER "" CACHE FILEPATH "The picture renderer built for the build machine")
if(NOT EXISTS "${SOBRIMEX_ARTWORK_RENDER}")
  message(FATAL_ERROR "Set SOBRIMEX_ARTWORK_RENDER to the natively built sobrimex_artwork_render")
endif()
add_executable(sobrimex_artwork_render IMPORTED GLOBAL)
set_target_properties(sobrimex_artwork_render PROPERTIES IMPORTED_LOCATION "${SOBRIMEX_ARTWORK_RENDER}")
# The help compiler's runner, likewise (assets/reproducible_run.cpp).
set(SOBRIMEX_REPRODUCIBLE_RUN "" CACHE FILEPATH "The help compiler's runner built for the build machine")
if(NOT EXISTS "${SOBRIMEX_REPRODUCIBLE_RUN}")
  message(FATAL_ERROR "Set SOBRIMEX_REPRODUCIBLE_RUN to the natively built sobrimex_reproducible_run")
endif()
add_executable(sobrimex_reproducible_run IMPORTED GLOBAL)
set_target_properties(sobrimex_reproducible_run PROPERTIES IMPORTED_LOCATION "${SOBRIMEX_REPRODUCIBLE_RUN}")

if(SOBRIMEX_TESTS)
  set(SOBRIMEX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources (package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${SOBRIMEX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
