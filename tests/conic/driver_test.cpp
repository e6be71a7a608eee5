// SPDX-License-Identifier: MIT
// The loop over the tests (conic/driver.hpp) through the program's run: the
// count, failed reads that keep their fields, the message that names the
// first failure, lines written in bulk once nothing can change, failed writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conic_harness.hpp"
#include "testing/text.hpp"

namespace {

using conic::C1;
using conic::C2;
using conic_test::Equation;
using conic_test::kWorkedExample;
using conic_test::lines;
using conic_test::load;
using conic_test::Outcome;
using conic_test::runOn;

TEST(ConicInput, CountZeroWritesNothing) {
  const Outcome o = runOn("0\n1 0 1 0 0 -1\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST(ConicInput, BadCountRunsNoTest) {
  for (const char* input : {"", "  \n", "x 1 0 1 0 0 -1 1 0 1 0 0 -1", "-1\n", "-2147483648"}) {
    SCOPED_TRACE(std::string("input: ") + input);
    const Outcome o = runOn(input);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("conic: ", 0), 0u) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
  }
}

// After a failed read the fields stand as they were, with the xy, x and y
// coefficients halved once more per test; every test still gets its line.
TEST(ConicInput, FailedReadsKeepTheFieldsAndEndWithStatus1) {
  struct Case {
    const char* name;
    const char* input;
    const char* verdicts;
    const char* where;  // part of the message
  };
  const std::vector<Case> cases = {
      // Test 2 halves C2's x and y terms again: -1 and -1.5, det3 8.75.
      {"input ends after the first test", "2\n1 0 1 0 0 -1\n1 0 1 -4 -6 12\n", "YN",
       "number 1 of test 2 of 2"},
      // C2's y term, -3 after test 1, is halved again to -1.5: det3 5.75.
      // Without the halving again test 2 would be "Y" too.
      {"input ends inside the second conic", "2 1 0 1 0 0 -1 1 0 1 -4 -6 12 1 0 1 0 0 -1 1 0 1 -4",
       "YN", "number 11 of test 2 of 2"},
      // a33 of C1 keeps its initial 0; C2 keeps all zeros: trace 2 against 0.
      {"a word instead of a number", "1\n1 0 1 0 0 x 1 0 1 0 0 -1\n", "N",
       "number 6 of test 1 of 1 is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runOn(c.input);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, lines(c.verdicts));
    EXPECT_NE(o.err.find(c.where), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
  }
}

// The verdicts a run gives once no read succeeds any more: each test halves
// the three fields again and compares, from the state the last reads left.
std::string verdictsWithoutReads(const Equation& first, const Equation& second, int tests) {
  load(C1, first);
  load(C2, second);
  std::string v;
  for (int i = 0; i < tests; ++i) {
    conic::prepare(C1);
    const conic::Invariants s = conic::prepare(C2);
    v += conic::congruent(C1, s) ? 'Y' : 'N';
  }
  return v;
}

// A large count over a short input: the lines written match test-by-test
// halving. A y term of 1e300 halves to below 3e-5 (where the verdict turns to
// "Y") only after about a thousand tests, and to nothing after about two
// thousand, while the other conic is settled from the start.
TEST(ConicInput, LargeCountOverShortInputMatchesTestByTestHalving) {
  // Enough tests for whole chunks of repeated lines after the first one.
  const int count = 100000;
  const Equation settled = {1, 0, 1, 0, 0, -1};
  const Equation fading = {1, 0, 1, 0, 1e300, -1};
  struct Case {
    const char* numbers;
    Equation first, second;
  };
  const Case cases[] = {{"1 0 1 0 1e300 -1  1 0 1 0 0 -1", fading, settled},
                        {"1 0 1 0 0 -1  1 0 1 0 1e300 -1", settled, fading}};
  for (const Case& c : cases) {
    const std::string want = lines(verdictsWithoutReads(c.first, c.second, count));
    ASSERT_GT(want.rfind('N'), 2u * 900);
    ASSERT_EQ(want[want.size() - 2], 'Y');
    // Ending at the end of input, and stuck before a word that is no number.
    for (const std::string& tail : {std::string("\n"), std::string(" x y\n")}) {
      SCOPED_TRACE(std::string(c.numbers) + ", then \"" + tail + "\"");
      const Outcome o = runOn(std::to_string(count) + "\n" + c.numbers + tail);
      EXPECT_EQ(o.status, 1);
      EXPECT_TRUE(TESTING::sameLines(o.out, want));
      // The literal program reads on through every test, to the same lines.
      EXPECT_EQ(conic_test::kLiteral.onMemory(std::to_string(count) + "\n" + c.numbers + tail), o);
    }
  }
}

// Repeated tests leave C1 and C2 as they found them; the tests after them are
// read all the same.
TEST(ConicInput, RepeatedTestsDoNotHideTheNextOnes) {
  const Outcome o = runOn(
      "4\n0 0 0 0 0 0  0 0 0 0 0 0\n0 0 0 0 0 0  0 0 0 0 0 0\n"
      "1 0 1 0 0 -1  2 0 2 0 0 -2\n1 0 1 0 0 -1  1 0 1 -4 -6 12\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Y\nY\nN\nY\n");
}

TEST(ConicOutput, FailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  TESTING::Input in(kWorkedExample);
  TESTING::Capture err;
  conic::reset();
  EXPECT_EQ(conic::run(in.get(), full, err.get()), 1);
  EXPECT_NE(err.text().find("cannot write"), std::string::npos);
  std::fclose(full);
}

TEST(ConicMessage, NamesTheKindOfTheFirstFailure) {
  struct Case {
    const char* input;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"1\n1 0 1 0 0 -1 1 0 1",
       "conic: the input ends at number 10 of test 1 of 1; the fields not read kept their "
       "previous values\n"},
      {"1\n1 0 1 0 0 -1 1 0 1 x",
       "conic: number 10 of test 1 of 1 is not a number; the fields not read kept their "
       "previous values\n"},
      {"", "conic: the input is empty: expected the number of tests\n"},
      {"x", "conic: the number of tests cannot be read\n"},
      // Several numbers fail: the first is named.
      {"1\n1 - 1 0 0 -1 1 0 1 0 . -1\n",
       "conic: number 2 of test 1 of 1 is not a number; the fields not read kept their previous "
       "values\n"},
      {"2\n1 0 1 0 0 -1 1 0 1 0 0 x\n",
       "conic: number 12 of test 1 of 2 is not a number; the fields not read kept their previous "
       "values\n"},
  };
  for (const Case& c : cases) {
    const auto got = runOn(c.input);
    EXPECT_EQ(got.status, 1) << c.input;
    EXPECT_EQ(got.err, c.message) << c.input;
  }
}

// Two billion tests over one test and a word: once reads can no longer change
// anything the rest is written in bulk, in about half a second. Reading on,
// twelve failed reads per test, would take hours; the run gets ten seconds of
// processor time.
TEST(ConicInput, AStuckInputIsNotReadOncePerTest) {
  // Stuck at once, and stuck only after a failed read that consumed a "-".
  for (const char* input : {"2000000000\n1 0 1 0 0 -1 1 0 1 0 0 -1 word\n",
                            "2000000000\n1 0 - 0 0 -1 1 0 1 0 0 -1 word\n"}) {
    SCOPED_TRACE(input);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const rlimit cpu{10, 10};
      setrlimit(RLIMIT_CPU, &cpu);
      std::FILE* out = std::fopen("/dev/null", "w");
      TESTING::Input in(input);
      conic::reset();
      const int status = conic::run(in.get(), out, nullptr);
      _exit(status == 1 && std::fclose(out) == 0 ? 0 : 3);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << WTERMSIG(ws);
    EXPECT_EQ(WEXITSTATUS(ws), 0);
  }
}

}  // namespace
