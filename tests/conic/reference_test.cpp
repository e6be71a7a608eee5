// conic against the reference layer: the invariants bit for bit on values
// that are not exact (where a regrouped product shows), whole runs against the
// literal program on inputs with failed reads, the kind of failure each
// message names, and a stuck input that must not cost a read per test.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conic/conic.hpp"
#include "random.hpp"
#include "reference/conic.hpp"
#include "reference/stream.hpp"

namespace {

reference::Outcome runOn(const std::string& input) {
  conic::reset();
  return reference::runOn(
      [](std::FILE* i, std::FILE* o, std::FILE* e) { return conic::run(i, o, e); }, input);
}

reference::conic::Result literal(const std::string& input) {
  reference::Input in(input);
  return reference::conic::run(in.get());
}

// Equal values (no NaN arises from these inputs): a regrouped product differs.
bool sameBits(EXT::Real a, EXT::Real b) { return a == b; }

TEST(ConicReference, InvariantsBitForBitOnInexactValues) {
  const std::uint64_t seed = 1222;
  std::mt19937_64 g(seed);
  for (int it = 0; it < 20000; ++it) {
    double c[6];
    // Three decimals (not binary fractions) and magnitudes far apart.
    for (double& x : c)
      x = (static_cast<double>(testing_support::below(g, 2000001)) / 1000.0 - 1000.0) *
          (it % 2 == 0 ? 1.0 : 1e-3 * static_cast<double>(testing_support::below(g, 1000000)));
    conic::Conic k{c[0], c[1], c[2], c[3], c[4], c[5], 0, 0, 0};
    const conic::Invariants got = conic::invariants(k);
    const reference::conic::Invariants want = reference::conic::invariants(c);
    ASSERT_TRUE(sameBits(got.trace, want.trace)) << "seed " << seed << ", iteration " << it;
    ASSERT_TRUE(sameBits(got.det2, want.det2)) << "seed " << seed << ", iteration " << it;
    ASSERT_TRUE(sameBits(got.det3, want.det3)) << "seed " << seed << ", iteration " << it;
  }
}

// The first conic's det3 rounded to double moves by more than 1e-9 from the
// second's unrounded one: a conic compared with itself is "N".
TEST(ConicReference, AConicAgainstItselfCanBeN) {
  const std::string six =
      "-979.54300000000001 -188.42899999999997 -436.07500000000005 147.14100000000008 "
      "-953.31600000000003 999.13400000000001";
  const std::string input = "1\n" + six + "\n" + six + "\n";
  const auto got = runOn(input);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "N\n");
  EXPECT_EQ(literal(input).out, "N\n");
}

// Runs whose reads fail, some after consuming bytes ("-", "+", "0x", "1e",
// "nan(", "inf" cut short), followed by good numbers: the literal program
// tries every read, so every verdict and the status must agree with it.
TEST(ConicReference, FailedReadsAgreeWithTheLiteralProgram) {
  const std::vector<std::string> tokens = {"1", "-2.5", "0",   "3e2", "0x1p-3", "1e-9", "7",
                                           "-", "+",    "0x",  "1e",  "nan(",   "infx", "word",
                                           ".", "-.",   "1e+", "nan", "-inf",   "x1",   "--1"};
  const std::uint64_t seed = 77;
  std::mt19937_64 g(seed);
  for (int it = 0; it < 3000; ++it) {
    const int count = testing_support::pick(g, 0, 4);
    std::string input = std::to_string(count);
    const int numbers = testing_support::pick(g, 0, 12 * count + 2);
    for (int i = 0; i < numbers; ++i) {
      const bool bad = testing_support::below(g, 6) == 0;
      input += ' ' + tokens[testing_support::below(g, bad ? tokens.size() : 7)];
    }
    const auto got = runOn(input);
    const auto want = literal(input);
    ASSERT_EQ(got.out, want.out) << "seed " << seed << ", input: " << input;
    ASSERT_EQ(got.status, want.status) << "seed " << seed << ", input: " << input;
  }
  // One consuming failure ("-"), then good numbers: the y^2 term of the first
  // conic keeps its 0 (trace 1 against 2, "N"), and the reads go on, so the
  // second test is the worked example's "Y".
  const std::string input = "2\n1 0 - 0 0 -1 1 0 1 0 0 -1\n1 0 1 0 0 -1 1 0 1 -4 -6 12\n";
  EXPECT_EQ(runOn(input).out, "N\nY\n");
  EXPECT_EQ(literal(input).out, "N\nY\n");
}

TEST(ConicReference, TheMessageNamesTheKindOfFailure) {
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
TEST(ConicReference, AStuckInputIsNotReadOncePerTest) {
  const std::string input = "2000000000\n1 0 1 0 0 -1 1 0 1 0 0 -1 word\n";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit cpu{10, 10};
    setrlimit(RLIMIT_CPU, &cpu);
    std::FILE* out = std::fopen("/dev/null", "w");
    reference::Input in(input);
    conic::reset();
    const int status = conic::run(in.get(), out, nullptr);
    _exit(status == 1 && std::fclose(out) == 0 ? 0 : 3);
  }
  int ws = 0;
  ASSERT_EQ(waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << WTERMSIG(ws);
  EXPECT_EQ(WEXITSTATUS(ws), 0);
}

}  // namespace
