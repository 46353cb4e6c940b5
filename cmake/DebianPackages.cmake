# What the configure needs from the system, found or named: when a program
# or a library is missing, the configure stops naming the Debian package to
# install, not only the CMake variable (scripts/packages.txt lists them all).
include_guard(GLOBAL)

# rostermark_find_program(VARIABLE DEBIAN_PACKAGE NAMES...): find_program that
# fails naming the Debian package which holds the program.
function(rostermark_find_program variable debian_package)
  find_program(${variable} NAMES ${ARGN})
  if(NOT ${variable})
    list(JOIN ARGN " or " names)
    message(FATAL_ERROR "${names} not found: install the Debian package ${debian_package} "
                        "(apt-get install ${debian_package}), or set ${variable}")
  endif()
endfunction()

# rostermark_find_package(PACKAGE [find_package arguments...] DEBIAN PACKAGES...):
# find_package that fails naming the Debian packages which hold PACKAGE. A
# macro, so that what find_package sets is set where it is called.
macro(rostermark_find_package rostermark_package)
  cmake_parse_arguments(rostermark_fp "" "" "DEBIAN" ${ARGN})
  find_package(${rostermark_package} ${rostermark_fp_UNPARSED_ARGUMENTS} QUIET)
  if(NOT ${rostermark_package}_FOUND)
    list(JOIN rostermark_fp_DEBIAN " " rostermark_fp_debian)
    message(FATAL_ERROR "${rostermark_package} ${rostermark_fp_UNPARSED_ARGUMENTS} not found: "
                        "install the Debian package(s) ${rostermark_fp_debian} "
                        "(apt-get install ${rostermark_fp_debian})")
  endif()
endmacro()
