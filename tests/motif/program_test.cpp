// SPDX-License-Identifier: MIT
// The built program, run the way a user runs it: "in.txt" in a fresh working
// directory, the answers on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/program_runner.hpp"

#define UNDER_CLANG_ASAN 0
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef UNDER_CLANG_ASAN
#define UNDER_CLANG_ASAN 1
#endif
#endif

namespace {

using testing_support::runProgram;
using testing_support::TempDir;

TEST(Program, WorkedExample) {
  TempDir dir;
  dir.write("in.txt", "2 3\n101\n0?0\n1 2\n??\n2 3\n?0?\n010\n0 4\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.out, "1 1\n0 4\n1 1\n0 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(Program, EmptyInputWritesNothing) {
  TempDir dir;
  dir.write("in.txt", "\n \n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(Program, MissingInputFileIsAFailure) {
  TempDir dir;
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot open \"in.txt\""), std::string::npos) << r.err;
}

TEST(Program, UnreadableInputIsAFailure) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "in.txt");  // opens, but reads fail
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "motif: cannot read \"in.txt\" at test case 1, the row count: Is a directory\n");
}

TEST(Program, WidthAboveThirtyIsRefusedAfterTheEarlierLines) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\n1 31 " + std::string(31, '1') + "\n1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_NE(r.err.find("test case 2: the width is 31; it must be at most 30"), std::string::npos)
      << r.err;
}

TEST(Program, BadHeaderEndsTheRunWithoutLooping) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\nrows 2\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_NE(r.err.find("test case 2: the header is not two numbers"), std::string::npos) << r.err;
}

TEST(Program, GridCutShortIsAnsweredThenReported) {
  TempDir dir;
  dir.write("in.txt", "3 3 101 0?0");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "1 2\n");  // the third row repeats 0?0
  EXPECT_NE(r.err.find("test case 1: the input ends after 2 of 3 rows"), std::string::npos)
      << r.err;
}

// Once the input has ended, every missing row repeats the last row text:
// a table that empties, or that such a row leaves as it was, is the answer,
// and two billion rows take no longer than one. Ten seconds of CPU time end
// a run that expanded them all (minutes).
TEST(Program, AGridCutShortUnderAHugeRowCountEndsAtOnce) {
  struct Case {
    const char* input;
    const char* out;
    const char* says;
  };
  const Case cases[] = {
      {"2000000000 3\n000\n", "0 1\n", "test case 1: the input ends after 1 of 2000000000 rows"},
      {"2000000000 3\n", "0 0\n", "test case 1: the input ends after 0 of 2000000000 rows"},
      {"1 3 000\n2000000000 3 000\n", "0 1\n0 1\n",
       "test case 2: the input ends after 1 of 2000000000 rows"},
      {"2000000000 0\n", "0 1\n", "test case 1: the input ends after 0 of 2000000000 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    dir.write("in.txt", c.input);
    const auto r = runProgram(MOTIF_PATH, dir, "", 0, {}, 0, false, 10);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(Program, OutOfMemoryNamesTheTestCaseAndTheRow) {
#if defined(__SANITIZE_ADDRESS__) || UNDER_CLANG_ASAN
  GTEST_SKIP() << "AddressSanitizer reports running out of memory itself and aborts";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  // A row of 30 free cells makes 2^30 masks: no table fits in 256 MiB.
  TempDir dir;
  dir.write("in.txt",
            "1 2 ??\n2 30\n" + std::string(30, '0') + "\n" + std::string(30, '?') + "\n1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir, "", rlim_t{256} << 20);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_EQ(r.err, "motif: test case 2: out of memory at row 2 of 2\n");
#endif
}

TEST(Program, FailedWriteIsAFailure) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
