# FriBidi, which orders the pictures' right-to-left texts, as the target
# `fribidi_headers` (the pictures open the library the first time a text
# needs ordering): a shared library on both systems, since its licence
# (LGPL 2.1 or later) lets the user put another build of it in its place.
# Linux links Debian's own build of it (libfribidi-dev, libfribidi0); the
# Windows build compiles the same Debian source package, at the same
# version, into libfribidi-0.dll beside the programs. Both order the same
# texts the same way. ROSTERMARK_DEBIAN_VERSION_fribidi is the exact Debian
# version used.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

function(fribidi_library)
  set(pins ${PROJECT_SOURCE_DIR}/scripts/source-pins.txt)
  if(NOT WIN32)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(FRIBIDI QUIET IMPORTED_TARGET fribidi)
    endif()
    if(NOT FRIBIDI_FOUND)
      message(FATAL_ERROR "FriBidi not found: install the Debian package libfribidi-dev "
                          "(apt-get install libfribidi-dev)")
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${Version} libfribidi-dev
      OUTPUT_VARIABLE version RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed OR version STREQUAL "")
      set(version ${FRIBIDI_VERSION})
    endif()
    # Its headers only: the pictures open the library when a text needs it.
    add_library(fribidi_headers INTERFACE)
    target_include_directories(fribidi_headers SYSTEM INTERFACE ${FRIBIDI_INCLUDE_DIRS})
    set(ROSTERMARK_DEBIAN_VERSION_fribidi ${version} CACHE INTERNAL "The exact version of FriBidi used")
    return()
  endif()
  debian_source(fribidi fb)
  get_filename_component(tree_name ${fb} NAME)  # fribidi-VERSION
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" upstream "${tree_name}")
  string(REPLACE "." ";" parts ${upstream})
  list(GET parts 0 FRIBIDI_MAJOR_VERSION)
  list(GET parts 1 FRIBIDI_MINOR_VERSION)
  list(GET parts 2 FRIBIDI_MICRO_VERSION)
  # As its own build writes them (meson.build, lib/meson.build).
  set(configure_input "fribidi-config.h, written by Rostermark's build")
  set(PACKAGE fribidi)
  set(PACKAGE_NAME "GNU FriBidi")
  set(PACKAGE_BUGREPORT "https://github.com/fribidi/fribidi/issues/new")
  set(FRIBIDI_VERSION ${upstream})
  set(FRIBIDI_INTERFACE_VERSION 4)
  set(SIZEOF_INT 4)
  set(FRIBIDI_MSVC_BUILD_PLACEHOLDER "#undef FRIBIDI_BUILT_WITH_MSVC")
  set(config ${CMAKE_BINARY_DIR}/fribidi-config)
  configure_file(${fb}/lib/fribidi-config.h.in ${config}/fribidi-config.h @ONLY)
  set(sources fribidi fribidi-arabic fribidi-bidi fribidi-bidi-types fribidi-char-sets
      fribidi-char-sets-cap-rtl fribidi-char-sets-cp1255 fribidi-char-sets-cp1256
      fribidi-char-sets-iso8859-6 fribidi-char-sets-iso8859-8 fribidi-char-sets-utf8
      fribidi-deprecated fribidi-joining fribidi-joining-types fribidi-mirroring
      fribidi-brackets fribidi-run fribidi-shape)
  list(TRANSFORM sources PREPEND ${fb}/lib/)
  list(TRANSFORM sources APPEND .c)
  add_library(fribidi_library SHARED ${sources})
  target_include_directories(fribidi_library PRIVATE ${fb}/lib)
  target_include_directories(fribidi_library SYSTEM PUBLIC ${config} ${fb}/lib)
  # Its headers only, for the pictures, which load the DLL when a text needs it.
  add_library(fribidi_headers INTERFACE)
  target_include_directories(fribidi_headers SYSTEM INTERFACE ${config} ${fb}/lib)
  add_dependencies(fribidi_headers fribidi_library)
  target_compile_definitions(fribidi_library PRIVATE HAVE_STDLIB_H=1 HAVE_STRING_H=1 HAVE_STRINGIZE=1
    STDC_HEADERS=1 "FRIBIDI_ENTRY=__declspec(dllexport) extern")
  target_compile_options(fribidi_library PRIVATE -w)
  # The DLL's name as its own build names it; it needs only the system's DLLs.
  set_target_properties(fribidi_library PROPERTIES C_STANDARD 99 OUTPUT_NAME fribidi PREFIX lib
    RUNTIME_OUTPUT_NAME fribidi-0)
  target_link_options(fribidi_library PRIVATE -static-libgcc)
  install(TARGETS fribidi_library RUNTIME DESTINATION .)  # beside the programs
  set(ROSTERMARK_FRIBIDI_LICENSE ${fb}/COPYING PARENT_SCOPE)  # for the zip's notices
endfunction()
