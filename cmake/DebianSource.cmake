# Third-party code comes from Debian's source packages, at the upstream
# versions pinned in scripts/source-pins.txt, never kept in the repository.
# scripts/debian-source.sh keeps the fetched files in one cache folder that
# every build folder shares, and unpacks them into the build folder when it
# is configured, so that the Linux and the Windows build compile the same
# tree. The exact version built is recorded for `--version`.

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)

set(default_cache ${CMAKE_BINARY_DIR}/debian-source-cache)
if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
  set(default_cache $ENV{XDG_CACHE_HOME}/rostermark/debian-source)
elseif(DEFINED ENV{HOME} AND IS_ABSOLUTE "$ENV{HOME}")
  set(default_cache $ENV{HOME}/.cache/rostermark/debian-source)
endif()
set(ROSTERMARK_SOURCE_CACHE ${default_cache} CACHE PATH
    "Where the Debian source packages are kept, shared by every build folder")
unset(default_cache)

# debian_source(PACKAGE VARIABLE): VARIABLE is the unpacked tree of PACKAGE,
# Debian's patches applied and nothing else changed; a build that changes
# files works on a copy of its own. ROSTERMARK_DEBIAN_VERSION_<PACKAGE> is
# the exact Debian version of that tree.
function(debian_source package variable)
  rostermark_find_program(ROSTERMARK_APT_GET apt apt-get)
  rostermark_find_program(ROSTERMARK_DPKG_SOURCE dpkg-dev dpkg-source)
  rostermark_find_program(ROSTERMARK_PYTHON3_FOR_APT python3 python3)
  message(STATUS "Debian source package ${package} (cache: ${ROSTERMARK_SOURCE_CACHE})")
  execute_process(
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh ${package}
            ${ROSTERMARK_SOURCE_CACHE} ${CMAKE_BINARY_DIR}/debian-source/${package}
    OUTPUT_VARIABLE lines RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "Could not unpack the Debian source package ${package} (see above)")
  endif()
  string(REPLACE "\n" ";" lines "${lines}")
  list(GET lines 0 version)
  list(GET lines 1 tree)
  message(STATUS "Debian source package ${package}: ${version}")
  set(ROSTERMARK_DEBIAN_VERSION_${package} ${version} CACHE INTERNAL
      "The exact version of the Debian source package ${package} built")
  set(${variable} ${tree} PARENT_SCOPE)
endfunction()
