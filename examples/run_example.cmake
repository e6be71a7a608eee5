# SPDX-License-Identifier: MIT
# Runs PROGRAM in WORKDIR on a copy of INPUT and prints its answers: the file
# OUTPUT, or standard output when OUTPUT is "-". Fails unless the program
# exits with status 0 and its answers are the file EXPECTED byte for byte.
# EMULATOR, when not empty, runs the program (a cross build).
get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(input_name "${INPUT}" NAME)
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY "${INPUT}" DESTINATION "${WORKDIR}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE stdout_text)
if(NOT OUTPUT STREQUAL "-")
  file(READ "${WORKDIR}/${OUTPUT}" answers)
  set(where "${OUTPUT}")
else()
  set(answers "${stdout_text}")
  set(where "standard output")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "== ${name} on ${input_name} -> ${where} (exit status ${rc})")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${answers}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} exited with status ${rc}")
endif()
file(READ "${EXPECTED}" expected_text)
if(NOT answers STREQUAL expected_text)
  get_filename_component(expected_name "${EXPECTED}" NAME)
  message(FATAL_ERROR "${name} wrote other answers than ${expected_name}")
endif()
