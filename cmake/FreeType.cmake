# FreeType as a static library, `freetype_library`, built from Debian's
# source package for the Linux and the Windows build alike, so that both
# draw the same pixels: the TrueType driver and the auto-hinter for the
# embedded font, the smooth rasteriser for glyphs and every filled outline,
# the stroker for lines. Nothing is read from the environment or the system.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

function(freetype_library)
  debian_source(freetype ft)
  set(config ${CMAKE_BINARY_DIR}/freetype-config)
  file(WRITE ${config}/rostermark_ftmodule.h [=[
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
]=])
  # FreeType's options, less what would read the environment (the
  # FREETYPE_PROPERTIES variable could change the hinting) or needs a module
  # left out.
  file(WRITE ${config}/rostermark_ftoption.h [=[
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
#undef FT_CONFIG_OPTION_SVG
#undef FT_CONFIG_OPTION_INCREMENTAL
#undef TT_CONFIG_OPTION_BDF
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
]=])
  set(base ftsystem ftinit ftdebug ftbase ftbbox ftglyph ftstroke ftbitmap)
  list(TRANSFORM base PREPEND ${ft}/src/base/)
  list(TRANSFORM base APPEND .c)
  add_library(freetype_library STATIC ${base} ${ft}/src/truetype/truetype.c
    ${ft}/src/sfnt/sfnt.c ${ft}/src/smooth/smooth.c ${ft}/src/autofit/autofit.c
    ${ft}/src/psnames/psnames.c)
  target_include_directories(freetype_library PRIVATE ${config})
  target_include_directories(freetype_library SYSTEM PUBLIC ${ft}/include)
  target_compile_definitions(freetype_library PRIVATE FT2_BUILD_LIBRARY
    "FT_CONFIG_MODULES_H=<rostermark_ftmodule.h>" "FT_CONFIG_OPTIONS_H=<rostermark_ftoption.h>")
  target_compile_options(freetype_library PRIVATE -w)
  set_target_properties(freetype_library PROPERTIES C_STANDARD 99)
  set(ROSTERMARK_FREETYPE_LICENSE ${ft}/docs/FTL.TXT PARENT_SCOPE)  # for the packages' notices
endfunction()
