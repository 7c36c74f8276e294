# Checks that are pure computation of built programs on files the build names (the library
# files against both routes, long fits and curves), run as build steps rather than on every
# ctest run: each writes a result file (tools/check-result.sh) that depends on everything the
# check reads, so the build runs it again exactly when one of those changes, and its ctest test
# reports the recorded result. The build steps belong to the target recorded_checks, or
# recorded_slow_checks for those labelled slow; the tests of the same names build them first
# (fixtures of the tests that report), so that ctest alone, ./test, ./test --fast and CI always
# report current results. A clean build tree runs them all.
set(RECORDED_CHECK_SCRIPT ${CMAKE_SOURCE_DIR}/tools/check-result.sh)
add_custom_target(recorded_checks)
add_custom_target(recorded_slow_checks)

# recorded_check(NAME test COMMAND program args... INPUTS targets-or-files... [GTEST_CASE] [SLOW]
#                [TIMEOUT seconds])
# INPUTS: every executable target (the check's own and those it starts), every file the check
# reads, and the targets that make the files it reads in the build tree. GTEST_CASE: the
# command runs one GoogleTest case, which must have run and passed. SLOW: labelled slow, left
# out of ./test --fast with the build steps that bring it up to date.
function(recorded_check)
  cmake_parse_arguments(PARSE_ARGV 0 arg "GTEST_CASE;SLOW" "NAME;TIMEOUT" "COMMAND;INPUTS")
  if(NOT arg_NAME OR NOT arg_COMMAND OR NOT arg_INPUTS)
    message(FATAL_ERROR "recorded_check needs NAME, COMMAND and INPUTS")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  string(MAKE_C_IDENTIFIER "${arg_NAME}" id)
  set(result ${CMAKE_BINARY_DIR}/recorded_checks/${id}.result)
  set(files)
  foreach(input ${arg_INPUTS})
    if(TARGET ${input})
      # A custom target (the copies of the library) orders the build; its files are named too.
      get_target_property(type ${input} TYPE)
      if(NOT type STREQUAL "UTILITY")
        list(APPEND files $<TARGET_FILE:${input}>)
      endif()
    else()
      list(APPEND files ${input})
    endif()
  endforeach()
  # The program may be named by its target, as in add_custom_command's own COMMAND.
  list(GET arg_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT arg_COMMAND 0)
    list(PREPEND arg_COMMAND $<TARGET_FILE:${program}>)
  endif()
  set(options --timeout ${arg_TIMEOUT})
  if(arg_GTEST_CASE)
    list(APPEND options --gtest-case)
  endif()
  add_custom_command(OUTPUT ${result}
                     COMMAND ${RECORDED_CHECK_SCRIPT} --record ${result} ${options} ${arg_COMMAND}
                     DEPENDS ${arg_INPUTS} ${RECORDED_CHECK_SCRIPT}
                     COMMENT "Recorded check ${arg_NAME}" VERBATIM)
  # One target per folder and kind holds the folder's results (fewer targets for make to walk
  # through when everything is up to date), made when the folder's CMakeLists.txt has been read.
  get_directory_property(deferred RECORDED_DEFERRED)
  if(NOT deferred)
    cmake_language(DEFER CALL _recorded_checks_of_folder)
    set_property(DIRECTORY PROPERTY RECORDED_DEFERRED TRUE)
  endif()
  set(kind checks)
  set(labels)
  if(arg_SLOW)
    set(kind slow_checks)
    set(labels LABELS slow)
  endif()
  set_property(DIRECTORY APPEND PROPERTY RECORDED_${kind} ${result})
  add_test(NAME ${arg_NAME} COMMAND ${RECORDED_CHECK_SCRIPT} --report ${result} ${files})
  set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED recorded_${kind} ${labels})
endfunction()

function(_recorded_checks_of_folder)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(kind checks slow_checks)
    get_directory_property(results RECORDED_${kind})
    if(results)
      string(MAKE_C_IDENTIFIER "recorded_${kind}_${folder}" target)
      add_custom_target(${target} DEPENDS ${results})
      add_dependencies(recorded_${kind} ${target})
    endif()
  endforeach()
endfunction()

# recorded_gtest_cases(EXECUTABLE target [PREFIX prefix] CASES case... [INPUTS ...] [SLOW]
#                      [TIMEOUT seconds])
# One recorded check per case, named PREFIX + case as gtest_discover_tests names them; the
# executable itself is an input.
function(recorded_gtest_cases)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SLOW" "EXECUTABLE;PREFIX;TIMEOUT" "CASES;INPUTS")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  set(slow)
  if(arg_SLOW)
    set(slow SLOW)
  endif()
  foreach(case ${arg_CASES})
    recorded_check(NAME ${arg_PREFIX}${case} GTEST_CASE ${slow} TIMEOUT ${arg_TIMEOUT}
                   COMMAND $<TARGET_FILE:${arg_EXECUTABLE}> --gtest_filter=${case}
                   INPUTS ${arg_EXECUTABLE} ${arg_INPUTS})
  endforeach()
endfunction()

# After every folder: the tests that bring the recorded results up to date, with as many jobs
# as the machine has cores, before the tests that report them. Up to date each takes a moment,
# so it holds one of ctest's slots, not all: the other tests go on beside it. Never two builds
# in the tree at once: recorded_slow_checks brings both kinds up to date, side by side, and
# recorded_checks waits for it when both run (./test --fast runs only recorded_checks).
function(recorded_checks_fixture)
  set(build sh -c "exec \"$0\" --build \"$1\" --parallel \"$(nproc)\" --target \"$2\" \"$3\""
            ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  add_test(NAME recorded_checks COMMAND ${build} recorded_checks recorded_checks)
  add_test(NAME recorded_slow_checks COMMAND ${build} recorded_checks recorded_slow_checks)
  set_tests_properties(recorded_checks recorded_slow_checks PROPERTIES
                       RESOURCE_LOCK recorded_checks_build TIMEOUT 3600)
  set_tests_properties(recorded_checks PROPERTIES FIXTURES_SETUP recorded_checks
                                                  DEPENDS recorded_slow_checks)
  set_tests_properties(recorded_slow_checks PROPERTIES FIXTURES_SETUP recorded_slow_checks
                                                       LABELS slow)
endfunction()
