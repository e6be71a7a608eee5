// SPDX-License-Identifier: MIT
// The built program end to end (conic/main.cpp): its files in a scratch
// folder, files that cannot be opened, bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conic_harness.hpp"
#include "testing/program_runner.hpp"

namespace {

using conic_test::kWorkedExample;

TEST(ConicProgram, WorkedExampleEndToEnd) {
  TESTING::TempDir dir;
  dir.write("conic03.in", kWorkedExample);
  const auto r = TESTING::runProgram(CONIC_PATH, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("conic03.out"), "Y\nY\nN\n");
}

TEST(ConicProgram, FilesThatCannotBeOpenedAreNamed) {
  {
    TESTING::TempDir dir;
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"conic03.in\""), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("conic03.out"));
  }
  {
    TESTING::TempDir dir;
    dir.write("conic03.in", kWorkedExample);
    std::filesystem::create_directory(dir.path() / "conic03.out");
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"conic03.out\""), std::string::npos) << r.err;
  }
  {
    // Writes go to a full device: the loss shows when the output is flushed.
    TESTING::TempDir dir;
    dir.write("conic03.in", kWorkedExample);
    std::filesystem::create_symlink("/dev/full", dir.path() / "conic03.out");
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  }
}

TEST(ConicProgram, BadInputEndToEnd) {
  struct Case {
    const char* input;
    const char* out;
  };
  for (const Case& c : {Case{"-3\n", ""}, Case{"2\n1 0 1 0 0 -1\n1 0 1 -4 -6 12\n", "Y\nN\n"}}) {
    SCOPED_TRACE(std::string("input: ") + c.input);
    TESTING::TempDir dir;
    dir.write("conic03.in", c.input);
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("conic: ", 0), 0u) << r.err;
    EXPECT_EQ(dir.read("conic03.out"), c.out);
  }
}

// A file size limit of 64 KiB (ulimit -f 64) takes exactly the first chunk
// of lines: the message claims those, and they stay in the file.
TEST(ConicProgram, AFileSizeLimitIsReportedWithTheLinesWritten) {
  TESTING::TempDir dir;
  dir.write("conic03.in", "100000\n1 0 1 0 0 -1 1 0 1 0 0 -1\n");
  const auto r = TESTING::runProgram(CONIC_PATH, dir, "", 0, {}, 64 * 1024);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "conic: cannot write the verdicts to \"conic03.out\": File too large; the file holds "
            "the first 32768 of 100000\n");
  std::string want;
  for (int i = 0; i < 32768; ++i) want += "Y\n";
  EXPECT_EQ(dir.read("conic03.out"), want);
}

// Exponents that pass the reader's saturation: the leading zeros of the
// fraction still count, and an exponent beyond 32 bits does not wrap.
TEST(ConicProgram, HugeExponentsAreReadAsTheirValue) {
  struct Case {
    std::string input;
    const char* out;
  };
  const std::string tail = " 0 0 0 0 0 1 0 0 0 0 0\n";
  const Case cases[] = {
      {"1\n0." + std::string(99'999, '0') + "1e1000000" + tail, "N\n"},  // infinity, not 1
      {"1\n0." + std::string(99'999, '0') + "1e100000" + tail, "Y\n"},   // 1
      {"1\n0." + std::string(999, '0') + "1e100000" + tail, "N\n"},
      {"1\n1e4294967296" + tail, "N\n"},  // infinity, not 1e0
      {"1\n1e4294967296" + std::string(" 0 0 0 0 0 inf 0 0 0 0 0\n"), "Y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 40));
    TESTING::TempDir dir;
    dir.write("conic03.in", c.input);
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("conic03.out"), c.out);
  }
}

}  // namespace
