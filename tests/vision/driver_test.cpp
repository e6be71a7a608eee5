#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.hpp"
#include "vision_harness.hpp"

namespace {

using testing_support::runProgram;
using testing_support::TempDir;
using vision_testing::runOn;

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
  EXPECT_FALSE(dir.exists("vision05.out"));
}

TEST(VisionProgram, OutputThatCannotBeCreatedIsNamed) {
  TempDir dir;
  dir.write("vision05.in", "1 5 1 0");
  std::filesystem::create_directory(dir.path() / "vision05.out");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"vision05.out\""), std::string::npos) << r.err;
}

TEST(VisionProgram, FullDiskIsAFailure) {
  TempDir dir;
  dir.write("vision05.in", "2 1 1 3 0 1 2");
  std::filesystem::create_symlink("/dev/full", dir.path() / "vision05.out");
  const auto r = runProgram(VISION_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

TEST(VisionRun, AnswersAndLimits) {
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::string out;
    std::string err_part;  // expected in the message; empty: no message
  };
  const std::vector<Case> cases = {
      {"the worked example, separated by any skipped bytes", "4,3#1/4 -2 4\n0 3 5 100", 0,
       "1\n2\n2\n4\n", ""},
      {"the threshold itself is not below", "4 3 1 4 2 3 10 11 9", 0, "3\n4\n3\n", ""},
      {"no query", "4 3 1 4 2 0", 0, "", ""},
      {"no position", "0 3 0 5 9223372036854775807", 0, "0\n0\n0\n", ""},
      {"one position", "1 -8 3 0 7 9223372036854775807", 0, "1\n1\n1\n", ""},
      {"a query above everything counts every position", "3 5 5 5 1 9223372036854775807", 0, "3\n",
       ""},
      {"queries wrap at 64 bits, heights at 32", "2 4294967297 1 2 18446744073709551615 2", 0,
       "0\n2\n", ""},
      {"capacity exceeded", "100009 1 2 3", 1, "", "100008"},
      {"a wrapped negative count", "4294967295 1 2 3", 1, "", "100008"},
      {"empty input", "", 1, "", "empty"},
      {"white space only", " \n\t ", 1, "", "empty"},
      {"heights cut short", "5 1 2 3", 1, "", "3 of 5 heights"},
      {"no query count", "2 1 2 ", 1, "", "number of queries"},
      {"a wrapped negative query count", "2 1 2 4294967295 5", 1, "", "number of queries"},
      {"queries cut short keep the answers written", "2 1 1 4 0 5", 1, "1\n2\n", "2 of 4 queries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto o = runOn(c.input);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    if (c.err_part.empty()) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_NE(o.err.find(c.err_part), std::string::npos) << o.err;
      EXPECT_EQ(o.err.rfind("vision: ", 0), 0u) << o.err;
      EXPECT_EQ(o.err.back(), '\n');
    }
  }
}

TEST(VisionRun, CapacityWithExtremeHeights) {
  std::string input = std::to_string(vision::kMaxN);
  for (int i = 1; i <= vision::kMaxN; ++i)
    input += i % 3 == 0 ? " 2147483647" : (i % 3 == 1 ? " 2147483648" : " 0");
  input += " 4 9223372036854775807 9223372036854775808 0 1000000000000000";
  const auto o = runOn(input);
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string all = std::to_string(vision::kMaxN);
  // INT64_MIN lies below the -1.0 entry; 10^15 above every live threshold.
  EXPECT_EQ(o.out.substr(0, all.size() + 3), all + "\n0\n");
  EXPECT_EQ(o.out.substr(o.out.size() - all.size() - 1), all + "\n");
  EXPECT_TRUE(std::is_sorted(vision::B.begin(), vision::B.end()));
  EXPECT_EQ(vision::B.size(), static_cast<std::size_t>(vision::kMaxN));
}

}  // namespace
