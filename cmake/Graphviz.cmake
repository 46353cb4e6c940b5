# Graphviz's dot layout as one static library, `graphviz_layout`, built from
# Debian's source package for the Linux and the Windows build alike, so that
# both lay a graph out the same way. Only the parts a layout needs: cdt,
# cgraph, pathplan, xdot, label, pack, common, gvc, dotgen and the dot_layout
# plugin; no renderer, no image loader, no expat, ltdl, zlib or cairo. The
# program registers its plugins itself (gvContextPlugins), so nothing is read
# from a plugin configuration at run time.
#
# The source package carries no generated sources: bison, flex, awk and perl
# make them here as Graphviz's own makefiles do. Its headers declare
# dllimport for Windows DLLs; a static library needs plain extern. Both are
# changed in a copy of the parts built (graphviz-source in the build folder),
# made anew from the unpacked tree until it is whole, so that a configure
# stopped midway or run again finds the unpacked tree as Debian ships it.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

function(graphviz_generate gv out)
  rostermark_find_program(BISON_PROGRAM bison bison)
  rostermark_find_program(FLEX_PROGRAM flex flex)
  rostermark_find_program(AWK_PROGRAM gawk gawk mawk awk)
  rostermark_find_program(PERL_PROGRAM perl perl)
  file(MAKE_DIRECTORY ${out}/yacc-cgraph ${out}/yacc-common)
  set(run_at "")
  macro(run)
    execute_process(COMMAND ${ARGN} ${run_at} RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "Graphviz: generating a source failed: ${ARGN}\n${error}")
    endif()
  endmacro()
  # What the makefiles do with sed: the parser's prefix, and 64-bit counts.
  function(rewrite from to prefix)
    file(READ ${from} text)
    string(REPLACE "yy" "${prefix}" text "${text}")
    string(REPLACE "unsigned long int" "uint64_t" text "${text}")
    string(REPLACE "unsigned long" "uint64_t" text "${text}")
    file(WRITE ${to} "${text}")
  endfunction()

  set(run_at WORKING_DIRECTORY ${out}/yacc-cgraph)
  run(${BISON_PROGRAM} -y -dv ${gv}/lib/cgraph/grammar.y)
  rewrite(${out}/yacc-cgraph/y.tab.c ${out}/grammar.c aag)
  rewrite(${out}/yacc-cgraph/y.tab.h ${out}/grammar.h aag)
  run(${FLEX_PROGRAM} -i -o ${out}/yacc-cgraph/lex.yy.c ${gv}/lib/cgraph/scan.l)
  file(READ ${out}/yacc-cgraph/lex.yy.c text)
  string(REPLACE "yy" "aag" text "${text}")
  string(REGEX REPLACE "extern[^\n]*isatty[^\n]*\n" "\n" text "${text}")
  file(WRITE ${out}/scan.c "${text}")

  set(run_at WORKING_DIRECTORY ${out}/yacc-common)
  run(${BISON_PROGRAM} -y -dv ${gv}/lib/common/htmlparse.y)
  rewrite(${out}/yacc-common/y.tab.c ${out}/htmlparse.c html)
  rewrite(${out}/yacc-common/y.tab.h ${out}/htmlparse.h html)

  # The colour table, its names sorted bytewise for bsearch.
  set(run_at WORKING_DIRECTORY ${out})
  run(${AWK_PROGRAM} -f ${gv}/awk/brewer.awk ${gv}/lib/common/brewer_colors OUTPUT_FILE ${out}/brewer_lib)
  run(${AWK_PROGRAM} -f ${gv}/awk/svgcolor.awk ${gv}/lib/common/svgcolor_names
      OUTPUT_FILE ${out}/svgcolor_lib)
  file(STRINGS ${out}/brewer_lib a)
  file(STRINGS ${out}/svgcolor_lib b)
  file(STRINGS ${gv}/lib/common/color_names c)
  set(colors ${a} ${b} ${c})
  list(SORT colors COMPARE STRING)
  list(JOIN colors "\n" colors)
  file(WRITE ${out}/color_lib "${colors}\n")
  run(${AWK_PROGRAM} -f ${gv}/awk/colortbl.awk ${out}/color_lib OUTPUT_FILE ${out}/colortbl.h)

  # The PostScript font table, sorted the same way.
  set(run_at WORKING_DIRECTORY ${gv}/lib/common)
  run(${PERL_PROGRAM} mksvgfonts.pl fontmap.cfg ps_font_equiv.txt OUTPUT_FILE ${out}/fonts_unsorted)
  file(STRINGS ${out}/fonts_unsorted fonts)
  list(SORT fonts COMPARE STRING)
  list(JOIN fonts "\n" fonts)
  file(READ ${gv}/lib/common/ps_fontmap.txt head)
  file(WRITE ${out}/ps_font_equiv.h "${head}${fonts}\n")

  file(WRITE ${out}/config.h [=[
/* The build's settings of Graphviz, for Linux and mingw-w64 alike. */
#define HAVE_STRCASECMP 1
#define HAVE_STRNCASECMP 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_FCNTL_H 1
#define HAVE_INTPTR_T 1
#define HAVE_SSIZE_T 1
#define HAVE_GETENV 1
#define HAVE_UNISTD_H 1
#define HAVE_STRINGS_H 1
#ifndef _WIN32
#define HAVE_SYS_TIME_H 1
#define HAVE_DRAND48 1
#define HAVE_LRAND48 1
#define HAVE_SRAND48 1
#define HAVE_SETENV 1
#endif
#define HAVE_CBRT 1
#define HAVE_VSNPRINTF 1
#define DEFAULT_DPI 96
#define DEFAULT_FONTPATH ""
#define GVPLUGIN_CONFIG_FILE "none"
#define PACKAGE_VERSION "2.42.2"
#define GVLIBDIR ""
]=])
  file(WRITE ${out}/builddate.h "#define BUILDDATE \"\"\n")
  file(WRITE ${out}/graphviz_version.h
    "#define PACKAGE_VERSION \"2.42.2\"\n#define GRAPHVIZ_VERSION_FULL \"2.42.2\"\n")
endfunction()

function(graphviz_layout_library)
  debian_source(graphviz unpacked)
  set(gv ${CMAKE_BINARY_DIR}/graphviz-source)
  set(out ${CMAKE_BINARY_DIR}/graphviz-generated)
  # The copy is whole when its stamp names the tree, its version and this
  # file as it was when the copy was made.
  file(SHA256 ${CMAKE_CURRENT_FUNCTION_LIST_FILE} recipe)
  set(done "${unpacked} ${ROSTERMARK_DEBIAN_VERSION_graphviz} ${recipe}")
  set(stamp ${CMAKE_BINARY_DIR}/graphviz-source.txt)
  set(previous "")
  if(EXISTS ${stamp})
    file(READ ${stamp} previous)
  endif()
  if(NOT previous STREQUAL "${done}\n" OR NOT EXISTS ${gv} OR NOT EXISTS ${out})
    file(REMOVE ${stamp})
    file(REMOVE_RECURSE ${gv} ${out})
    # The parts built, the tables' scripts, the files at the top (the
    # licence, compat.h) and Debian's folder, whose changelog and copyright
    # tell what the copy was made from.
    file(MAKE_DIRECTORY ${gv})
    file(GLOB top LIST_DIRECTORIES false ${unpacked}/*)
    file(COPY ${unpacked}/lib ${unpacked}/plugin ${unpacked}/awk ${unpacked}/debian ${top} DESTINATION ${gv})
    # Plain extern in place of the DLL declarations.
    file(GLOB headers ${gv}/lib/*/*.h ${gv}/plugin/dot_layout/*.c)
    foreach(header ${headers})
      file(READ ${header} text)
      if(text MATCHES "__declspec")
        string(REPLACE "__declspec(dllimport)" "extern" text "${text}")
        string(REPLACE "__declspec(dllexport)" "extern" text "${text}")
        file(WRITE ${header} "${text}")
      endif()
    endforeach()
    # POSIX regex, which mingw-w64 lacks, serves two things this build
    # leaves out on both systems: the plugin search of builds with ltdl
    # (gvconfig.c) and the size of SVG files used as node images
    # (gvusershape.c; the program's graphs have no images).
    file(READ ${gv}/lib/gvc/gvconfig.c text)
    string(REGEX REPLACE "#include[ \t]*<regex.h>" "" text "${text}")
    file(WRITE ${gv}/lib/gvc/gvconfig.c "${text}")
    file(READ ${gv}/lib/gvc/gvusershape.c text)
    string(REGEX REPLACE "#include[ \t]*<regex.h>" "" text "${text}")
    string(FIND "${text}" "static char* svg_attr_value_re" from)
    string(FIND "${text}" "static void png_size" to)
    if(from LESS 0 OR to LESS from)
      message(FATAL_ERROR "Graphviz: gvusershape.c of ${ROSTERMARK_DEBIAN_VERSION_graphviz} is not "
                          "as this build expects")
    endif()
    string(SUBSTRING "${text}" 0 ${from} head)
    string(SUBSTRING "${text}" ${to} -1 tail)
    file(WRITE ${gv}/lib/gvc/gvusershape.c "${head}static void svg_size (usershape_t *us)\n{\n    us->dpi = 0;\n    us->w = 0;\n    us->h = 0;\n}\n\n${tail}")
    graphviz_generate(${gv} ${out})
    file(WRITE ${stamp} "${done}\n")
  endif()

  set(cdt dtclose dtdisc dtextract dtflatten dthash dtlist dtmethod dtopen dtrenew dtrestore
      dtsize dtstat dtstrhash dttree dtview dtwalk)
  set(cgraph agerror agxbuf apply attr edge flatten graph id imap io mem node obj pend rec
      refstr subg utils write)
  set(pathplan cvt inpoly route shortest shortestpth solvers triang util visibility)
  set(xdot xdot)
  set(label index node rectangle split.q xlabels)
  set(pack ccomps pack)
  set(common arrows colxlate ellipse textspan args memory globals htmllex htmltable input
      pointset intset postproc routespl splines psusershape timing labels ns shapes utils geom
      taper output emit)
  set(gvc gvrender gvlayout gvdevice gvloadimage gvcontext gvjobs gvevent gvplugin gvconfig
      gvtool_tred gvtextlayout gvusershape gvc)
  set(dotgen aspect acyclic class1 class2 cluster compound conc decomp dotinit dotsplines fastgr
      flat mincross position rank sameport)
  set(folders cdt cgraph pathplan xdot label pack common gvc dotgen)
  foreach(f ${folders})
    list(TRANSFORM ${f} PREPEND ${gv}/lib/${f}/)
    list(TRANSFORM ${f} APPEND .c)
  endforeach()
  list(APPEND cgraph ${out}/grammar.c ${out}/scan.c)
  list(APPEND common ${out}/htmlparse.c)
  set(plugin ${gv}/plugin/dot_layout/gvlayout_dot_layout.c
             ${gv}/plugin/dot_layout/gvplugin_dot_layout.c)

  # Several parts have files of the same name (utils.c, node.c): one object
  # library per part keeps their objects apart; one archive holds them all,
  # as common and gvc call each other.
  set(includes ${out} ${gv} ${gv}/lib/fdpgen)  # fdpgen: one header of its settings
  foreach(f ${folders})
    list(APPEND includes ${gv}/lib/${f})
  endforeach()
  set(objects "")
  foreach(f ${folders} plugin)
    add_library(graphviz_${f} OBJECT ${${f}})
    target_include_directories(graphviz_${f} PRIVATE ${includes})
    target_compile_definitions(graphviz_${f} PRIVATE HAVE_CONFIG_H _BLD_gvc=1 YY_NO_UNISTD_H)
    # -fcommon: the headers define lt_preloaded_symbols in every file; -w:
    # the warnings are Graphviz's to fix, not ours.
    target_compile_options(graphviz_${f} PRIVATE -fcommon -w)
    set_target_properties(graphviz_${f} PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
    list(APPEND objects $<TARGET_OBJECTS:graphviz_${f}>)
  endforeach()
  add_library(graphviz_layout STATIC ${objects})
  set_target_properties(graphviz_layout PROPERTIES LINKER_LANGUAGE C)
  if(NOT WIN32)
    target_link_libraries(graphviz_layout PUBLIC m)
  endif()
  # Its licence, for the packages' notices.
  set(ROSTERMARK_GRAPHVIZ_LICENSE ${unpacked}/COPYING PARENT_SCOPE)
  # The program's code sees the public headers of these parts only.
  target_include_directories(graphviz_layout SYSTEM INTERFACE ${out} ${gv}/lib/cdt ${gv}/lib/cgraph
    ${gv}/lib/common ${gv}/lib/gvc ${gv}/lib/pathplan)
endfunction()
