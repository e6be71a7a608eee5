// SPDX-License-Identifier: MIT
// Memory: a long number needs about its own length beside the window, the
// window is given back after it, and running out of memory ends the run
// with a message naming the number, the verdicts before it kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan/number.hpp"
#include "testing/program_runner.hpp"

namespace {

using TESTING::runProgram;
using TESTING::TempDir;

#if defined(__SANITIZE_ADDRESS__)
#define CONIC_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONIC_UNDER_ASAN 1
#endif
#endif

struct Text {
  const std::string& bytes;
  std::size_t at = 0;
  static long fill(void* self, char* dst, std::size_t cap) {
    auto* t = static_cast<Text*>(self);
    const std::size_t n = std::min({cap, t->bytes.size() - t->at, std::size_t{1000}});
    t->bytes.copy(dst, n, t->at);
    t->at += n;
    return static_cast<long>(n);
  }
};

TEST(ConicReaderMemory, ALongTokenWidensTheWindowNearItsLengthAndGivesItBack) {
  const std::size_t length = 3'000'000;
  const std::string bytes = "1.5 " + std::string(length, '7') + " 2.5 " + std::string(5000, ' ') +
                            "3 " + std::string(length, '1') + "e-2999990";
  Text text{bytes};
  scan::NumberReader s(&Text::fill, &text, 4096);
  double x = 0;
  ASSERT_EQ(scan::scanDouble(s, x), 1);
  EXPECT_EQ(x, 1.5);
  ASSERT_EQ(scan::scanDouble(s, x), 1);
  EXPECT_EQ(x, HUGE_VAL);
  EXPECT_GE(s.windowSize(), length);
  EXPECT_LE(s.windowSize(), length + length / 16 + 2 * 4096);
  ASSERT_EQ(scan::scanDouble(s, x), 1);
  EXPECT_EQ(x, 2.5);
  ASSERT_EQ(scan::scanDouble(s, x), 1);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(s.windowSize(), 4096u);  // given back at the refill after the long token
  ASSERT_EQ(scan::scanDouble(s, x), 1);
  EXPECT_EQ(x, std::strtod("1111111111.11111111111111111111", nullptr));
  EXPECT_LE(s.windowSize(), length + length / 16 + 2 * 4096);
}

// The least address space (to 64 KiB) in which the program answers a
// one-test input; 0 when 256 MiB is not enough.
[[maybe_unused]] rlim_t leastAddressSpace() {
  TempDir dir;
  dir.write("conic03.in", "1\n1 0 1 0 0 -1 1 0 1 0 0 -1\n");
  return TESTING::leastAddressSpace(CONIC_PATH, dir);
}

TEST(ConicProgramMemory, ALongNumberFitsBesideItsLengthAndRunningOutIsNamed) {
#if defined(CONIC_UNDER_ASAN)
  GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  const rlim_t least = leastAddressSpace();
  ASSERT_NE(least, 0u);
  // 32 MiB of digits in test 2: a window that doubled and copied would
  // need three times that.
  const std::size_t length = std::size_t{32} << 20;
  TempDir dir;
  dir.write("conic03.in", "2\n1 0 1 0 0 -1 1 0 1 0 0 -1\n" + std::string(length, '3') +
                              " 0 1 0 0 -1 1 0 1 0 0 -1\n");
  const auto fits = runProgram(CONIC_PATH, dir, "", least + length + length / 8);
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(dir.read("conic03.out"), "Y\nN\n");

  const auto short_of = runProgram(CONIC_PATH, dir, "", least + length / 2);
  EXPECT_EQ(short_of.status, 1);
  EXPECT_EQ(short_of.err,
            "conic: out of memory reading number 1 of test 2 of 2 from \"conic03.in\"\n");
  EXPECT_EQ(dir.read("conic03.out"), "Y\n");
#endif
}

}  // namespace
