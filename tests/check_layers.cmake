# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file in src/ includes a header of a layer above its own, or of a
# layer beside it. Run as: cmake -DSOURCE_DIR=<src> -P check_layers.cmake
#
#   platform, ui -> imaging -> info, convert (apart) -> editor -> app
#
# A layer may include itself and the layers listed for it.
cmake_minimum_required(VERSION 3.25)
set(allowed_platform platform)
set(allowed_ui platform ui)
set(allowed_imaging platform imaging)
set(allowed_info platform ui imaging info)
set(allowed_convert platform ui imaging convert)
set(allowed_editor platform ui imaging info convert editor)
set(allowed_app platform ui imaging info convert editor app)
set(layers platform ui imaging info convert editor app)

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer "${source}")
  if(NOT layer IN_LIST layers)
    if(source MATCHES "/")
      list(APPEND faults "${source}: folder ${layer} is no layer")
    endif()
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      list(APPEND faults "${source}: \"${header}\" names no layer")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target_layer "${header}")
    if(NOT target_layer IN_LIST allowed_${layer})
      list(APPEND faults "${source}: includes \"${header}\" (${layer} may include ${allowed_${layer}})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files follow the layers")
