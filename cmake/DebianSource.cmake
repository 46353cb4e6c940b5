# Third-party code comes from Debian's source packages, fetched into the build
# folder when the build is configured (scripts/debian-source.sh), never kept
# in the repository. Each build folder fetches its own copy, so the Linux and
# the Windows builds compile the same tree.

# debian_source(PACKAGE VARIABLE): VARIABLE is the unpacked tree of PACKAGE.
function(debian_source package variable)
  set(folder ${CMAKE_BINARY_DIR}/debian-source/${package})
  set(stamp ${folder}/tree.txt)
  if(EXISTS ${stamp})
    file(READ ${stamp} tree)
    string(STRIP "${tree}" tree)
  endif()
  if(NOT tree OR NOT EXISTS "${tree}")
    message(STATUS "Fetching the Debian source package ${package}")
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh ${package} ${folder}
      OUTPUT_VARIABLE tree RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(FATAL_ERROR "Could not fetch the Debian source package ${package} (it needs apt-get "
                          "and dpkg-dev)")
    endif()
    file(WRITE ${stamp} "${tree}\n")
  endif()
  set(${variable} ${tree} PARENT_SCOPE)
endfunction()
