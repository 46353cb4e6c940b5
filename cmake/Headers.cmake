# Each target exposes only its own folder's headers. Code includes a header by
# its path in the tree ("platform/error.hpp"); a target's include folder holds a
# link to its own folder alone, so that code sees the headers of the targets it
# links and no others.

# folder_headers(TARGET FOLDER [PRIVATE]): the headers of FOLDER (a folder of the
# tree such as "platform" or "tests/support") for TARGET and, unless PRIVATE,
# for what links it.
function(folder_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/headers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  if(ARGV2 STREQUAL "PRIVATE")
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
