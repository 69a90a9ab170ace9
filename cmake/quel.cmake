# Build helpers shared by every subsystem folder.
#
# Each subsystem is one static library made of every .cpp below its folder (tests/
# folders excluded). The engine subsystems call each other in both directions, so
# programs and tests link them as one group (quel::engine), rescanned by the linker.

set_property(GLOBAL PROPERTY QUEL_ENGINE_LIBS "")

# quel_subsystem(<target> [ENGINE])
#   Makes the static library <target> from the sources of the current folder.
#   ENGINE adds it to the engine group.
function(quel_subsystem target)
  cmake_parse_arguments(ARG "ENGINE" "" "" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_ENGINE)
    set_property(GLOBAL APPEND PROPERTY QUEL_ENGINE_LIBS ${target})
  endif()
endfunction()

# Called once after every engine folder was added: the engine group target.
function(quel_finish_engine)
  get_property(libs GLOBAL PROPERTY QUEL_ENGINE_LIBS)
  add_library(quel_engine INTERFACE)
  add_library(quel::engine ALIAS quel_engine)
  string(JOIN "," group ${libs})
  target_link_libraries(quel_engine INTERFACE "$<LINK_GROUP:RESCAN,${group}>")
  target_include_directories(quel_engine INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

# quel_tests(<name> [DEMO] [LIBS ...])
#   One GoogleTest program from every *.cpp in a tests/ folder of the subsystem:
#   <subsystem>/tests/ and <subsystem>/<sub-folder>/tests/. DEMO: some of its tests
#   read the demo program folder; the program is built after it and knows it as
#   QUEL_DEMO_DIR. Every test program links the shared test support
#   (test_support/) and reuses its precompiled header of the test framework.
function(quel_tests name)
  cmake_parse_arguments(ARG "DEMO" "" "LIBS" ${ARGN})
  get_filename_component(subsystem_dir ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${subsystem_dir}/*.cpp)
  list(FILTER srcs INCLUDE REGEX "/tests/[^/]*\\.cpp$")
  if(NOT srcs)
    return()  # no tests in this subsystem yet
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quel_test_support quel::engine GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The test framework's precompiled header, compiled once in the support library.
  # With a precompiled header g++ 12 reports out-of-bounds copies in string
  # concatenations of test code that cannot happen (its known false positives);
  # the sanitizer suite checks test code for real ones.
  target_precompile_headers(${name} REUSE_FROM quel_test_support)
  target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  if(ARG_DEMO)
    add_dependencies(${name} demo_data)
    target_compile_definitions(${name} PRIVATE QUEL_DEMO_DIR="${QUEL_DEMO_DIR}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUEL_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
