# Runs a mission three ways and fails unless every per-tick line agrees:
#   1. unbroken for TICKS ticks;
#   2. the same again in a second process;
#   3. SAVE_AT ticks, saved there, then the rest in a fresh process from the save
#      (left out when SAVE_AT is not given).
# Variables: PROGRAM (session_run), MISSION, TICKS, SAVE_AT, WORKDIR, PROFILE (the
# profile the save goes to, one per test: tests run side by side in one program
# folder), and EXTRA (a list of further arguments, e.g. --commands FILE). When the program folder has no
# such mission yet the test is skipped: it prints "needs the demo mission".
#
# The runs are independent but for the save, so a long mission runs them as
# entries side by side, each keeping its lines in a file beside OUT: STEP=unbroken
# (OUT.unbroken), STEP=again (OUT.again), STEP=saved (the saved part and its
# continuation, OUT.saved), then STEP=compare reads the three and compares.
# Without STEP the script runs all of them in turn.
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

# Runs a part unless the STEP names another; with a STEP its lines (or SKIP)
# go to OUT.<part> and the script ends.
macro(run_part part)
  if(NOT STEP OR STEP STREQUAL "${part}")
    if(STEP)
      file(REMOVE ${OUT}.${part})
    endif()
    cmake_language(CALL run_${part})
    if(STEP)
      file(WRITE ${OUT}.${part} "${${part}}")
      return()
    endif()
    if(${part} STREQUAL "SKIP")
      return()
    endif()
  endif()
endmacro()
function(run_unbroken)
  run_session(unbroken --mission ${MISSION} --ticks ${TICKS})
  set(unbroken "${unbroken}" PARENT_SCOPE)
endfunction()
function(run_again)
  run_session(again --mission ${MISSION} --ticks ${TICKS})
  set(again "${again}" PARENT_SCOPE)
endfunction()
# The saved part and its continuation from the save in a fresh process.
function(run_saved)
  math(EXPR rest "${TICKS} - ${SAVE_AT}")
  if(NOT PROFILE)
    message(FATAL_ERROR "a run with SAVE_AT needs its own PROFILE")
  endif()
  run_session(first --mission ${MISSION} --ticks ${SAVE_AT} --save-at ${SAVE_AT} three_ways --profile ${PROFILE})
  if(first STREQUAL "SKIP")
    set(saved "SKIP" PARENT_SCOPE)
    return()
  endif()
  run_session(second --load three_ways --ticks ${rest} --profile ${PROFILE})
  set(saved "${first}${second}" PARENT_SCOPE)
endfunction()

if(STEP AND NOT OUT)
  message(FATAL_ERROR "a STEP needs OUT, the files' prefix")
endif()
run_part(unbroken)
run_part(again)
if(SAVE_AT)
  run_part(saved)
endif()
if(STEP)
  if(NOT STEP STREQUAL "compare")
    message(FATAL_ERROR "unknown STEP ${STEP}")
  endif()
  set(parts unbroken again)
  if(SAVE_AT)
    list(APPEND parts saved)
  endif()
  foreach(part IN LISTS parts)
    if(NOT EXISTS ${OUT}.${part})
      message(FATAL_ERROR "${OUT}.${part} is missing: its run failed")
    endif()
    file(READ ${OUT}.${part} ${part})
    if(${part} STREQUAL "SKIP")
      message(STATUS "needs the demo mission ${MISSION}")
      return()
    endif()
  endforeach()
endif()
# The whole-state line also covers the local random streams, which sounds and
# faces draw from on the wall clock's time: on a loaded machine two processes
# draw them differently. The two processes are compared on their tick lines,
# whose digests cover every synchronised value.
string(REGEX REPLACE "state [0-9a-f]+\n" "" unbroken_synchronised "${unbroken}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" again "${again}")
string(REGEX MATCHALL "\n" lines "${unbroken}")
list(LENGTH lines count)
if(count LESS TICKS)
  message(FATAL_ERROR "the unbroken run printed ${count} lines, expected ${TICKS}")
endif()
compare_outputs("second" "${unbroken_synchronised}" "${again}")
if(NOT SAVE_AT)
  message(STATUS "${count} ticks, the same in two processes")
  return()
endif()
# Each part ends with a line of the whole game state's digest. It covers the
# local random streams too (faces, voices), which a load draws from itself, so
# the saved and loaded run is compared on its tick lines only.
string(REGEX REPLACE "state [0-9a-f]+\n" "" split "${saved}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" unbroken_ticks "${unbroken}")
# The sides' summary of --computer closes each part: the tick lines are compared.
foreach(part split unbroken_ticks)
  string(REGEX REPLACE "(side|winner) [^\n]*\n" "" ${part} "${${part}}")
endforeach()
compare_outputs("saved and loaded" "${unbroken_ticks}" "${split}")
message(STATUS "${count} ticks, the same unbroken, again and saved at ${SAVE_AT}")
