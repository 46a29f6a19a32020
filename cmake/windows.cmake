# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (mingw-w64, cmake/mingw-w64.cmake): Qt without its SVG module, the
# build machine's picture renderer, googletest built from source for the target, and the
# test programs run under wine.
if(NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "The Windows build is a cross build: configure with -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake")
endif()

find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

# QtSvg has no Windows build here: the renderer, like the help compiler's runner, comes
# from a native build.
include(${CMAKE_CURRENT_LIST_DIR}/build-machine-tools.cmake)

# Test programs run under wine, in a private prefix inside the build folder that the
# wine_prefix fixture (tests/windows) creates first.
set(SOBRIMEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The wine prefix of the tests")
# Everything wine writes stays in the prefix and its home folder beside it (as
# tests/windows/wine-env.sh sets for the scripts): no menu entries, no icons in the real home.
set(sobrimex_wine_home ${SOBRIMEX_WINEPREFIX}.home)
set(SOBRIMEX_WINE_ENVIRONMENT
    WINEPREFIX=${SOBRIMEX_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
    HOME=${sobrimex_wine_home} XDG_CONFIG_HOME=${sobrimex_wine_home}/.config
    XDG_DATA_HOME=${sobrimex_wine_home}/.local/share XDG_CACHE_HOME=${sobrimex_wine_home}/.cache
    XDG_DESKTOP_DIR=${sobrimex_wine_home}/Desktop)
function(sobrimex_wine_test target)
  add_test(NAME ${target} COMMAND ${target} ${ARGN})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${SOBRIMEX_WINE_ENVIRONMENT}"
    FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix LABELS wine)
endfunction()

# Where wine finds the DLLs of the test programs that use Qt: Qt's own (its plug-ins sit
# beside them, in ../plugins) and mingw's runtime.
get_filename_component(sobrimex_qt_bin "${Qt6_DIR}/../../../bin" ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE sobrimex_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE sobrimex_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(sobrimex_libstdcxx_dir "${sobrimex_libstdcxx}" DIRECTORY)
get_filename_component(sobrimex_winpthread_dir "${sobrimex_winpthread}" REALPATH)
get_filename_component(sobrimex_winpthread_dir "${sobrimex_winpthread_dir}" DIRECTORY)
set(SOBRIMEX_WINE_DLL_DIRS ${sobrimex_qt_bin} ${sobrimex_libstdcxx_dir} ${sobrimex_winpthread_dir})
