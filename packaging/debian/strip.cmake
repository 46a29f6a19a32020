# Run by CPack on the staged install, before the package is made: strips the program and
# its print module as Debian's own packages are stripped (no symbols, no compiler notes).
file(GLOB_RECURSE staged_programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
file(GLOB_RECURSE staged_modules LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/lib/sobrimex/modules/*.so")
list(APPEND staged_programs ${staged_modules})
foreach(program IN LISTS staged_programs)
  execute_process(
    COMMAND "${CPACK_SOBRIMEX_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded "${program}"
    RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
