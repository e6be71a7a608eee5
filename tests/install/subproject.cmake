# SPDX-License-Identifier: MIT
# tests/subproject configured, built and run twice, taking this tree in with
# add_subdirectory and with FetchContent: the consumer links
# SolversToolkit::toolkit and gets its include folder and flags, prints the
# expected lines, and its build holds none of this project's tests, one-file
# programs, manual pages or package rules; its install holds only its own
# program. Arguments: SOURCE_DIR, PROJECT_DIR (tests/subproject), EXPECTED
# (the consumer's expected output), WORK_DIR, GENERATOR.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(READ ${EXPECTED} expected)
foreach(via add_subdirectory FetchContent)
  set(build ${WORK_DIR}/${via})
  step(${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
       -DSOLVERS_SOURCE_DIR=${SOURCE_DIR} -DSOLVERS_VIA=${via})
  step(${CMAKE_COMMAND} --build ${build})

  # The consumer's compile line carries the toolkit's usage requirements.
  file(READ ${build}/compile_commands.json commands)
  string(REGEX MATCH "\"command\": \"[^\"]*/tests/consumer/main.cpp\"" line "${commands}")
  foreach(wanted "-I${SOURCE_DIR} " "-ffp-contract=off" "-fno-fast-math" "++20")
    string(FIND "${line}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${via}: the consumer's compile line lacks ${wanted}:\n${line}")
    endif()
  endforeach()

  step(${build}/consumer)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${via}: the consumer printed\n${out}\nexpected\n${expected}")
  endif()

  # Only the consumer's own test, and nothing else the project builds at the top level.
  step(ctest --test-dir ${build} -N)
  if(NOT out MATCHES "Test +#1: consumer\\.runs\n" OR NOT out MATCHES "Total Tests: 1\n")
    message(FATAL_ERROR "${via}: the consumer's build should hold its one test only:\n${out}")
  endif()
  file(GLOB_RECURSE extra LIST_DIRECTORIES false RELATIVE ${build}
       ${build}/*_test ${build}/*/bundle/*.cpp ${build}/*.1.gz ${build}/*/debian/changelog
       ${build}/CPackConfig.cmake ${build}/*/googletest/*)
  if(extra)
    message(FATAL_ERROR "${via}: the consumer's build holds what the project builds for itself: "
                        "${extra}")
  endif()
  set(prefix ${WORK_DIR}/${via}-prefix)
  step(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
  if(NOT installed STREQUAL "bin/consumer")
    message(FATAL_ERROR "${via}: the consumer's install holds more than its program: ${installed}")
  endif()
  message(STATUS "${via}: the consumer builds, runs and holds nothing of the project's own")
endforeach()
