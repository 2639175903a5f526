# Installs the build BUILD_DIR into the fresh prefix PREFIX and checks what
# lands there: photred and the tools (PROGRAMS) in bin, each answering --help; a
# manual page for each in share/man/man1 that is headed by the program's name
# and names every option its --help names; and nothing else.  Every page must also
# render with groff without a single warning.
#
#   cmake "-DPROGRAMS=photred;obsdump" -DBUILD_DIR=build -DPREFIX=/tmp/prefix -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

set(programs ${PROGRAMS})
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(expected)
foreach(program IN LISTS programs)
  list(APPEND expected "bin/${program}" "share/man/man1/${program}.1")
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected:  ${expected}")
endif()

find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed (scripts/setup.sh installs groff-base): the pages' rendering cannot be checked")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --help
                  RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PREFIX}/bin/${program} --help: status ${status}\n${help}${err}")
  endif()

  set(page "${PREFIX}/share/man/man1/${program}.1")
  file(READ "${page}" source)
  string(REPLACE "\\-" "-" text "${source}")  # troff writes an option's dash as \-
  string(TOUPPER "${program}" title)
  string(FIND "${text}" ".TH ${title} 1 " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program}.1 is not headed by .TH ${title} 1")
  endif()
  # An option stands after a blank, "[" or "|"; brackets are no part of a
  # CMake list's items, so they become blanks first.
  string(REGEX REPLACE "[][|]" " " words "${help}")
  string(REGEX MATCHALL " -+[a-z][a-z-]*" options "${words}")
  if(options STREQUAL "")
    message(FATAL_ERROR "${program} --help names no option:\n${help}")
  endif()
  foreach(option IN LISTS options)
    string(SUBSTRING "${option}" 1 -1 option)
    string(FIND "${text}" "${option}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${program}.1 does not name the option ${option} of ${program} --help")
    endif()
  endforeach()

  if(GROFF)
    execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${program}.1 does not render cleanly (status ${status}):\n${warnings}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
