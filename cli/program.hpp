// SPDX-License-Identifier: MIT
// A program's main around its run: the process readied, the command line, the files,
// the exit status. Checked by tests/cli/{cli,platform}_test.cpp,
// tests/{vision,motif,conic}/program_test.cpp and tests/platform (programs
// linked with start-up code that changes the floating-point state).
//
// A file size limit is met as a failed write, memory that runs out is said,
// never an abort; the input is reopened on standard input, the output file is
// never the input, and the output is closed; each failure is said in one line
// on standard error. main sets the floating-point state before all of it
// (setFloatingPoint, the one piece of the processor's own here; what differs
// between operating systems is toolkit/platform.hpp's).
#pragma once

#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/arguments.hpp"
#include "cli/memory.hpp"
#include "cli/output.hpp"
#include "toolkit/platform.hpp"

namespace cli {

// The state of x87's default control word, whatever start-up code the
// program was linked with (-mpc32 and -mpc64 lower the x87 precision;
// fast-math's start-up object sets flush-to-zero): round to nearest, every
// exception masked, no flush-to-zero, and on x86 the x87 unit at its 64-bit
// significand. <cfenv> sets what it can; the bits it has no name for are the
// processor's own.
inline void setFloatingPoint() {
  std::fenv_t held;
  std::feholdexcept(&held);  // every exception masked (non-stop), flags clear
  std::fesetround(FE_TONEAREST);
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
  std::uint16_t cw;  // x87 precision control, bits 8-9: 3 is the 64-bit significand
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<std::uint16_t>(cw | 0x0300u);
  __asm__ volatile("fldcw %0" : : "m"(cw));
#if defined(__x86_64__) || defined(__SSE__) || defined(SOLVERS_SSE2_BY_PRAGMA)
  std::uint32_t csr;  // SSE: flush-to-zero (bit 15) and denormals-are-zero (bit 6) off
  __asm__ volatile("stmxcsr %0" : "=m"(csr));
  csr &= ~std::uint32_t{0x8040};
  __asm__ volatile("ldmxcsr %0" : : "m"(csr));
#endif
#elif defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#error "set the x87 precision control and the SSE control for this compiler"
#elif defined(__aarch64__)
  std::uint64_t fpcr;  // FIZ (0), AH (1), FZ16 (19), FZ (24) and default NaN (25) off
  __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
  fpcr &= ~std::uint64_t{0x03080003};
  __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#elif defined(__arm__) && defined(__ARM_FP)
  std::uint32_t fpscr;  // flush-to-zero (24) and default NaN (25) off
  __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
  fpscr &= ~std::uint32_t{0x03000000};
  __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr));
#elif defined(__powerpc__) || defined(__powerpc64__)
  __asm__ volatile("mtfsb0 29");  // FPSCR's non-IEEE mode (flush to zero) off
#endif
  // s390x, riscv64 and wasm have no flush-to-zero mode.
}

namespace detail {

// The C++ runtime allocates the std::bad_alloc it throws, and aborts when it
// cannot; the messages after it may allocate too. So some memory is kept back
// from the start, and the first allocation that fails gives it back and
// throws: the exception and the message find it. The run ends there. Without
// exceptions (WASI) the same memory serves the report that ends the run
// (allocationFailed), and a failure within it ends it plainly.
inline void* keptBack = nullptr;
inline void giveBack() {
  std::free(keptBack);
  keptBack = nullptr;
  std::set_new_handler(SOLVERS_EXCEPTIONS ? nullptr : allocationFailed);
  allocationFailed();
}

// stdio's own buffers come from the heap when first used, and without one a
// stream reads or writes a byte at a time: these need no allocation.
inline char inputBuffer[1 << 16];
inline char outputBuffer[1 << 13];

}  // namespace detail

// kRun once `input` is standard input; else the status to exit with.
inline int start(int argc, char** argv, const char* program, const Help& help, const char* input) {
  OS::ignoreFileSizeSignal();
  OS::limitMemory();
  detail::keptBack = std::malloc(1 << 16);
  if (detail::keptBack == nullptr) {
    std::fprintf(stderr, "%s: out of memory at start\n", program);
    return 1;
  }
  std::set_new_handler(detail::giveBack);
  std::setvbuf(stdout, detail::outputBuffer, _IOFBF, sizeof detail::outputBuffer);
  // Windows: the bytes of Linux, no CR added and no end of input at 0x1A.
  OS::binaryMode(stdout);
  OS::binaryMode(stderr);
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
  if (const int lacking = guardMemory([&] { status = run(); },
                                      [&] {
                                        std::fprintf(stderr, "%s: out of memory\n", program);
                                        return 1;
                                      }))
    return lacking;
  return status;
}

// kRun once standard output is `output`, and it is not the input; else 1.
inline int startOutput(const char* program, const char* output, const char* input) {
  switch (openOutput(output, stdin, stdout)) {
    case Opened::kOk:
      OS::binaryMode(stdout);  // now the output file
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
