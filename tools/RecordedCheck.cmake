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
  _recorded_checks_defer()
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

function(_recorded_checks_defer)
  get_directory_property(deferred RECORDED_DEFERRED)
  if(NOT deferred)
    cmake_language(DEFER CALL _recorded_checks_of_folder)
    set_property(DIRECTORY PROPERTY RECORDED_DEFERRED TRUE)
  endif()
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

# GoogleTest cases become recorded checks by the name of their suite, so that a new case needs
# no line here: a suite whose name ends in "Recorded" (NeumanRecorded, or the instance
# LibraryGeometries/NeumanLimitRecorded of a parameterised one) holds recorded checks, one that
# ends in "RecordedSlow" recorded checks labelled slow. RECORDED_GTEST_EXCLUDED is the filter that
# leaves both out of gtest_discover_tests.
set(RECORDED_GTEST_CASES "*Recorded.*")
set(RECORDED_SLOW_GTEST_CASES "*RecordedSlow.*")
set(RECORDED_GTEST_EXCLUDED "-${RECORDED_GTEST_CASES}:${RECORDED_SLOW_GTEST_CASES}")
set(RECORDED_GTEST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/RecordedGTestCases.cmake)

# recorded_gtest_suites(EXECUTABLE target [PREFIX prefix] [INPUTS ...] [TIMEOUT seconds]
#                       [SLOW_TIMEOUT seconds])
# Every case of the executable's recorded suites is a recorded check, named PREFIX + case as
# gtest_discover_tests names them. The cases are found after the build, from the executable's
# own list: one build step for each kind, run whenever its target is built, records those whose
# results are missing, failed or older than an input, and ctest makes one test for each case when it starts (as
# gtest_discover_tests does), which reports its result. INPUTS as for recorded_check; the
# executable itself is one. SLOW_TIMEOUT, for the slow cases, is TIMEOUT unless given.
function(recorded_gtest_suites)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXECUTABLE;PREFIX;TIMEOUT;SLOW_TIMEOUT" "INPUTS")
  if(NOT arg_EXECUTABLE)
    message(FATAL_ERROR "recorded_gtest_suites needs EXECUTABLE")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  if(NOT arg_SLOW_TIMEOUT)
    set(arg_SLOW_TIMEOUT ${arg_TIMEOUT})
  endif()
  set(inputs ${arg_EXECUTABLE} ${arg_INPUTS})
  set(files)
  foreach(input ${inputs})
    if(TARGET ${input})
      get_target_property(type ${input} TYPE)
      if(NOT type STREQUAL "UTILITY")
        list(APPEND files $<TARGET_FILE:${input}>)
      endif()
    else()
      list(APPEND files ${input})
    endif()
  endforeach()
  _recorded_checks_defer()
  set(results ${CMAKE_BINARY_DIR}/recorded_checks)
  foreach(kind checks slow_checks)
    if(kind STREQUAL "checks")
      set(filter "${RECORDED_GTEST_CASES}")
      set(timeout ${arg_TIMEOUT})
      set(labels)
    else()
      set(filter "${RECORDED_SLOW_GTEST_CASES}")
      set(timeout ${arg_SLOW_TIMEOUT})
      set(labels slow)
    endif()
    string(MAKE_C_IDENTIFIER "${arg_EXECUTABLE}_${kind}" id)
    set(stamp ${results}/${id}.cases)
    add_custom_command(OUTPUT ${stamp}
                       COMMAND ${RECORDED_CHECK_SCRIPT} --record-cases ${stamp} --timeout ${timeout}
                               --filter=${filter} --prefix=${arg_PREFIX}
                               $<TARGET_FILE:${arg_EXECUTABLE}> -- ${files}
                       DEPENDS ${inputs} ${RECORDED_CHECK_SCRIPT}
                       COMMENT "Recorded checks of ${arg_EXECUTABLE} (${filter})" VERBATIM)
    # The step lists the cases each time it is built (a moment) and runs only those whose
    # results are missing, failed or stale, so that a result removed by hand is made again.
    set_source_files_properties(${stamp} PROPERTIES SYMBOLIC TRUE)
    set_property(DIRECTORY APPEND PROPERTY RECORDED_${kind} ${stamp})
    # What ctest reads when it starts: the variables of this kind, then the script that lists
    # the cases and makes their tests.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${id}_tests.cmake)
    file(GENERATE OUTPUT ${include} CONTENT "\
set(recorded_executable [==[$<TARGET_FILE:${arg_EXECUTABLE}>]==])
set(recorded_filter [==[${filter}]==])
set(recorded_prefix [==[${arg_PREFIX}]==])
set(recorded_results [==[${results}]==])
set(recorded_script [==[${RECORDED_CHECK_SCRIPT}]==])
set(recorded_inputs [==[${files}]==])
set(recorded_fixture recorded_${kind})
set(recorded_labels [==[${labels}]==])
include([==[${RECORDED_GTEST_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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
