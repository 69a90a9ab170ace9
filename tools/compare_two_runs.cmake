# Runs a program twice in separate processes with the same arguments and fails
# unless both runs succeed and print the same, non-empty output of at least
# MIN_LINES lines. Variables: PROGRAM, ARGS (a list), MIN_LINES, WORKDIR.
include(${CMAKE_CURRENT_LIST_DIR}/compare_lines.cmake)
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} ${ARGS} WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE out${run} ERROR_VARIABLE err${run} RESULT_VARIABLE rc${run})
  if(NOT rc${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc${run}}): ${err${run}}")
  endif()
endforeach()
string(REGEX MATCHALL "\n" lines "${out1}")
list(LENGTH lines count)
if(count LESS MIN_LINES)
  message(FATAL_ERROR "run 1 printed ${count} lines, expected at least ${MIN_LINES}")
endif()
compare_outputs("second" "${out1}" "${out2}")
message(STATUS "${count} lines, identical in both runs")
