# SPDX-License-Identifier: MIT
# The project without GoogleTest (CMAKE_DISABLE_FIND_PACKAGE_GTest), nor
# Python 3 or fast_float: with MODE "programs", the configure says in one line
# that the tests are skipped and why, and the programs are built, land in
# <build>/<program>/<program> and give the examples' answers; with MODE
# "tests", SOLVERS_TESTS=ON as well, the configure fails, naming the package
# to install. Arguments: SOURCE_DIR, WORK_DIR, GENERATOR, MODE.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_FastFloat=ON)

if(MODE STREQUAL "tests")
  execute_process(COMMAND ${configure} -DSOLVERS_TESTS=ON RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps a long message over indented lines.
  string(REGEX REPLACE "\n +" " " flat "${out}")
  if(status EQUAL 0 OR NOT flat MATCHES
     "CMake Error[^\n]*SOLVERS_TESTS is ON, but [^\n]*install libgtest-dev")
    message(FATAL_ERROR "with SOLVERS_TESTS=ON and no GoogleTest, the configure exited ${status} "
                        "without naming libgtest-dev:\n${out}")
  endif()
  message(STATUS "SOLVERS_TESTS=ON without GoogleTest fails, naming libgtest-dev")
  return()
endif()

step(${configure})
string(REPLACE ";" "," out "${out}")  # a list separator to CMake
string(REGEX MATCHALL "[^\n]*[Tt]ests skipped[^\n]*" said "${out}")
list(LENGTH said lines)
if(NOT lines EQUAL 1 OR NOT said MATCHES "GoogleTest")
  message(FATAL_ERROR "the configure without GoogleTest should say once that the tests are "
                      "skipped and why:\n${out}")
endif()
message(STATUS "the configure says: ${said}")
step(${CMAKE_COMMAND} --build ${build})
if(EXISTS ${build}/tests OR EXISTS ${build}/CTestTestfile.cmake)
  message(FATAL_ERROR "a build without GoogleTest holds tests (${build}/tests)")
endif()
run_examples(PROGRAMS ${build}/<program>/<program> EXAMPLES ${SOURCE_DIR}/examples WORK ${WORK_DIR})
