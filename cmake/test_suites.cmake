# Run by ctest (through the test folder's include file, see quel_test_entries in
# quel.cmake) before it reads the tests: lists the tests of one GoogleTest
# program and writes one ctest entry per test suite, each running the suite's
# tests in one process, or one entry per test for the EACH_TEST suites.
#
# One process per suite rather than per test: a test program links the whole
# engine and its libraries, and starting it costs more than most of its tests;
# run one per test, the suite spent most of its time starting programs. Each
# suite still starts in a fresh process, so a suite's state never reaches
# another's.
#
# An entry is named "<program>.<suite>" or "<program>.<suite>.<test>", the
# program without its "_tests" ("media.FontFileOpener"): two programs may have
# suites of one name.
#
# Variables: PROGRAM, WORKING_DIR, CTEST_FILE, ENVIRONMENT (a list), OWN_ENTRIES
# (suites left out: they run from entries of their own), EACH_TEST (suites
# whose tests get an entry each), DISCOVERY_TIMEOUT (seconds).

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  string(REPLACE "\n" "\n    " listing "${listing}${errors}")
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed (${result}):\n    ${listing}")
endif()

# The listing: "Suite." lines, each followed by its "  Test" lines; either may
# end in a "  # TypeParam = ..." or "  # GetParam() = ..." comment.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^Running main")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    list(FIND OWN_ENTRIES "${suite}" own)
    if(own GREATER -1)
      set(suite "")
    else()
      list(APPEND suites "${suite}")
      set(tests_of_${suite})
    endif()
  elseif(NOT suite STREQUAL "")
    string(STRIP "${line}" test)
    list(APPEND "tests_of_${suite}" "${test}")
  endif()
endforeach()

# The properties every entry gets.
set(properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==]")
if(ENVIRONMENT)
  string(APPEND properties " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()

get_filename_component(prefix "${PROGRAM}" NAME_WE)
string(REGEX REPLACE "_tests$" "" prefix "${prefix}")
set(content "# Written by cmake/test_suites.cmake from the listing of ${PROGRAM}\n")
macro(add_entry name filter)
  string(APPEND content "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
                        "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
endmacro()
foreach(suite IN LISTS suites)
  list(FIND EACH_TEST "${suite}" each)
  if(each GREATER -1)
    foreach(test IN LISTS "tests_of_${suite}")
      add_entry("${prefix}.${suite}.${test}" "${suite}.${test}")
    endforeach()
  else()
    add_entry("${prefix}.${suite}" "${suite}.*")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
