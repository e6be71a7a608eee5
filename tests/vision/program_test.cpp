// SPDX-License-Identifier: MIT
// vision as a process: its files, its exit status and its messages, through main.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/program_runner.hpp"

namespace {

using TESTING::runProgram;
using TESTING::TempDir;

// Starts the built program in a temporary directory for each test and judges it by exit status,
// error text and output file. After the worked example, the filesystem or a memory limit is
// arranged so that one step fails: opening the input, creating the output, reading, writing or
// allocating the thresholds. Such a run must exit with 1 and say what failed.
TEST(VisionProgram, WorkedExample) {
  TempDir dir;
  dir.write("vision05.in", "4\n3 1 4 2\n4\n0 3 5 100\n");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("vision05.out"), "1\n2\n2\n4\n");
}

TEST(VisionProgram, MissingInputFileIsNamed) {
  TempDir dir;
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"vision05.in\""), std::string::npos) << r.err;
  // A run without input must not leave an output file behind.
  EXPECT_FALSE(dir.exists("vision05.out"));
}

TEST(VisionProgram, OutputThatCannotBeCreatedIsNamed) {
  TempDir dir;
  dir.write("vision05.in", "1 5 1 0");
  // A directory under the output's name makes opening it for writing fail, while the input is
  // valid.
  std::filesystem::create_directory(dir.path() / "vision05.out");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"vision05.out\""), std::string::npos) << r.err;
}

TEST(VisionProgram, InputThatOpensButCannotBeReadIsNamedWithTheReason) {
  TempDir dir;
  // On Linux a directory can be opened for reading and the error comes with the first read, hence
  // at the first number.
  std::filesystem::create_directory(dir.path() / "vision05.in");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vision: cannot read \"vision05.in\" at the number of positions: Is a directory\n");
  EXPECT_EQ(dir.read("vision05.out"), "");
}

TEST(VisionProgram, FullDiskIsAFailure) {
  TempDir dir;
  dir.write("vision05.in", "2 1 1 3 0 1 2");
  // /dev/full can be opened, but writes to it fail for lack of space.
  std::filesystem::create_symlink("/dev/full", dir.path() / "vision05.out");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// The least address space (to 64 KiB) in which the program answers a
// one-position input; 0 when 256 MiB is not enough.
[[maybe_unused]] rlim_t leastAddressSpace() {
  TempDir dir;
  dir.write("vision05.in", "1 5 1 0");
  return TESTING::leastAddressSpace(VISION_PATH, dir);
}

TEST(VisionProgram, RunningOutOfMemoryIsNamed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  const rlim_t least = leastAddressSpace();
  ASSERT_NE(least, 0u);
  // The thresholds of 100,008 positions take 800 KB more than one's.
  std::string input = "100008\n";
  for (int i = 0; i < 100008; ++i) input += std::to_string(1 + i % 977) + " ";
  input += "\n1\n5\n";
  TempDir dir;
  dir.write("vision05.in", input);
  // The limit is known to 64 KiB, far less than the 800,064 bytes that 100008 doubles take, so the
  // thresholds cannot fit.
  const auto r = runProgram(VISION_PATH, dir, "", least);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vision: out of memory for the thresholds of 100008 positions\n");
  EXPECT_EQ(dir.read("vision05.out"), "");
  // With room for them it answers.
  const auto fits = runProgram(VISION_PATH, dir, "", least + (rlim_t{4} << 20));
  // The same input succeeds with 4 MiB more, so the limit alone caused the failure.
  EXPECT_EQ(fits.status, 0) << fits.err;
#endif
}

}  // namespace
