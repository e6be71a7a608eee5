// SPDX-License-Identifier: MIT
// A program's main around its run: the command line, the input reopened on
// standard input, the output file that is never the input, and the output
// closed; each failure said in one line on standard error.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/arguments.hpp"
#include "cli/output.hpp"
#include "cli/platform.hpp"
#include "toolkit/stdio_fast.hpp"

namespace cli {

// kRun once `input` is standard input; else the status to exit with.
inline int start(int argc, char** argv, const char* program, const Help& help, const char* input) {
  platform::onMemoryRanOut(program);
  // Windows: the bytes of Linux, no CR added and no end of input at 0x1A.
  toolkit_io::binaryMode(stdout);
  toolkit_io::binaryMode(stderr);
  if (const int status = arguments(argc, argv, program, help); status != kRun) return status;
  if (std::freopen(input, "rb", stdin) == nullptr) {
    std::fprintf(stderr, "%s: cannot open \"%s\": %s\n", program, input, std::strerror(errno));
    return 1;
  }
  return kRun;
}

// kRun once standard output is `output`, and it is not the input; else 1.
inline int startOutput(const char* program, const char* output, const char* input) {
  switch (openOutput(output, stdin, stdout)) {
    case Opened::kOk:
      toolkit_io::binaryMode(stdout);  // now the output file
      return kRun;
    case Opened::kIsInput:
      std::fprintf(stderr,
                   "%s: \"%s\" is the input file \"%s\" (a link to it); the input is left as it "
                   "is\n",
                   program, output, input);
      return 1;
    case Opened::kFailed:
      break;
  }
  std::fprintf(stderr, "%s: cannot create \"%s\": %s\n", program, output, std::strerror(errno));
  return 1;
}

// The run's status; 1 when closing `output` fails after a run that succeeded.
inline int finish(int status, const char* program, const char* output) {
  if (std::fclose(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "%s: cannot write \"%s\": %s\n", program, output, std::strerror(errno));
    return 1;
  }
  return status;
}

}  // namespace cli
