# SPDX-License-Identifier: MIT
# Makes the Debian package from the build, unpacks it into a fresh root
# (dpkg -x) and runs the three programs from there on the examples; their
# answers and exit statuses must be those of the built programs. Arguments:
# BUILD_DIR, WORK_DIR, EXAMPLES_DIR, CONSUMER_DIR, GENERATOR, CXX_RUNTIME (the
# C++ runtime package the programs need).
include(${CMAKE_CURRENT_LIST_DIR}/step.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
step(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/pkg)
file(GLOB debs ${WORK_DIR}/pkg/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}/pkg, found: ${debs}")
endif()
step(dpkg-deb --field ${debs} Package Architecture Depends)
message(STATUS "${out}")
foreach(field "Package: batch-solvers" "Architecture: amd64" "${CXX_RUNTIME}" "libc6")
  string(FIND "${out}" "${field}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's control fields lack ${field}:\n${out}")
  endif()
endforeach()

# Installable as it stands: apt resolves its dependencies (a simulation,
# nothing is installed).
find_program(apt_get apt-get)
if(apt_get)
  step(${apt_get} install --simulate ${debs})
  string(FIND "${out}" "Inst batch-solvers" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "apt-get install --simulate would not install the package:\n${out}")
  endif()
endif()

# lintian, as Debian checks a package: no error, no warning, and none of
# the hints about hardening or unstripped notes.
find_program(lintian lintian)
if(NOT lintian)
  message(FATAL_ERROR "no lintian to check the package with (scripts/deps installs it)")
endif()
execute_process(COMMAND ${lintian} --info --fail-on error,warning ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EW]: "
   OR out MATCHES "hardening-|binary-has-unneeded-section|unstripped")
  message(FATAL_ERROR "lintian exited ${status} on the package:\n${out}${err}")
endif()
message(STATUS "lintian: no error, no warning${out}")

set(root ${WORK_DIR}/root)
step(dpkg -x ${debs} ${root})
foreach(program vision motif conic)
  # `man vision` once installed: the page is where man looks, and reads.
  set(page ${root}/usr/share/man/man1/${program}.1.gz)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "the package lacks the manual page /usr/share/man/man1/${program}.1.gz")
  endif()
  execute_process(COMMAND man -P cat -l ${page} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  foreach(part "${program} [--help | --version]" "Exit status" "--version")
    string(FIND "${out}" "${part}" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "man -l ${page} exited ${status} without \"${part}\":\n${out}${err}")
    endif()
  endforeach()
  # Stripped, the compilers' notes included.
  execute_process(COMMAND readelf -S -W ${root}/usr/bin/${program} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.(symtab|comment) ")
    message(FATAL_ERROR "/usr/bin/${program} is not stripped:\n${sections}")
  endif()
endforeach()
foreach(required usr/include/solvers-toolkit/toolkit/sl.hpp
                 usr/share/cmake/SolversToolkit/SolversToolkitConfig.cmake
                 usr/share/pkgconfig/solvers-toolkit.pc)
  if(NOT EXISTS ${root}/${required})
    message(FATAL_ERROR "the package lacks /${required}")
  endif()
endforeach()

# The unpacked package serves a consumer project as the install does.
file(READ ${CONSUMER_DIR}/expected.txt expected)
step(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
     -DCMAKE_PREFIX_PATH=${root}/usr)
step(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
step(${WORK_DIR}/consumer/consumer)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the consumer built against the unpacked package printed\n${out}")
endif()

# Each program in a scratch folder of its own, once as packaged and once as built.
foreach(entry "vision:vision05.in:vision05.out" "motif:in.txt:-" "conic:conic03.in:conic03.out")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 program)
  list(GET parts 1 input)
  list(GET parts 2 output)
  foreach(kind packaged built)
    if(kind STREQUAL "packaged")
      set(exe ${root}/usr/bin/${program})
    else()
      set(exe ${BUILD_DIR}/${program}/${program})
    endif()
    set(dir ${WORK_DIR}/run-${kind}-${program})
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${EXAMPLES_DIR}/${program}/${input} DESTINATION ${dir})
    execute_process(COMMAND ${exe} WORKING_DIRECTORY ${dir} RESULT_VARIABLE status_${kind}
                    OUTPUT_VARIABLE stdout_${kind} ERROR_VARIABLE stderr_${kind})
    set(answers_${kind} "${stdout_${kind}}")
    if(NOT output STREQUAL "-")
      file(READ ${dir}/${output} answers_${kind})
    endif()
  endforeach()
  if(NOT status_packaged EQUAL 0 OR NOT status_packaged STREQUAL status_built
     OR NOT answers_packaged STREQUAL answers_built OR answers_packaged STREQUAL "")
    message(FATAL_ERROR "${program} from the package: exit ${status_packaged}, answers\n"
                        "${answers_packaged}\n${stderr_packaged}\nbuilt: exit ${status_built}, answers\n"
                        "${answers_built}")
  endif()
  message(STATUS "${program} from the package: same answers as the build")
endforeach()
