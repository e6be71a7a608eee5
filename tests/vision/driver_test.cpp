// SPDX-License-Identifier: MIT
// vision::run on streams: answers, limits, read errors, failed writes, capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/failing_stream.hpp"
#include "testing/text.hpp"
#include "vision_harness.hpp"

namespace {

using TESTING::failingInput;
using TESTING::failingOutput;
using TESTING::firstLines;
using vision_testing::runOn;
using vision_testing::runOnStream;

// Runs the solver in process on text or on streams made to fail at a chosen byte, and compares
// status, output and error text. A table of inputs covers parsing, counts and truncation; a second
// moves a read error through the input. An error-free run supplies the expected answers, so a
// broken run must print their leading lines and name the number it stopped at. The last tests
// break the output partway through a line and fill the program to capacity.
TEST(VisionRun, AnswersAndLimits) {
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::string out;
    std::string err_part;  // expected in the message; empty: no message
  };
  // Heights 3 1 4 2 give the thresholds -1, 10, 5 and 2.5, and an answer is the number of them
  // strictly below the query: 10 counts three, 11 all four. Counts are reduced to 32 bits before
  // their range is checked, so 4294967297 positions means 1 and is accepted, while 4295167296
  // becomes 200000 and is refused.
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
      {"a wrapped negative count", "4294967295 1 2 3", 1, "",
       "the number of positions 4294967295 wraps around to -1 at 32 bits; it must be 0 to "
       "100008\n"},
      {"a count that wraps around above the capacity", "4295167296 1", 1, "",
       "the number of positions 4295167296 wraps around to 200000 at 32 bits"},
      {"a count that wraps around into the range is that count", "4294967297 5 1 9", 0, "1\n", ""},
      {"a count above the capacity, not wrapped", "200000 1", 1, "",
       "the number of positions is 200000; it must be 0 to 100008\n"},
      {"empty input", "", 1, "", "empty"},
      {"white space only", " \n\t ", 1, "", "empty"},
      {"heights cut short", "5 1 2 3", 1, "", "3 of 5 heights"},
      {"no query count", "2 1 2 ", 1, "", "number of queries"},
      {"a wrapped negative query count", "2 1 2 4294967295 5", 1, "",
       "the number of queries 4294967295 wraps around to -1 at 32 bits; it must be 0 or more\n"},
      {"queries cut short keep the answers written", "2 1 1 4 0 5", 1, "1\n2\n", "2 of 4 queries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto o = runOn(c.input);
    EXPECT_EQ(o.status, c.status);
    // Output is compared on failing rows too: answers written before the input ran out must
    // remain, as in the last row, where two of four queries yield two lines.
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

TEST(VisionRun, ReadErrorIsNeverTakenForTheEnd) {
  const std::string input = "4\n31 1 4 2 \n 4\n0 3 5 100";
  const std::string all = runOn(input).out;  // the error-free answers
  ASSERT_EQ(all.size(), 8u);
  // A long input whose failure falls inside a height far from the start.
  std::string longer = "3000";
  for (int i = 0; i < 3000; ++i) {
    longer += ' ';
    longer += std::to_string(1000003 + i * 7919 % 5000);
  }
  longer += " 3 0 1000000 9000000";
  // Each height is seven digits after one space, so the space found is at 4700 and the failure at
  // 4703, on the third digit. That lies beyond the 4096 bytes which later rows treat as one full
  // read.
  const std::size_t inside = longer.find(' ', 4700) + 3;
  std::string longWhere = "height ";
  // One space precedes each height, so the spaces before the failing byte give the height's
  // number, here 588.
  longWhere += std::to_string(std::count(longer.begin(), longer.begin() + inside, ' '));
  longWhere += " of 3000";
  struct Case {
    const char* what;
    std::string input;
    std::size_t fail_at;
    bool once;
    int lines;          // answers written: the error-free run's first ones
    std::string where;  // the number the message names
  };
  const std::vector<Case> cases = {
      {"at the first byte", input, 0, true, 0, "the number of positions"},
      {"at the byte that would end the count", input, 1, true, 0, "the number of positions"},
      {"inside a height", input, 3, true, 0, "height 1 of 4"},
      {"between two numbers", input, input.find(" \n 4") + 1, true, 0, "the number of queries"},
      {"inside the query count's terminator", input, input.find("\n0"), true, 0,
       "the number of queries"},
      {"inside a query", input, input.find("100") + 1, true, 3, "query 4 of 4"},
      {"after the last number, where its terminator would be", input, input.size(), true, 3,
       "query 4 of 4"},
      {"every read from a query's terminator on", input, input.find(" 5"), false, 1,
       "query 2 of 4"},
      {"inside a height of a long input", longer, inside, true, 0, longWhere},
      // The first read ends in the blanks before height 2; the second fails:
      // the height read got nothing, and that is not the end of the input.
      {"before a height, on the read after a full first one",
       "2\n5" + std::string(4093, ' ') + "7\n1\n3\n", 4096, true, 0, "height 2 of 2"},
      // The same before a query, the first answered.
      {"before a query, on the read after a full first one",
       "1\n5\n2\n7" + std::string(4089, ' ') + "9\n", 4096, true, 1, "query 2 of 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = c.input == input ? all : runOn(c.input).out;
    const auto o = runOnStream(failingInput(c.input, c.fail_at, c.once));
    EXPECT_EQ(o.status, 1);
    // The number being read gives no answer even when some of its digits arrived: a failure after
    // the 1 of 100 leaves three lines, not a fourth for query 1.
    EXPECT_EQ(o.out, firstLines(expected, c.lines));
    EXPECT_EQ(o.err,
              "vision: cannot read \"vision05.in\" at " + c.where + ": Input/output error\n");
  }
  // A failure past the last number's terminator is never read.
  const auto o = runOnStream(failingInput(input + "\n", input.size() + 1));
  // The newline ends 100, so no byte beyond it is needed; in the row without that newline, finding
  // the end of 100 takes one more read, which fails.
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, all);
  EXPECT_EQ(o.err, "");
}

TEST(VisionRun, WriteFailingMidwayKeepsTheLinesBefore) {
  const std::string input = "4 3 1 4 2 4 0 3 5 100";
  const std::string all = runOn(input).out;
  std::string sink;
  // The first two lines take 4 bytes, so the stream accepts 5: the digit of the third answer gets
  // through and its newline does not.
  std::FILE* out = failingOutput(&sink, firstLines(all, 2).size() + 1);
  const auto o = runOnStream(vision_testing::openBytes(input), out);
  std::fclose(out);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(sink, firstLines(all, 2) + all[firstLines(all, 2).size()]);
  // A stream that is not a file cannot be cut back: the message says so.
  EXPECT_EQ(o.err,
            "vision: cannot write answer 3 of 4 to \"vision05.out\": No space left on device; 2 "
            "answers were written whole before it; the output is not a regular file (a pipe or a "
            "device) and cannot be cut back, so a part of the next may follow\n");
}

TEST(VisionRun, CapacityWithExtremeHeights) {
  std::string input = std::to_string(vision::kMaxN);
  // Modulo 2^32, 2147483648 is INT32_MIN, so the heights cycle through the lowest value, 0 and the
  // highest.
  for (int i = 1; i <= vision::kMaxN; ++i)
    input += i % 3 == 0 ? " 2147483647" : (i % 3 == 1 ? " 2147483648" : " 0");
  // 9223372036854775808 wraps to INT64_MIN. A live threshold is at most about 100008 * 2^31, or
  // 2.1e14, in magnitude, which 10^15 exceeds. The answer to query 0 is not checked.
  input += " 4 9223372036854775807 9223372036854775808 0 1000000000000000";
  const auto o = runOn(input);
  // Stops here on failure, since with an empty output the subtraction for the last line would wrap
  // and substr would throw.
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string all = std::to_string(vision::kMaxN);
  // INT64_MIN lies below the -1.0 entry; 10^15 above every live threshold.
  EXPECT_EQ(o.out.substr(0, all.size() + 3), all + "\n0\n");
  EXPECT_EQ(o.out.substr(o.out.size() - all.size() - 1), all + "\n");
  EXPECT_TRUE(std::is_sorted(vision::B.begin(), vision::B.end()));
  EXPECT_EQ(vision::B.size(), static_cast<std::size_t>(vision::kMaxN));
}

}  // namespace
