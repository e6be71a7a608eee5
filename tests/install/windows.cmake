# SPDX-License-Identifier: MIT
# The Windows package as a Windows user gets it: a fresh MinGW-w64 build,
# `cpack -G ZIP`, the archive unpacked into a fresh folder, and the three
# programs run from there under Wine on the example inputs the archive holds,
# their answers compared with the expected ones. The archive is one folder
# with the programs, README, LICENSE and the examples at its top, and nothing
# of the Linux install (no usr/, no manual pages, no Debian changelog or
# copyright file). Arguments: SOURCE_DIR, WORK_DIR, GENERATOR, TOOLCHAIN (the
# mingw64 toolchain file), WINE, VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
     -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DSOLVERS_TESTS=OFF)
step(${CMAKE_COMMAND} --build ${build})
step(cpack -G ZIP --config ${build}/CPackConfig.cmake -B ${WORK_DIR}/pkg)
set(name batch-solvers-${VERSION}-win64)
file(GLOB zips ${WORK_DIR}/pkg/*.zip)
if(NOT zips STREQUAL "${WORK_DIR}/pkg/${name}.zip")
  message(FATAL_ERROR "expected ${name}.zip in ${WORK_DIR}/pkg, found: ${zips}")
endif()

set(unpacked ${WORK_DIR}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
step(${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${unpacked})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
string(REPLACE ";" "\n  " listing "${files}")
message(STATUS "${name}.zip holds\n  ${listing}")
set(top ${unpacked}/${name})
foreach(path IN LISTS files)
  if(NOT path MATCHES "^${name}/" OR path MATCHES "^${name}/(usr|bin|share/man|share/doc)/"
     OR path MATCHES "\\.(gz|[1-9])$|changelog|copyright")
    message(FATAL_ERROR "${name}.zip holds ${path}, which is not for Windows:\n  ${listing}")
  endif()
endforeach()
foreach(required vision.exe motif.exe conic.exe README.md LICENSE examples/vision/vision05.in
                 examples/motif/in.txt examples/conic/conic03.in)
  if(NOT EXISTS ${top}/${required})
    message(FATAL_ERROR "${name}.zip lacks ${required} at its top:\n  ${listing}")
  endif()
endforeach()
foreach(path LICENSE README.md examples/vision/vision05.in examples/vision/vision05.out.expected
             examples/motif/in.txt examples/motif/stdout.expected examples/conic/conic03.in
             examples/conic/conic03.out.expected)
  file(SHA256 ${top}/${path} packed)
  file(SHA256 ${SOURCE_DIR}/${path} source)
  if(NOT packed STREQUAL source)
    message(FATAL_ERROR "${name}.zip's ${path} is not the source tree's")
  endif()
endforeach()

# A Wine prefix of the test's own. One server for every run: one that exits
# between two runs can drop the next program's connection. It is ended
# before the verdict, and on its own 30 seconds after the last program,
# should the test be stopped first. Every output goes to a file: Wine's services would hold
# a pipe open.
set(ENV{WINEPREFIX} ${WORK_DIR}/wineprefix)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
get_filename_component(wine_dir ${WINE} DIRECTORY)
set(quiet INPUT_FILE /dev/null OUTPUT_FILE ${WORK_DIR}/wine.log ERROR_FILE ${WORK_DIR}/wine.log)
execute_process(COMMAND ${WINE} wineboot --init ${quiet} TIMEOUT 600 RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ ${WORK_DIR}/wine.log log)
  execute_process(COMMAND ${wine_dir}/wineserver -k ${quiet} TIMEOUT 60)
  message(FATAL_ERROR "wineboot --init failed (${status}):\n${log}")
endif()
execute_process(COMMAND ${wine_dir}/wineserver -w ${quiet} TIMEOUT 600)
execute_process(COMMAND ${wine_dir}/wineserver -p30 ${quiet} TIMEOUT 60)
run_examples(PROGRAMS ${top}/<program>.exe EXAMPLES ${top}/examples WORK ${WORK_DIR}/runs
             EMULATOR ${WINE} ERRORS errors)
execute_process(COMMAND ${wine_dir}/wineserver -k ${quiet} TIMEOUT 60)
if(errors)
  list(JOIN errors "\n" errors)
  message(FATAL_ERROR "${errors}")
endif()
