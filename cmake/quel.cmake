# Build helpers shared by every subsystem folder.
#
# The engine is a stack of static libraries, one per folder or sub-folder, in the
# order of scripts/layering_rules.txt (QUEL_ENGINE_ORDER below, lowest first).
# Each library links only libraries below it, and only those it uses, so the
# linker takes them in one pass: there is no rescan group, and a call that goes
# up the order without a hook is a link error. quel_finish_engine checks the
# order of every link and makes quel::engine, the whole stack for the programs,
# tests and tools.

set(QUEL_ENGINE_ORDER
  quel_platform quel_foundation_base quel_foundation quel_foundation_archive quel_foundation_text
  quel_foundation_startup quel_session_synchronised quel_duza
  quel_simulation_objects quel_simulation_definitions quel_graphics_layers quel_graphics_pictures
  quel_graphics_layers_sets quel_graphics_opengl quel_toolkit quel_map_model
  quel_simulation quel_simulation_path quel_session_local quel_map_view quel_map_drawers quel_media quel_session quel_macros
  quel_duza_builtins quel_screens_faces quel_screens quel_engine_modules)

# The sources of a folder: every .cpp and .c below it, without tests/ folders,
# main.cpp and the excluded sub-folders (relative paths).
function(quel_sources out folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(sub IN LISTS ARG_EXCLUDE)
    set(kept)
    foreach(src IN LISTS srcs)
      string(FIND "${src}" "${folder}/${sub}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# quel_subsystem(<target>)
#   Makes the static library <target> of a program's subsystem from the sources of
#   the current folder.
function(quel_subsystem target)
  quel_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# quel_engine_library(<target> [FOLDER <sub-folder>] [EXCLUDE <sub-folder>...] [LINKS <library>...])
#   Makes the engine library <target> of the current folder, or of one of its
#   sub-folders, without the excluded sub-folders, linking the engine libraries
#   below it that it uses. <target> must be a name of QUEL_ENGINE_ORDER.
function(quel_engine_library target)
  cmake_parse_arguments(ARG "" "FOLDER" "EXCLUDE;LINKS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(folder ${folder}/${ARG_FOLDER})
  endif()
  quel_sources(srcs ${folder} EXCLUDE ${ARG_EXCLUDE})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# Called once after every engine folder was added: every engine library links only
# libraries below it in QUEL_ENGINE_ORDER, and quel::engine links them all.
function(quel_finish_engine)
  foreach(target IN LISTS QUEL_ENGINE_ORDER)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "engine library ${target} of QUEL_ENGINE_ORDER is not defined")
    endif()
    list(FIND QUEL_ENGINE_ORDER ${target} position)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      list(FIND QUEL_ENGINE_ORDER "${link}" link_position)
      if(link_position GREATER_EQUAL position)
        message(FATAL_ERROR "engine library ${target} links ${link}, which is not below it")
      endif()
    endforeach()
  endforeach()
  set(stack ${QUEL_ENGINE_ORDER})
  list(REVERSE stack)
  add_library(quel_engine INTERFACE)
  add_library(quel::engine ALIAS quel_engine)
  target_link_libraries(quel_engine INTERFACE ${stack})
  target_include_directories(quel_engine INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

# quel_sanitizer_optimised(<source>...)
#   In the sanitizer build (Debug, unoptimised) these sources of the current
#   folder are compiled at -O1, still instrumented, each in a unit of its own:
#   pixel and hash loops whose small inline accessors, unoptimised, cost the
#   sanitizer suite most of its time and add no checks that -O1 drops.
function(quel_sanitizer_optimised)
  if(QUEL_SANITIZE)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                COMPILE_OPTIONS $<$<CONFIG:Debug>:-O1>)
  endif()
endfunction()

# The test code's own optimisation: the engine libraries the tests check keep the
# build type's flags, while test code (the test programs and the shared test
# support, which share a precompiled header and so one level) is compiled at -O1
# in the Release build, which halves its back end's time for little run time.
set(QUEL_TEST_CODE_OPTIONS $<$<CONFIG:Release>:-O1>)

# quel_tests(<name> [DEMO] [LIBS ...] [EACH_TEST <suite>...] [OWN_ENTRIES <suite>...] [EXCLUDE <sub-folder>...])
#   One GoogleTest program from every *.cpp in a tests/ folder of the subsystem:
#   <subsystem>/tests/ and <subsystem>/<sub-folder>/tests/, but for the excluded
#   sub-folders (which have a test program of their own). DEMO: some of its tests
#   read the demo program folder; the program is built after it and knows it as
#   QUEL_DEMO_DIR. Every test program links the shared test support
#   (test_support/) and reuses its precompiled header of the test framework.
#   Its ctest entries are one per test suite, one per test for the EACH_TEST
#   suites (long tests that wait on programs or the network, spread over the
#   cores), without the OWN_ENTRIES suites, which the folder runs from entries
#   of its own.
function(quel_tests name)
  cmake_parse_arguments(ARG "DEMO" "" "LIBS;EACH_TEST;OWN_ENTRIES;EXCLUDE" ${ARGN})
  get_filename_component(subsystem_dir ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${subsystem_dir}/*.cpp)
  list(FILTER srcs INCLUDE REGEX "/tests/[^/]*\\.cpp$")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${subsystem_dir}/${sub}/")
  endforeach()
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
  target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow ${QUEL_TEST_CODE_OPTIONS})
  if(ARG_DEMO)
    add_dependencies(${name} demo_data)
    target_compile_definitions(${name} PRIVATE QUEL_DEMO_DIR="${QUEL_DEMO_DIR}")
  endif()
  quel_test_entries(${name} EACH_TEST ${ARG_EACH_TEST} OWN_ENTRIES ${ARG_OWN_ENTRIES}
                    ENVIRONMENT "QUEL_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quel_test_entries(<program> [EACH_TEST <suite>...] [OWN_ENTRIES <suite>...] [ENVIRONMENT <var=value>...])
#   The ctest entries of a GoogleTest program, listed when ctest starts (see
#   cmake/test_suites.cmake): one per test suite, one per test of the EACH_TEST
#   suites, leaving out the suites that run from entries of their own.
function(quel_test_entries program)
  cmake_parse_arguments(ARG "" "" "EACH_TEST;OWN_ENTRIES;ENVIRONMENT" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${program}_entries")
  set(script "${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${program}>]==])
  if(NOT EXISTS [==[${base}.cmake]==] OR
     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${program}>]==] OR
     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[${script}]==] OR
     NOT [==[${base}.cmake]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE})
    set(PROGRAM [==[$<TARGET_FILE:${program}>]==])
    set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(CTEST_FILE [==[${base}.cmake]==])
    set(ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
    set(OWN_ENTRIES [==[${ARG_OWN_ENTRIES}]==])
    set(EACH_TEST [==[${ARG_EACH_TEST}]==])
    set(DISCOVERY_TIMEOUT 60)
    include([==[${script}]==])
  endif()
  include([==[${base}.cmake]==])
else()
  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
