# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix, then configures, builds and runs
# tests/consumer against it with each compiler given, comparing its output
# with expected.txt, and compiles it again with each compiler and only the
# flags `pkg-config --cflags solvers-toolkit` gives. Arguments: BUILD_DIR,
# CONSUMER_DIR, WORK_DIR, GENERATOR, COMPILERS (a list), VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(required bin/vision bin/motif bin/conic include/solvers-toolkit/toolkit/sl.hpp
                 include/solvers-toolkit/toolkit/cg.hpp
                 share/cmake/SolversToolkit/SolversToolkitConfig.cmake
                 share/pkgconfig/solvers-toolkit.pc)
  if(NOT EXISTS ${prefix}/${required})
    message(FATAL_ERROR "the install lacks ${required}")
  endif()
endforeach()

file(READ ${CONSUMER_DIR}/expected.txt expected)
foreach(cxx IN LISTS COMPILERS)
  get_filename_component(name ${cxx} NAME)
  set(build ${WORK_DIR}/build-${name})
  step(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
       -DCMAKE_CXX_COMPILER=${cxx} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
  step(${CMAKE_COMMAND} --build ${build})
  # The flags and the include folder come from the package, not from this tree.
  file(READ ${build}/compile_commands.json commands)
  foreach(wanted "-ffp-contract=off" "${prefix}/include/solvers-toolkit")
    string(FIND "${commands}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the consumer's compile line lacks ${wanted}:\n${commands}")
    endif()
  endforeach()
  execute_process(COMMAND ${build}/consumer RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${name}: the consumer exited ${status} and printed\n${out}\nexpected\n${expected}")
  endif()
  message(STATUS "${name}: consumer built against the installed package, output as expected")
endforeach()

# A consumer asking for fast-math and C++17 is told, at configure time, that
# the package overrides both.
list(GET COMPILERS 0 cxx)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build-overridden
                        -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${cxx} -DCMAKE_PREFIX_PATH=${prefix}
                        -DCMAKE_CXX_STANDARD=17 -DCMAKE_CXX_FLAGS=-ffast-math
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(wanted "consumer asks for fast-math \\(-ffast-math\\)" "consumer asks for C\\+\\+17")
  if(NOT status EQUAL 0 OR NOT "${out}${err}" MATCHES "${wanted}")
    message(FATAL_ERROR "configure of a fast-math C++17 consumer (status ${status}) did not say "
                        "\"${wanted}\":\n${out}${err}")
  endif()
endforeach()
message(STATUS "a fast-math C++17 consumer is told of both overrides")

# With g++ on x86: a consumer built with -fsingle-precision-constant is refused
# by the headers themselves; one linked with start-up code that lowers the x87
# precision and sets flush-to-zero (-mpc64 -ffast-math) answers otherwise,
# unless it sets the state the headers need first, as their contract says.
get_filename_component(cxx_name ${cxx} NAME)
cmake_host_system_information(RESULT host_processor QUERY OS_PLATFORM)
if(cxx_name MATCHES "^g\\+\\+" AND host_processor MATCHES "x86_64|i.86|AMD64")
  set(build ${WORK_DIR}/build-single-precision-constant)
  step(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${cxx}
       -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_FLAGS=-fsingle-precision-constant)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT "${out}${err}" MATCHES "-fsingle-precision-constant changes the answers")
    message(FATAL_ERROR "a consumer built with -fsingle-precision-constant was not refused by the "
                        "headers (status ${status}):\n${out}${err}")
  endif()
  message(STATUS "a consumer built with -fsingle-precision-constant is refused")
  foreach(sets ON OFF)
    set(build ${WORK_DIR}/build-start-up-${sets})
    step(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
         -DCMAKE_CXX_COMPILER=${cxx} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
         "-DCMAKE_EXE_LINKER_FLAGS=-mpc64 -ffast-math" -DCONSUMER_SETS_STATE=${sets})
    step(${CMAKE_COMMAND} --build ${build})
    execute_process(COMMAND ${build}/consumer RESULT_VARIABLE status OUTPUT_VARIABLE out)
    if(sets AND (NOT status EQUAL 0 OR NOT out STREQUAL expected))
      message(FATAL_ERROR "a consumer linked with -mpc64 -ffast-math that sets the state first "
                          "printed\n${out}\nexpected\n${expected}")
    elseif(NOT sets AND out STREQUAL expected)
      message(FATAL_ERROR "linked with -mpc64 -ffast-math, a consumer that leaves the state as "
                          "the start-up code set it gave the right answers: this check sees "
                          "nothing")
    endif()
  endforeach()
  message(STATUS "a consumer linked with -mpc64 -ffast-math answers right once it sets the state")
endif()

# pkg-config, as a Make or Meson project or a plain compiler line finds the
# toolkit; only this prefix's file is searched.
find_program(pkg_config NAMES pkg-config pkgconf)
if(NOT pkg_config)
  message(FATAL_ERROR "no pkg-config to read the installed .pc with (scripts/deps installs pkgconf)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})
step(${pkg_config} --modversion solvers-toolkit)
string(STRIP "${out}" version)
if(NOT version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config gives version ${version}, the project is ${VERSION}")
endif()
step(${pkg_config} --cflags solvers-toolkit)
string(STRIP "${out}" cflags)
separate_arguments(flags UNIX_COMMAND "${cflags}")
foreach(wanted -std=c++20 -ffp-contract=off)
  if(NOT wanted IN_LIST flags)
    message(FATAL_ERROR "pkg-config --cflags solvers-toolkit lacks ${wanted}: ${cflags}")
  endif()
endforeach()
# The include folder is the prefix's, wherever the prefix is.
string(REGEX MATCH "-I([^ ]+)" include "${cflags}")
file(REAL_PATH "${CMAKE_MATCH_1}" include)
file(REAL_PATH ${prefix}/include/solvers-toolkit wanted)
if(NOT include STREQUAL wanted)
  message(FATAL_ERROR "pkg-config's include folder is ${include}, not ${wanted}: ${cflags}")
endif()
foreach(cxx IN LISTS COMPILERS)
  get_filename_component(name ${cxx} NAME)
  set(exe ${WORK_DIR}/pkg-config-${name})
  step(${cxx} ${flags} -O2 ${CONSUMER_DIR}/main.cpp -o ${exe})
  step(${exe})
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${name} $(pkg-config --cflags solvers-toolkit): the consumer printed\n"
                        "${out}\nexpected\n${expected}")
  endif()
  message(STATUS "${name} ${cflags}: consumer output as expected")
endforeach()
