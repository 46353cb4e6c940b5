# Each target exposes only its own folder's headers. Code includes a header by
# its path in the tree ("platform/error.hpp"); a target's include folder holds a
# link to its own folder alone, so that code sees the headers of the targets it
# links and no others.

# folder_headers(TARGET FOLDER [PRIVATE] [OWN_FILES]): the headers of FOLDER (a
# folder of the tree such as "platform" or "tests/support") for TARGET and,
# unless PRIVATE, for what links it. With OWN_FILES, the headers directly in
# FOLDER and none of its subfolders, which are targets of their own ("report"
# and its writers and pictures).
function(folder_headers target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PRIVATE;OWN_FILES" "" "")
  set(root ${CMAKE_BINARY_DIR}/headers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(arg_OWN_FILES)
    if(IS_SYMLINK ${root}/${folder})
      file(REMOVE ${root}/${folder})
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
    foreach(header IN LISTS headers)
      if(NOT EXISTS ${root}/${folder}/${header})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
      endif()
    endforeach()
  elseif(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  if(arg_PRIVATE)
    target_include_directories(${target} PRIVATE ${root})
  else()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${root})
    else()
      target_include_directories(${target} PUBLIC ${root})
    endif()
  endif()
endfunction()
