# SPDX-License-Identifier: GPL-3.0-or-later
# The project's own code builds clean with these; third-party headers come in as system headers.
function(sobrimex_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wconversion -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
  # From Qt 6.8 on, QtTest's QTRY_ macros narrow their millisecond count to int in their own
  # body, and GCC blames the conversion on every test line that waits with one. Code that
  # uses QtTest is built without -Wconversion there; with an older Qt it keeps the check.
  if(DEFINED Qt6Test_VERSION AND Qt6Test_VERSION VERSION_GREATER_EQUAL 6.8)
    target_compile_options(${target} PRIVATE
      "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<IN_LIST:Qt6::Test,$<TARGET_PROPERTY:LINK_LIBRARIES>>>:-Wno-conversion>")
  endif()
endfunction()
