# SPDX-License-Identifier: GPL-3.0-or-later
# Which tests run background threads, derived from the sources: a file is
# threaded when it lies in src/platform/background/, includes a threaded
# file, or is the header of a threaded .cpp (its class composes a worker).
# A test whose sources include a threaded file gets the ctest label
# `threads` and is built by the target `threaded_tests`; the ThreadSanitizer
# run (scripts/sanitize.sh thread) builds and runs exactly those.

# The files a source includes with "...", resolved against src/, the test
# kit and the source's own folder.
function(_jb_includes_of file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  get_filename_component(dir "${file}" DIRECTORY)
  set(result "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" name "${line}")
    foreach(base "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests/support" "${dir}")
      if(EXISTS "${base}/${name}")
        get_filename_component(path "${base}/${name}" ABSOLUTE)
        list(APPEND result "${path}")
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every threaded file of src/ and of the tests' shared headers, computed once.
function(_jb_threaded_files out)
  get_property(known GLOBAL PROPERTY JB_THREADED_FILES SET)
  if(NOT known)
    file(GLOB_RECURSE files
      "${PROJECT_SOURCE_DIR}/src/*.h" "${PROJECT_SOURCE_DIR}/src/*.cpp"
      "${PROJECT_SOURCE_DIR}/tests/*.h" "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
    set(threaded "")
    set(open "")
    foreach(file IN LISTS files)
      if(file MATCHES "/src/platform/background/")
        list(APPEND threaded "${file}")
      else()
        list(APPEND open "${file}")
        string(MD5 key "${file}")
        _jb_includes_of("${file}" includes_${key})
      endif()
    endforeach()
    set(changed TRUE)
    while(changed)
      set(changed FALSE)
      foreach(file IN LISTS open)
        string(MD5 key "${file}")
        set(is_threaded FALSE)
        foreach(included IN LISTS includes_${key})
          if(included IN_LIST threaded)
            set(is_threaded TRUE)
            break()
          endif()
        endforeach()
        if(NOT is_threaded AND file MATCHES "\\.h$")
          string(REGEX REPLACE "\\.h$" ".cpp" implementation "${file}")
          if(implementation IN_LIST threaded)
            set(is_threaded TRUE)
          endif()
        endif()
        if(is_threaded)
          list(APPEND threaded "${file}")
          list(REMOVE_ITEM open "${file}")
          set(changed TRUE)
        endif()
      endforeach()
    endwhile()
    set_property(GLOBAL PROPERTY JB_THREADED_FILES "${threaded}")
  endif()
  get_property(threaded GLOBAL PROPERTY JB_THREADED_FILES)
  set(${out} "${threaded}" PARENT_SCOPE)
endfunction()

add_custom_target(threaded_tests)

# jb_label_if_threaded(<test> <sources...>): see above.
function(jb_label_if_threaded name)
  _jb_threaded_files(threaded)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    _jb_includes_of("${path}" includes)
    foreach(included IN LISTS path includes)
      if(included IN_LIST threaded)
        set_property(TEST ${name} APPEND PROPERTY LABELS threads)
        add_dependencies(threaded_tests ${name})
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# jb_label_threaded(<test>): a test whose threads the sources do not show,
# such as one that runs the program, whose command line converts on every
# core, as a process.
function(jb_label_threaded name)
  set_property(TEST ${name} APPEND PROPERTY LABELS threads)
  add_dependencies(threaded_tests ${name})
endfunction()
