# SPDX-License-Identifier: MIT
# Writes a program's manual page from its --help and --version (help2man),
# compressed as Debian wants it. Arguments: HELP2MAN, GZIP, PROGRAM (the
# built program), NAME (the one-line summary), OUTPUT (the .1.gz to write).
get_filename_component(program_name ${PROGRAM} NAME)
# Ninja makes an output's folder itself; Make does not.
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
set(page ${OUTPUT}.tmp)
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --source=batch-solvers
                        "--name=${NAME}" --output=${page} ${PROGRAM}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ${program_name} failed (${status}): ${err}")
endif()
execute_process(COMMAND ${GZIP} -9n -c ${page} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
file(REMOVE ${page})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the manual page of ${program_name} failed (${status})")
endif()
