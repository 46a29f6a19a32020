# SPDX-License-Identifier: GPL-3.0-or-later
# The project's own code builds clean with these; third-party headers come in as system headers.
function(sobrimex_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wconversion -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
endfunction()
