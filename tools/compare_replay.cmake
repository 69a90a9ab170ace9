# Records a mission with random orders as a replay and plays it back in a fresh
# process: every per-tick line (tick, world-state digest, sync checksum) must
# agree. A run without the orders must differ, so the
# replay's lines are what made the run. With REPLAY_PROGRAM the playback runs in
# that program instead (another compiler's build: make cross-check).
# Variables: PROGRAM (session_run), REPLAY_PROGRAM (optional), MISSION, TICKS,
# WORKDIR, REPLAY (the replay file to write), STEP (optional).
#
# The three runs are independent but for the replay file, so the suite runs them
# as three entries side by side: STEP=record writes the replay and keeps the
# run's lines beside it (REPLAY.recorded), STEP=idle keeps the run without
# orders (REPLAY.idle), and STEP=play plays the replay back and compares. Without
# STEP the script runs all three in turn.
include(${CMAKE_CURRENT_LIST_DIR}/compare_lines.cmake)

function(run_session out program)
  execute_process(COMMAND ${program} ${ARGN} --digest WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} ${ARGN} failed (${rc}): ${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

if(NOT REPLAY_PROGRAM)
  set(REPLAY_PROGRAM ${PROGRAM})
endif()
if(NOT STEP OR STEP STREQUAL "record")
  file(REMOVE ${REPLAY} ${REPLAY}.recorded)
  # The recording's seed differs from the playback's default: the replay brings its own.
  run_session(recorded ${PROGRAM} --mission ${MISSION} --ticks ${TICKS} --seed 4711 --random-orders 7 --record ${REPLAY})
  file(WRITE ${REPLAY}.recorded "${recorded}")
endif()
if(NOT STEP OR STEP STREQUAL "idle")
  file(REMOVE ${REPLAY}.idle)
  run_session(idle ${PROGRAM} --mission ${MISSION} --ticks ${TICKS} --seed 4711)
  file(WRITE ${REPLAY}.idle "${idle}")
endif()
if(STEP AND NOT STEP STREQUAL "play")
  return()
endif()
foreach(part recorded idle)
  if(NOT EXISTS ${REPLAY}.${part})
    message(FATAL_ERROR "${REPLAY}.${part} is missing: its run failed")
  endif()
  file(READ ${REPLAY}.${part} ${part})
endforeach()
run_session(played ${REPLAY_PROGRAM} --mission ${MISSION} --ticks ${TICKS} --replay ${REPLAY})
string(REGEX MATCHALL "tick [0-9]+ " lines "${recorded}")
list(LENGTH lines count)
if(count LESS TICKS)
  message(FATAL_ERROR "the recorded run printed ${count} tick lines, expected ${TICKS}")
endif()
if(NOT recorded MATCHES "\nstate [0-9a-f]+\n")
  message(FATAL_ERROR "the recorded run printed no final state")
endif()
if(recorded STREQUAL idle)
  message(FATAL_ERROR "the random orders changed nothing: the replay would prove nothing")
endif()
# The whole-state line also covers the local random streams, which sounds and
# faces draw from on the wall clock's time (a slower build draws them otherwise);
# the last tick line's digest covers every synchronised value of the final state.
string(REGEX REPLACE "state [0-9a-f]+\n" "" recorded "${recorded}")
string(REGEX REPLACE "state [0-9a-f]+\n" "" played "${played}")
compare_outputs("replayed" "${recorded}" "${played}")
message(STATUS "${count} ticks, the same recorded and played back")
