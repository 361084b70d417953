# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<src> -P check_thread_starts.cmake
# Fails when a thread, a pool, QtConcurrent or std::async appears in the
# sources outside the background folder, which owns all background work.
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(pattern "std::j?thread|std::async|QThread|QtConcurrent")
set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "/platform/background/")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    string(STRIP "${line}" line)
    string(APPEND found "\n  src/${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Background work outside src/platform/background/ "
                      "(use a worker from there):${found}")
endif()
