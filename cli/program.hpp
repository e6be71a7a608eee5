// SPDX-License-Identifier: MIT
// A program's main around its run: the process readied, the command line, the files,
// the exit status. Checked by tests/cli/cli_test.cpp and
// tests/{vision,motif,conic}/program_test.cpp.
//
// A file size limit is met as a failed write, memory that runs out is said,
// never an abort; the input is reopened on standard input, the output file is
// never the input, and the output is closed; each failure is said in one line
// on standard error. main sets the floating-point state before all of it
// (platform::setFloatingPoint).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/arguments.hpp"
#include "cli/output.hpp"
#include "cli/platform.hpp"
#include "toolkit/stdio_fast.hpp"

namespace cli {

namespace detail {

// The C++ runtime allocates the std::bad_alloc it throws, and aborts when it
// cannot; the messages after it may allocate too. So some memory is kept back
// from the start, and the first allocation that fails gives it back and
// throws: the exception and the message find it. The run ends there. Without
// exceptions (WASI) the same memory serves the report that ends the run
// (platform::allocationFailed), and a failure within it ends it plainly.
inline void* keptBack = nullptr;
inline void giveBack() {
  std::free(keptBack);
  keptBack = nullptr;
  std::set_new_handler(SOLVERS_EXCEPTIONS ? nullptr : platform::allocationFailed);
  platform::allocationFailed();
}

// stdio's own buffers come from the heap when first used, and without one a
// stream reads or writes a byte at a time: these need no allocation.
inline char inputBuffer[1 << 16];
inline char outputBuffer[1 << 13];

}  // namespace detail

// kRun once `input` is standard input; else the status to exit with.
inline int start(int argc, char** argv, const char* program, const Help& help, const char* input) {
  platform::ignoreFileSizeSignal();
  platform::limitMemory();
  detail::keptBack = std::malloc(1 << 16);
  if (detail::keptBack == nullptr) {
    std::fprintf(stderr, "%s: out of memory at start\n", program);
    return 1;
  }
  std::set_new_handler(detail::giveBack);
  std::setvbuf(stdout, detail::outputBuffer, _IOFBF, sizeof detail::outputBuffer);
  // Windows: the bytes of Linux, no CR added and no end of input at 0x1A.
  IO::binaryMode(stdout);
  IO::binaryMode(stderr);
  if (const int status = arguments(argc, argv, program, help); status != kRun) return status;
  if (std::freopen(input, "rb", stdin) == nullptr) {
    std::fprintf(stderr, "%s: cannot open \"%s\": %s\n", program, input, std::strerror(errno));
    return 1;
  }
  std::setvbuf(stdin, detail::inputBuffer, _IOFBF, sizeof detail::inputBuffer);
  return kRun;
}

// run(), with running out of memory where no nearer message names it said
// all the same.
template <class Run>
int guarded(const char* program, Run run) {
  int status = 0;
  if (const int lacking = platform::guardMemory([&] { status = run(); },
                                                [&] {
                                                  std::fprintf(stderr, "%s: out of memory\n",
                                                               program);
                                                  return 1;
                                                }))
    return lacking;
  return status;
}

// kRun once standard output is `output`, and it is not the input; else 1.
inline int startOutput(const char* program, const char* output, const char* input) {
  switch (openOutput(output, stdin, stdout)) {
    case Opened::kOk:
      IO::binaryMode(stdout);  // now the output file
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
