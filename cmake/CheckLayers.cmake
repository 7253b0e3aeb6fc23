# Fails when a source file includes a header of a higher layer than its own.
#
#   cmake -DSOURCE_DIR=src -DLAYERS=platform,ui,shell,... -P cmake/CheckLayers.cmake
#
# A file's layer is the first folder of its path under SOURCE_DIR; LAYERS lists the layers
# from the bottom up. A file may include headers of its own layer and of the layers below
# it. An include whose first folder is no layer (a system or third-party header written
# with quotes) is not checked; a folder under SOURCE_DIR that is no layer is an error, so a
# new subsystem cannot slip past the check.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayers: give -DSOURCE_DIR=... and -DLAYERS=...")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")  # commas: a command line cannot carry a list
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
if(NOT files)
  message(FATAL_ERROR "CheckLayers: no sources under ${SOURCE_DIR}")
endif()
set(problems "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(layer STREQUAL file)
    continue()  # a file at the top (CMakeLists.txt is not globbed)
  endif()
  list(FIND LAYERS "${layer}" rank)
  if(rank EQUAL -1)
    string(APPEND problems "\n  ${file}: folder '${layer}' is in no layer (add it to the list)")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    list(FIND LAYERS "${target}" targetRank)
    if(targetRank GREATER rank)
      string(APPEND problems "\n  ${file}: includes \"${header}\" (${target} is above ${layer})")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that go up the layers (${LAYERS}):${problems}")
endif()
