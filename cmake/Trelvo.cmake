# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for Trelvo's own targets.

# Warnings that every target of ours is held to; errors only when TRELVO_WERROR is on, so that
# a distribution's compiler and flags cannot fail the build over a new or false warning.
function(trelvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TRELVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# trelvo_library(NAME [DEPS ...]): the library of the current source folder, built from
# every .cpp in it. Headers are included as "folder/header.h" relative to src/.
function(trelvo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    trelvo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# trelvo_test(NAME [PATTERN glob] [DEPS ...] [LABELS ...]): one GoogleTest program built from
# every file of the current test folder that matches PATTERN (default *_test.cpp), registered
# with CTest (label "unit" by default). A folder with tests of two labels gives each program
# a pattern of its own.
function(trelvo_test name)
  cmake_parse_arguments(ARG "" "PATTERN" "DEPS;LABELS" ${ARGN})
  if(NOT ARG_PATTERN)
    set(ARG_PATTERN *_test.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_PATTERN})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TRELVO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TRELVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  trelvo_warnings(${name})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
