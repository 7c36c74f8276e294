# The order of pumpfit's folders: core < read < write < plot < the command (main.cpp and
# tests/ in pumpfit/ itself). A file may include headers of its own folder and of the folders
# before it, never of one after it. Every #include line of every file of a folder is resolved
# as the compiler resolves a quoted name (beside the including file, then from pumpfit/, the
# one pumpfit folder on any include path), so neither "../plot/plot.h" nor a header of a later
# folder slips through; names that reach outside pumpfit/ are not this rule's.
#
# Run when configuring (include() this file, then pumpfit_check_include_order(DIR)) and as a
# build step whenever a file changes:
#   cmake -DPUMPFIT_DIR=DIR -DSTAMP=FILE -P IncludeOrder.cmake
# Either way it stops with the files and the lines that reach up.

set(PUMPFIT_FOLDER_ORDER core read write plot)

# The place in the order of a path relative to pumpfit/: 0 for core/ to 3 for plot/, 4 for
# what lies in pumpfit/ itself or in another folder of it (the command, its tests).
function(pumpfit_folder_level path out)
  string(REGEX MATCH "^[^/]+/" first "${path}")
  string(REGEX REPLACE "/$" "" first "${first}")
  list(FIND PUMPFIT_FOLDER_ORDER "${first}" level)
  if(level EQUAL -1)
    list(LENGTH PUMPFIT_FOLDER_ORDER level)
  endif()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

# The C++ files of pumpfit/, relative to it.
function(pumpfit_sources dir out)
  file(GLOB_RECURSE files RELATIVE ${dir} ${dir}/*.h ${dir}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(pumpfit_check_include_order dir)
  pumpfit_sources(${dir} files)
  set(problems)
  foreach(file ${files})
    pumpfit_folder_level(${file} level)
    get_filename_component(beside ${dir}/${file} DIRECTORY)
    file(STRINGS ${dir}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        list(APPEND problems "  ${file}: ${line}  (not a name the check can follow)")
        continue()
      endif()
      set(name ${CMAKE_MATCH_1})
      if(EXISTS ${beside}/${name})
        set(found ${beside}/${name})
      elseif(EXISTS ${dir}/${name})
        set(found ${dir}/${name})
      else()
        continue()  # a system header or another library's
      endif()
      cmake_path(NORMAL_PATH found)
      cmake_path(IS_PREFIX dir ${found} NORMALIZE inside)
      if(NOT inside)
        continue()
      endif()
      file(RELATIVE_PATH reached ${dir} ${found})
      pumpfit_folder_level(${reached} reached_level)
      if(reached_level GREATER level)
        list(APPEND problems "  ${file}: #include \"${name}\" reaches up to ${reached}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    string(JOIN "\n" problems ${problems})
    string(JOIN " < " order ${PUMPFIT_FOLDER_ORDER} "the command")
    message(FATAL_ERROR "pumpfit's folders include only downward (${order}); these files "
                        "include a header of a folder after their own:\n${problems}\n")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pumpfit_check_include_order(${PUMPFIT_DIR})
  file(TOUCH ${STAMP})
endif()
