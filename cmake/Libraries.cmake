# The header-only libraries the build takes from Debian's packages, each as an
# INTERFACE target: json_library (nlohmann/json) and cli_library (CLI11).
# A cross build must not see the host's /usr/include whole, so such a build
# gets a folder holding a link to the one library's headers alone.

# header_only_library(TARGET HEADER_DIR PACKAGE_TARGET DEBIAN_PACKAGE): TARGET
# uses PACKAGE_TARGET when its CMake package is found, else the headers in
# /usr/include/HEADER_DIR.
function(header_only_library target header_dir package_target debian_package)
  add_library(${target} INTERFACE)
  if(TARGET ${package_target})
    target_link_libraries(${target} INTERFACE ${package_target})
  elseif(CMAKE_CROSSCOMPILING AND EXISTS /usr/include/${header_dir})
    set(dir ${CMAKE_BINARY_DIR}/host-headers/${target})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK /usr/include/${header_dir} ${dir}/${header_dir} SYMBOLIC)
    target_include_directories(${target} SYSTEM INTERFACE ${dir})
  else()
    message(FATAL_ERROR "${header_dir} headers not found (Debian: ${debian_package})")
  endif()
endfunction()

find_package(nlohmann_json 3.10 CONFIG QUIET)
header_only_library(json_library nlohmann nlohmann_json::nlohmann_json nlohmann-json3-dev)
find_package(CLI11 CONFIG QUIET)
header_only_library(cli_library CLI CLI11::CLI11 libcli11-dev)
