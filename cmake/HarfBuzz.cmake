# HarfBuzz as a static library, `harfbuzz_library`, built from Debian's source
# package for the Linux and the Windows build alike, so that both shape the
# pictures' texts into the same glyphs at the same places: its one-file build
# (harfbuzz.cc) with its own OpenType tables and its own Unicode data, no
# FreeType, GLib, ICU or system shaper, so that nothing of the system it runs
# on takes part.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

function(harfbuzz_library)
  debian_source(harfbuzz hb)
  add_library(harfbuzz_library STATIC ${hb}/src/harfbuzz.cc)
  target_include_directories(harfbuzz_library SYSTEM PUBLIC ${hb}/src)
  if(NOT WIN32)
    # Its locks: POSIX threads here, the system's critical sections on Windows.
    target_compile_definitions(harfbuzz_library PRIVATE HAVE_PTHREAD)
    find_package(Threads REQUIRED)
    target_link_libraries(harfbuzz_library PRIVATE Threads::Threads)
  endif()
  target_compile_options(harfbuzz_library PRIVATE -w)
  set_target_properties(harfbuzz_library PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF)
  set(ROSTERMARK_HARFBUZZ_LICENSE ${hb}/COPYING PARENT_SCOPE)  # for the packages' notices
endfunction()
