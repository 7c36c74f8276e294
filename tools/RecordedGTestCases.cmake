# Read by ctest when it starts (tools/RecordedCheck.cmake, recorded_gtest_suites): one test for
# each case of the executable that the filter of the recorded suites selects, which reports the
# case's recorded result (tools/check-result.sh --report). Set before: recorded_executable,
# recorded_filter, recorded_prefix, recorded_results (the folder of the results),
# recorded_script, recorded_inputs (the files whose change makes a result stale),
# recorded_fixture (the test that brings the results up to date) and recorded_labels.
get_filename_component(recorded_name "${recorded_executable}" NAME)
set(recorded_cases)
set(recorded_status "not built")
if(EXISTS "${recorded_executable}")
  execute_process(COMMAND "${recorded_executable}" --gtest_list_tests
                          "--gtest_filter=${recorded_filter}"
                  OUTPUT_VARIABLE recorded_list ERROR_VARIABLE recorded_list
                  RESULT_VARIABLE recorded_status TIMEOUT 60)
endif()
if(NOT recorded_status STREQUAL "0")
  # As gtest_discover_tests does: a test that fails and says why, instead of no tests at all.
  string(REPLACE "\n" " " recorded_list "${recorded_list}")
  add_test("${recorded_prefix}${recorded_name}_${recorded_fixture}_NOT_LISTED" sh -c
           "echo \"\$0: the cases could not be listed (\$1): \$2\"; exit 1"
           "${recorded_executable}" "${recorded_status}" "${recorded_list}")
  return()
endif()
# The list: a line "Suite." for each suite, then "  Case" for each of its cases (a
# parameterised case followed by "  # GetParam() = ...").
string(REPLACE ";" "\\;" recorded_list "${recorded_list}")
string(REPLACE "\n" ";" recorded_lines "${recorded_list}")
set(recorded_suite)
foreach(line IN LISTS recorded_lines)
  if(line MATCHES "^([^ ]+\\.)( |$)")
    set(recorded_suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND recorded_suite)
    set(case "${recorded_suite}${CMAKE_MATCH_1}")
    set(test "${recorded_prefix}${case}")
    # The result's name as tools/RecordedCheck.cmake and tools/check-result.sh make it.
    string(MAKE_C_IDENTIFIER "${test}" id)
    add_test("${test}" "${recorded_script}" --report "${recorded_results}/${id}.result"
             ${recorded_inputs})
    set_tests_properties("${test}" PROPERTIES FIXTURES_REQUIRED ${recorded_fixture})
    if(recorded_labels)
      set_tests_properties("${test}" PROPERTIES LABELS "${recorded_labels}")
    endif()
  endif()
endforeach()
