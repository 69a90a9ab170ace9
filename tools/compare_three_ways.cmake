# Runs a mission three ways and fails unless every per-tick line agrees:
#   1. unbroken for TICKS ticks;
#   2. the same again in a second process;
#   3. SAVE_AT ticks, saved there, then the rest in a fresh process from the save
#      (left out when SAVE_AT is not given).
# Variables: PROGRAM (session_run), MISSION, TICKS, SAVE_AT, WORKDIR, PROFILE (the
# profile the save goes to, one per test: tests run side by side in one program
# folder), and EXTRA (a list of further arguments, e.g. --commands FILE). When the program folder has no
# such mission yet the test is skipped: it prints "needs the demo mission".
include(${CMAKE_CURRENT_LIST_DIR}/compare_lines.cmake)

function(run_session out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} ${EXTRA} --digest WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    if(stderr MATCHES "description.txt is empty or doesn`t exist")
      message(STATUS "needs the demo mission ${MISSION}: ${stderr}")
      set(${out} "SKIP" PARENT_SCOPE)
      return()
    endif()
    message(FATAL_ERROR "session_run ${ARGN} failed (${rc}): ${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

run_session(unbroken --mission ${MISSION} --ticks ${TICKS})
if(unbroken STREQUAL "SKIP")
  return()
endif()
run_session(again --mission ${MISSION} --ticks ${TICKS})
# The whole-state line also covers the local random streams, which sounds and
# faces draw from on the wall clock's time: on a loaded machine two processes
# draw them differently. The two processes are compared on their tick lines,
# whose digests cover every synchronised value.
string(REGEX REPLACE "state [0-9a-f]+\n" "" unbroken_synchronised "${unbroken}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" again "${again}")
if(NOT SAVE_AT)
  string(REGEX MATCHALL "\n" lines "${unbroken}")
  list(LENGTH lines count)
  if(count LESS TICKS)
    message(FATAL_ERROR "the unbroken run printed ${count} lines, expected ${TICKS}")
  endif()
  compare_outputs("second" "${unbroken_synchronised}" "${again}")
  message(STATUS "${count} ticks, the same in two processes")
  return()
endif()
math(EXPR rest "${TICKS} - ${SAVE_AT}")
if(NOT PROFILE)
  message(FATAL_ERROR "a run with SAVE_AT needs its own PROFILE")
endif()
run_session(first --mission ${MISSION} --ticks ${SAVE_AT} --save-at ${SAVE_AT} three_ways --profile ${PROFILE})
run_session(second --load three_ways --ticks ${rest} --profile ${PROFILE})
# Each part ends with a line of the whole game state's digest. It covers the
# local random streams too (faces, voices), which a load draws from itself, so
# the saved and loaded run is compared on its tick lines only.
string(REGEX REPLACE "state [0-9a-f]+\n" "" first "${first}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" second "${second}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" unbroken_ticks "${unbroken}")
# The sides' summary of --computer closes each part: the tick lines are compared.
foreach(part first second unbroken_ticks)
  string(REGEX REPLACE "(side|winner) [^\n]*\n" "" ${part} "${${part}}")
endforeach()
set(split "${first}${second}")
string(REGEX MATCHALL "\n" lines "${unbroken}")
list(LENGTH lines count)
if(count LESS TICKS)
  message(FATAL_ERROR "the unbroken run printed ${count} lines, expected ${TICKS}")
endif()
compare_outputs("second" "${unbroken_synchronised}" "${again}")
compare_outputs("saved and loaded" "${unbroken_ticks}" "${split}")
message(STATUS "${count} ticks, the same unbroken, again and saved at ${SAVE_AT}")
