// SPDX-License-Identifier: MIT
// The floating-point state the programs set first: whatever start-up code
// left (a lowered x87 precision, flush-to-zero, another rounding, unmasked
// exceptions), it ends as x87's default control word has it. Runs on every
// platform whose unit tests run, under emulation too.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cstdint>

#include "cli/program.hpp"

namespace {

#if defined(__i386__) || defined(__x86_64__)
std::uint16_t x87ControlWord() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
std::uint32_t sseControl() {
  std::uint32_t csr;
  __asm__ volatile("stmxcsr %0" : "=m"(csr));
  return csr;
}
#elif defined(__aarch64__)
std::uint64_t fpcr() {
  std::uint64_t r;
  __asm__ volatile("mrs %0, fpcr" : "=r"(r));
  return r;
}
#elif defined(__arm__) && defined(__ARM_FP)
std::uint32_t fpscr() {
  std::uint32_t r;
  __asm__ volatile("vmrs %0, fpscr" : "=r"(r));
  return r;
}
#endif

// What -mpc32, fast-math's start-up code and a careless caller leave: the
// lowest x87 precision, flush-to-zero and denormals-are-zero, rounding up and
// the invalid-operation trap unmasked.
void spoil() {
  std::fesetround(FE_UPWARD);
#if defined(__i386__) || defined(__x86_64__)
  const std::uint16_t cw = static_cast<std::uint16_t>((x87ControlWord() & ~0x0301u) | 0x0800u);
  __asm__ volatile("fldcw %0" : : "m"(cw));
  const std::uint32_t csr = (sseControl() & ~0x0080u) | 0x8040u | 0x4000u;
  __asm__ volatile("ldmxcsr %0" : : "m"(csr));
#elif defined(__aarch64__)
  const std::uint64_t r = fpcr() | 0x03080000u;  // FZ, DN, FZ16
  __asm__ volatile("msr fpcr, %0" : : "r"(r));
#elif defined(__arm__) && defined(__ARM_FP)
  const std::uint32_t r = fpscr() | 0x03000000u;  // FZ, DN
  __asm__ volatile("vmsr fpscr, %0" : : "r"(r));
#endif
}

TEST(CliFloatingPointState, StartUpStateIsSetBackToTheDefaultControlWord) {
  spoil();
#if defined(__i386__) || defined(__x86_64__)
  ASSERT_NE(x87ControlWord() & 0x0300u, 0x0300u);  // the spoiling took
#endif
  cli::setFloatingPoint();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  // Precision 64 bits, round to nearest, every exception masked.
  EXPECT_EQ(x87ControlWord() & 0x0F3Fu, 0x033Fu);
  // Round to nearest, every exception masked, no flush-to-zero, no denormals-are-zero.
  EXPECT_EQ(sseControl() & 0xFFC0u, 0x1F80u);
  volatile long double one = 1, ulp = 0x1p-63L;
  EXPECT_NE(one + ulp, one) << "the x87 significand is not 64 bits";
#elif defined(__aarch64__)
  EXPECT_EQ(fpcr() & 0x03C89F03u, 0u);  // FZ, DN, rounding, FZ16, traps, AH, FIZ
#elif defined(__arm__) && defined(__ARM_FP)
  EXPECT_EQ(fpscr() & 0x03C09F00u, 0u);  // FZ, DN, rounding, traps
#endif
  // A denormal is neither flushed as a result nor read as zero.
  volatile double tiny = 0x1p-1070, half = 0.5, zero = 0;
  EXPECT_EQ(tiny * half, 0x1p-1071);
  EXPECT_NE(tiny + zero, 0.0);
  // And 1 + 2^-53 is a tie, rounded to even: down.
  volatile double a = 1, b = 0x1p-53;
  EXPECT_EQ(a + b, 1.0);
}

}  // namespace
