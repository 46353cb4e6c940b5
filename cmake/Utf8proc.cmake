# utf8proc as a static library, `utf8proc_library`, built from Debian's source
# package for the Linux and the Windows build alike: the game's texts, once
# decoded, are put in Unicode's composed normal form (NFC) by the same code
# and the same Unicode tables on both, so that both give the same bytes.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

function(utf8proc_library)
  debian_source(utf8proc u8)
  # utf8proc.c includes its tables, utf8proc_data.c, as the package ships them.
  add_library(utf8proc_library STATIC ${u8}/utf8proc.c)
  target_include_directories(utf8proc_library SYSTEM PUBLIC ${u8})
  target_compile_definitions(utf8proc_library PUBLIC UTF8PROC_STATIC)
  target_compile_options(utf8proc_library PRIVATE -w)
  set_target_properties(utf8proc_library PROPERTIES C_STANDARD 99)
  set(ROSTERMARK_UTF8PROC_LICENSE ${u8}/LICENSE.md PARENT_SCOPE)  # for the packages' notices
endfunction()
