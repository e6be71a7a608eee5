// SPDX-License-Identifier: MIT
// The driver and its handling of bad input, through motif::run in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "motif/motif.hpp"
#include "run_text.hpp"
#include "testing/failing_stream.hpp"
#include "testing/text.hpp"

namespace {

using motif_test::Result;
using motif_test::runStream;
using motif_test::runText;
using TESTING::failingInput;
using TESTING::failingOutput;
using TESTING::firstLines;

std::int64_t powMod(std::int64_t b, int e) {
  std::int64_t r = 1;
  for (; e > 0; --e) r = r * b % motif::kMod;
  return r;
}

std::string repeat(const std::string& s, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += s;
  return r;
}

void expectSuccess(const std::string& input, const std::string& out) {
  SCOPED_TRACE("input: " + input);
  const Result r = runText(input);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// Bad input: the lines the solver defines for it, then one message and status 1.
void expectFailure(const std::string& input, const std::string& out, const std::string& says) {
  SCOPED_TRACE("input: " + input);
  const Result r = runText(input);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.rfind("motif: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(MotifDriver, WorkedExample) {
  expectSuccess("2 3 101 0?0\n1 2 ??\n2 3 ?0? 010\n0 4\n", "1 1\n0 4\n1 1\n0 1\n");
}

TEST(MotifDriver, SmallGrids) {
  expectSuccess("", "");
  expectSuccess(" \n\t \r\n", "");
  expectSuccess("0 3\n", "0 1\n");
  expectSuccess("-5 3 1 2 ??", "0 1\n0 4\n");  // no row token read for n <= 0
  expectSuccess("1 2 ??", "0 4\n");
  expectSuccess("2 4\n1010\n????\n", "1 2\n");  // ways summed over masks 2 and 10
  expectSuccess("3 3 01 ??? ???", "0 0\n");     // a short token empties the table for good
  expectSuccess("2 3 101 0x0 1 1 ?", "0 0\n0 2\n");
  expectSuccess("2 3 101x?? 010??1", "1 1\n");  // only the first m characters count
  expectSuccess("2 3 10101 01010", "1 1\n");
  expectSuccess("2 5 10101 01010", "2 1\n");
  expectSuccess("1  2\n\n  ??  \n", "0 4\n");  // any white space separates
}

TEST(MotifDriver, WidthsZeroAndBelow) {
  expectSuccess("3 0 a b c", "0 1\n");   // every state merges into mask 0
  expectSuccess("2 -3 ?? ??", "0 0\n");  // no path reaches column m
  expectSuccess("1 -1 1 1 1 ?", "0 0\n0 2\n");
}

TEST(MotifDriver, WidthThirtyIsTheLimit) {
  const std::string free30 = std::string(26, '0') + "????";
  expectSuccess("2 30 " + std::string(27, '0') + "101 " + free30,
                "1 2\n");  // 0..0101 over 0..0????: 0..0?010 completes one
  expectFailure("1 2 ??\n1 31 " + std::string(31, '0') + "\n1 1 ?\n", "0 4\n",
                "test case 2: the width is 31; it must be at most 30");
  expectFailure("0 2147483647\n", "", "test case 1: the width is 2147483647");
}

TEST(MotifDriver, LongTokensAreCutNeverSplit) {
  const std::string l30 = "101" + std::string(27, 'z');
  expectSuccess("1 3 " + l30 + " 1 1 ?", "0 1\n0 2\n");
  expectSuccess("1 3 " + l30 + "x 1 1 ?", "0 1\n0 2\n");
  expectSuccess("2 3 101" + std::string(5000, '7') + " 0?0 1 1 ?", "1 1\n0 2\n");
  // The first 30 of a 40-character token are the row; m = 30 reads them all.
  expectSuccess("1 30 101" + std::string(24, '0') + "???" + std::string(10, '?') + " 1 1 ?",
                "0 8\n0 2\n");
  // A zero byte inside a token is one of its characters: it ends the paths
  // that reach it, and the token is still read whole.
  expectSuccess(std::string("1 2 0") + '\0' + std::string(35, '1') + " 1 1 ?", "0 0\n0 2\n");
}

TEST(MotifDriver, WaysAreReducedModulo) {
  // One "?" column: no occurrence fits and the ways double each row.
  for (int rows : {29, 30, 31, 100, 1000}) {
    expectSuccess(std::to_string(rows) + " 1\n" + repeat("?\n", rows),
                  "0 " + std::to_string(powMod(2, rows)) + "\n");
  }
  // Two columns: four masks with equal ways, summed by the answer step.
  expectSuccess("200 2\n" + repeat("??\n", 200), "0 " + std::to_string(powMod(4, 200)) + "\n");
}

TEST(MotifDriver, EachTestCaseStartsAfresh) {
  expectSuccess("2 4 1010 ???? 1 2 ?? 2 4 1010 ????", "1 2\n0 4\n1 2\n");
}

TEST(MotifDriver, HeaderThatIsNotTwoNumbers) {
  expectFailure("1 2 ??\nx 2 ??\n", "0 4\n", "test case 2: the header is not two numbers");
  expectFailure("1 2 ??\n3 y\n", "0 4\n", "test case 2: the header is not two numbers");
  expectFailure("1 2 ?? 5", "0 4\n", "test case 2: the input ends inside the header");
  expectFailure("1 2 ?? 5 \n ", "0 4\n", "test case 2: the input ends inside the header");
  expectFailure("?", "", "test case 1: the header is not two numbers");
}

TEST(MotifDriver, GridCutShortIsAnsweredFromTheLastRowText) {
  // The missing rows repeat Map's former text, "0?0".
  expectFailure("1 3 101\n3 3 0?0\n", "0 1\n0 8\n",
                "test case 2: the input ends after 1 of 3 rows");
  // No row of this test case: Map still holds the former test case's row.
  expectFailure("2 4 1010 ????\n2 4\n", "1 2\n1 8\n",
                "test case 2: the input ends after 0 of 2 rows");
  // From a fresh start Map is empty: every path ends, the line is 0 0.
  expectFailure("2 3\n", "0 0\n", "test case 1: the input ends after 0 of 2 rows");
}

TEST(MotifDriver, GridCutShortWithHugeRowCountEndsPromptly) {
  // Once the input has ended the table either empties or stops changing.
  expectFailure("2000000000 3\n", "0 0\n", "after 0 of 2000000000 rows");
  expectFailure("2000000000 3\n000\n", "0 1\n", "after 1 of 2000000000 rows");
  expectFailure("1 3 000\n2000000000 3 000\n", "0 1\n0 1\n", "after 1 of 2000000000 rows");
  expectFailure("2000000000 0\n", "0 1\n", "after 0 of 2000000000 rows");
}

TEST(MotifDriver, FailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const Result r = runText("1 2 ??\n1 2 ??\n", full);
  std::fclose(full);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("test case 1: cannot write the answer"), std::string::npos) << r.err;
}

TEST(MotifDriver, FailedReadIsReported) {
  // A directory opens for reading, but every read of it fails; a stream
  // opened for writing only cannot be read at all.
  for (const char* what : {"directory", "write-only stream"}) {
    SCOPED_TRACE(what);
    const bool dir = what[0] == 'd';
    std::FILE* in = dir ? std::fopen(".", "r") : std::fopen("/dev/null", "w");
    ASSERT_NE(in, nullptr);
    const Result r = runStream(in);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("motif: cannot read \"in.txt\" at test case 1, the row count: ") +
                         (dir ? "Is a directory" : "Bad file descriptor") + "\n");
  }
}

TEST(MotifDriver, ReadErrorIsNeverTakenForTheEnd) {
  std::string input = "1 2 ??\n2 \n 3  101 0?0\n12 1";
  for (int i = 0; i < 12; ++i) input += " ?";
  const std::string all = runText(input).out;  // the error-free lines
  ASSERT_EQ(all, "0 4\n1 1\n0 4096\n");
  const std::size_t third = input.find("12 1");
  const std::size_t grid = input.find("101");
  struct Case {
    const char* what;
    std::string input;
    std::size_t fail_at;
    bool once;
    int lines;          // lines written: the error-free run's first ones
    std::string where;  // what the message names
  };
  const std::vector<Case> cases = {
      {"at the first byte", input, 0, true, 0, "test case 1, the row count"},
      {"inside a number", input, third + 1, true, 2, "test case 3, the row count"},
      {"at the byte that would end a number", input, third + 2, true, 2,
       "test case 3, the row count"},
      {"between two numbers", input, input.find("\n 3"), true, 1, "test case 2, the width"},
      {"at the byte after the width", input, third + 4, true, 2, "test case 3, the width"},
      {"between the header and a row", input, grid - 1, true, 1, "test case 2, row 1 of 2"},
      {"inside a row token", input, input.find("0?0") + 1, true, 1, "test case 2, row 2 of 2"},
      {"at the byte that would end a row token", input, input.find("0?0") + 3, true, 1,
       "test case 2, row 2 of 2"},
      {"among the rows of a test case", input, third + 3 + 2 * 5, true, 2,
       "test case 3, row 5 of 12"},
      {"after the last token, where its end would be", input, input.size(), true, 2,
       "test case 3, row 12 of 12"},
      {"after the last line's white space", input + "\n", input.size() + 1, true, 3,
       "test case 4, the row count"},
      {"every read from a row on", input, grid + 1, false, 1, "test case 2, row 1 of 2"},
      // Whatever the header holds when the error comes, even a sign alone.
      {"after a sign alone, every read from there on", "1 2 ??\n-3 2\n", 8, false, 1,
       "test case 2, the row count"},
      {"after a row count and a blank, every read from there on", "1 2 ??\n3 2\n", 9, false, 1,
       "test case 2, the width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = runStream(failingInput(c.input, c.fail_at, c.once));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, firstLines(all, c.lines));
    EXPECT_EQ(r.err, "motif: cannot read \"in.txt\" at " + c.where + ": Input/output error\n");
  }
}

TEST(MotifDriver, WriteFailingMidwayKeepsTheLinesBefore) {
  std::string sink;
  std::FILE* out = failingOutput(&sink, 5);
  const Result r = runText("1 2 ??\n1 2 ??\n1 2 ??\n", out);
  std::fclose(out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(sink, "0 4\n0");
  EXPECT_EQ(r.err,
            "motif: test case 2: cannot write the answer: No space left on device; 1 line was "
            "written whole before it; the output is not a regular file (a pipe or a device) and "
            "cannot be cut back, so a part of the next may follow\n");
}

TEST(MotifDriver, HeaderIsReadAsPercentD) {
  // White space of every kind skipped, a sign, the byte after the digits
  // left for the row; a sign alone is no number.
  expectSuccess("\t\n\v\f\r 1 \n\t 2 ??", "0 4\n");
  expectSuccess("+1 +2 ??", "0 4\n");
  expectSuccess("-0 2", "0 1\n");
  expectSuccess("1 2?? ", "0 4\n");
  expectSuccess("1 2x? 1 1 ?", "0 0\n0 2\n");
  expectSuccess("1 2 ?? 2 +00000000000000000000000000000003 ??? ???", "0 4\n1 1\n");
  expectSuccess("-000000000000000000000002147483648 2", "0 1\n");
  for (const char* header : {"1 - 2", "1 --2", "- 1 2", "1 x", "+"})
    expectFailure(header, "", "test case 1: the header is not two numbers");
  for (const char* header : {"1 -", "1 +", "1 \n"})
    expectFailure(header, "", "test case 1: the input ends inside the header");
}

TEST(MotifDriver, HeaderNumbersOutsideIntAreRefusedAsWritten) {
  const std::string range = " lies outside the range of int (-2147483648 to 2147483647)";
  const std::string digits30 = "123456789012345678901234567890";
  struct Case {
    std::string header;
    std::string out;  // after the first test case's line
    int status;
    std::string err;  // the message after "motif: test case 2: "; empty: none
  };
  const std::vector<Case> cases = {
      {"1 2147483647 ??", "", 1, "the width is 2147483647; it must be at most 30"},
      {"1 2147483648 ??", "", 1, "the width 2147483648" + range},
      {"1 +2147483648 ??", "", 1, "the width +2147483648" + range},
      {"1 -2147483648 ??", "0 0\n", 0, ""},
      {"1 -2147483649 ??", "", 1, "the width -2147483649" + range},
      {"1 4294967298 ??", "", 1, "the width 4294967298" + range},
      {"1 -4294967295 ??", "", 1, "the width -4294967295" + range},
      {"1 " + digits30 + " ??", "", 1, "the width " + digits30 + range},
      // Ten times the most negative int: past the bound by one digit.
      {"1 -21474836480 ??", "", 1, "the width -21474836480" + range},
      // Forty characters are quoted whole, forty-one are cut.
      {"1 " + digits30 + "1234567890", "", 1, "the width " + digits30 + "1234567890" + range},
      {"1 -" + digits30 + "123456789", "", 1, "the width -" + digits30 + "123456789" + range},
      {"1 " + digits30 + "12345678901", "", 1,
       "the width " + digits30 + "1234567890... (41 characters)" + range},
      {"1 " + digits30 + digits30, "", 1,
       "the width " + digits30 + "1234567890... (60 characters)" + range},
      // Exactly 40 characters stand whole; a long run of zeros is counted,
      // so that the digits after it show.
      {"1 -" + digits30 + "123456789", "", 1, "the width -" + digits30 + "123456789" + range},
      {"1 " + std::string(100, '0') + "4294967298", "", 1,
       "the width 0...4294967298 (110 characters: 100 zeros, then 10 digits)" + range},
      {"1 -" + std::string(15, '0') + digits30, "", 1,
       "the width -" + std::string(15, '0') + digits30.substr(0, 24) + "... (46 characters)" +
           range},
      {"2147483647 0", "0 1\n", 1,
       "the input ends after 0 of 2147483647 rows (the line written takes each missing row to "
       "repeat the former row text)"},
      {"2147483648 2 ??", "", 1, "the row count 2147483648" + range},
      {"-2147483648 2", "0 1\n", 0, ""},
      {"-2147483649 2", "", 1, "the row count -2147483649" + range},
      {"4294967297 2 ?? ??", "", 1, "the row count 4294967297" + range},
      {"-4294967295 2", "", 1, "the row count -4294967295" + range},
      {digits30 + " 2", "", 1, "the row count " + digits30 + range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const Result r = runText("1 2 ??\n" + c.header);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "0 4\n" + c.out);
    EXPECT_EQ(r.err, c.err.empty() ? "" : "motif: test case 2: " + c.err + "\n");
  }
}

// Reads one line from `fd` within a few seconds; "" on timeout or end.
std::string readLine(int fd) {
  std::string line;
  while (line.empty() || line.back() != '\n') {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) return "";
    char c;
    if (read(fd, &c, 1) != 1) return "";
    line += c;
  }
  return line;
}

TEST(MotifDriver, EachLineIsFlushedBeforeTheNextHeaderIsRead) {
  int to_run[2], from_run[2];
  ASSERT_EQ(pipe(to_run), 0);
  ASSERT_EQ(pipe(from_run), 0);
  std::FILE* in = fdopen(to_run[0], "r");
  std::FILE* out = fdopen(from_run[1], "w");
  motif::reset();
  int status = -1;
  std::thread runner([&] { status = motif::run(in, out, nullptr); });
  auto send = [&](const std::string& s) {
    ASSERT_EQ(write(to_run[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  };
  send("1 2 ??\n");
  EXPECT_EQ(readLine(from_run[0]), "0 4\n");  // while run waits for the next header
  send("2 4 1010\n????\n");
  EXPECT_EQ(readLine(from_run[0]), "1 2\n");
  close(to_run[1]);
  runner.join();
  EXPECT_EQ(status, 0);
  std::fclose(in);
  std::fclose(out);
  close(from_run[0]);
}

}  // namespace
