# SPDX-License-Identifier: MIT
# run_examples(PROGRAMS <path with <program>> EXAMPLES <examples folder>
#              WORK <scratch folder> [EMULATOR command...] [ERRORS <variable>])
# Runs each program (the path with <program> replaced by its name) on its
# bundled example in a fresh folder of its own and stops the script unless it
# exits with status 0 and writes the answers kept beside the input
# (<output>.expected, or stdout.expected); with ERRORS, it leaves what went
# wrong in that variable instead, for a script that has to clean up first. Output goes to files, not pipes: a
# helper process an emulator leaves running (Wine's services) would hold a
# pipe open. Wine under load now and then ends a program it never started,
# silently (the programs never fail without a message): such a run is tried
# once more.
function(run_examples)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROGRAMS;EXAMPLES;WORK;ERRORS" "EMULATOR")
  set(errors)
  foreach(entry "vision:vision05.in:vision05.out" "motif:in.txt:-" "conic:conic03.in:conic03.out")
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 program)
    list(GET parts 1 input)
    list(GET parts 2 output)
    string(REPLACE "<program>" "${program}" exe "${arg_PROGRAMS}")
    if(NOT EXISTS "${exe}")
      list(APPEND errors "no ${exe}")
      continue()
    endif()
    set(dir ${arg_WORK}/run-${program})
    foreach(attempt 1 2)
      file(REMOVE_RECURSE ${dir})
      file(MAKE_DIRECTORY ${dir})
      file(COPY ${arg_EXAMPLES}/${program}/${input} DESTINATION ${dir})
      execute_process(COMMAND ${arg_EMULATOR} ${exe} WORKING_DIRECTORY ${dir} TIMEOUT 120
                      RESULT_VARIABLE status INPUT_FILE /dev/null
                      OUTPUT_FILE ${arg_WORK}/${program}.stdout ERROR_FILE ${arg_WORK}/${program}.stderr)
      file(READ ${arg_WORK}/${program}.stdout stdout)
      file(READ ${arg_WORK}/${program}.stderr stderr)
      if(status EQUAL 0 OR NOT arg_EMULATOR OR NOT stdout STREQUAL "" OR NOT stderr STREQUAL ""
         OR EXISTS ${dir}/${output})
        break()
      endif()
      message(STATUS "${program} ended silently with status ${status}: once more")
    endforeach()
    if(output STREQUAL "-")
      set(answers "${stdout}")
      file(READ ${arg_EXAMPLES}/${program}/stdout.expected expected)
    else()
      set(answers "(no ${output})")
      if(EXISTS ${dir}/${output})
        file(READ ${dir}/${output} answers)
      endif()
      file(READ ${arg_EXAMPLES}/${program}/${output}.expected expected)
    endif()
    if(NOT status EQUAL 0 OR NOT answers STREQUAL expected)
      list(APPEND errors "${exe} on ${input}: exit status ${status}, answers\n${answers}\n"
                         "standard error: ${stderr}\nexpected answers\n${expected}")
    else()
      message(STATUS "${exe} on ${input}: the expected answers")
    endif()
  endforeach()
  if(arg_ERRORS)
    set(${arg_ERRORS} "${errors}" PARENT_SCOPE)
  elseif(errors)
    list(JOIN errors "\n" errors)
    message(FATAL_ERROR "${errors}")
  endif()
endfunction()
