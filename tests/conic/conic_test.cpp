#include "conic/conic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program_runner.hpp"
#include "reference/stream.hpp"

namespace {

using conic::C1;
using conic::C2;

// Coefficients of x^2, xy, y^2, x, y and the constant, as in the input.
using Equation = std::array<double, 6>;

using Outcome = reference::Outcome;

// run() in-process on the given input, from the state of a fresh program.
Outcome runOn(const std::string& input) {
  conic::reset();
  return reference::runOn(
      [](std::FILE* i, std::FILE* o, std::FILE* e) { return conic::run(i, o, e); }, input);
}

void load(conic::Conic& c, const Equation& e) {
  c.a11 = e[0];
  c.a12 = e[1];
  c.a22 = e[2];
  c.a13 = e[3];
  c.a23 = e[4];
  c.a33 = e[5];
}

// One test's verdict through the library routines, without the text layer.
bool congruentEquations(const Equation& first, const Equation& second) {
  load(C1, first);
  conic::prepare(C1);
  load(C2, second);
  const conic::Invariants v = conic::prepare(C2);
  return conic::congruent(C1, v);
}

std::string lines(const std::string& verdicts) {
  std::string s;
  for (char v : verdicts) (s += v) += '\n';
  return s;
}

const char* const kWorkedExample =
    "3\n"
    "1 0 1 0 0 -1\n1 0 1 -4 -6 12\n"
    "1 0 4 0 0 -4\n2.5 3 2.5 0 0 -4\n"
    "1 0 1 0 0 -1\n2 0 2 0 0 -2\n";

TEST(ConicProgram, WorkedExampleEndToEnd) {
  testing_support::TempDir dir;
  dir.write("conic03.in", kWorkedExample);
  const auto r = testing_support::runProgram(CONIC_PATH, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("conic03.out"), "Y\nY\nN\n");
}

TEST(ConicInvariants, HalvingAndTheThreeInvariantsOfTheWorkedExample) {
  conic::Conic c{1, 0, 1, -4, -6, 12, 0, 0, 0};
  conic::Invariants v = conic::prepare(c);
  EXPECT_EQ(c.a13, -2.0);
  EXPECT_EQ(c.a23, -3.0);
  EXPECT_EQ(c.a33, 12.0);  // not halved
  EXPECT_EQ(v.trace, EXT::Real(2));
  EXPECT_EQ(v.det2, EXT::Real(1));
  EXPECT_EQ(v.det3, EXT::Real(-1));  // 12 + 0 - 4 - 9 - 0

  c = {2.5, 3, 2.5, 0, 0, -4, 0, 0, 0};
  v = conic::prepare(c);
  EXPECT_EQ(c.a12, 1.5);
  EXPECT_EQ(c.a11, 2.5);
  EXPECT_EQ(c.a22, 2.5);
  EXPECT_EQ(v.trace, EXT::Real(5));
  EXPECT_EQ(v.det2, EXT::Real(4));    // 6.25 - 2.25
  EXPECT_EQ(v.det3, EXT::Real(-16));  // -25 + 9
  EXPECT_EQ(c.trace, 5.0);
  EXPECT_EQ(c.det2, 4.0);
  EXPECT_EQ(c.det3, -16.0);

  // Every coefficient at work, all products exact: the full expansion with
  // its signs (a11 a22 a33 + 2 a12 a23 a13 - a22 a13^2 - a11 a23^2 - a33 a12^2).
  c = {2, 6, 5, 14, -4, 7, 0, 0, 0};
  v = conic::prepare(c);
  EXPECT_EQ(v.trace, EXT::Real(7));
  EXPECT_EQ(v.det2, EXT::Real(1));  // 10 - 9
  // 2 a12 a23 a13 = 2 * 3 * -2 * 7
  EXPECT_EQ(v.det3, EXT::Real(70 - 84 - 245 - 8 - 63));
}

// Added first, 2 a12 a23 a13 = 2^-29 vanishes into a11 a22 a33 = 2^40 before
// a22 a13^2 = 2^40 cancels it; in any order that subtracts first it would
// survive, 1.86e-9 away from the diagonal conic with the same invariants.
TEST(ConicInvariants, Det3TermsInTheirFixedOrder) {
  const Equation spread = {0x1p20, 0x1p-19, 0x1p20, 0x1p11, 0x1p-19, 1};
  const Equation diagonal = {0x1p20, 0, 0x1p20, 0, 0, -0x1.00001p-60};
  conic::Conic c{};
  load(c, spread);
  EXPECT_EQ(conic::prepare(c).det3, EXT::Real(-0x1.00001p-20));
  EXPECT_TRUE(congruentEquations(diagonal, spread));
}

struct VerdictCase {
  const char* name;
  const char* test;  // the twelve numbers of one test
  char verdict;
};

TEST(ConicVerdict, TableOfCases) {
  const std::vector<VerdictCase> cases = {
      {"translate of the unit circle", "1 0 1 0 0 -1\n1 0 1 -4 -6 12\n", 'Y'},
      {"mirror image in y = x", "3 2 -5 7 -1 4\n-5 2 3 -1 7 4\n", 'Y'},
      {"off-centre circle turned by 90 degrees", "1 0 1 -2 0 0\n1 0 1 0 -2 0\n", 'Y'},
      {"equation times 2", "1 0 1 0 0 -1\n2 0 2 0 0 -2\n", 'N'},
      {"equation times -1", "1 0 4 0 0 -4\n-1 0 -4 0 0 4\n", 'N'},
      {"all invariants about 5e-10 apart", "1 0 1 0 0 -1\n1 0 1.0000000005 0 0 -1\n", 'Y'},
      {"all invariants about 2e-9 apart", "1 0 1 0 0 -1\n1 0 1.000000002 0 0 -1\n", 'N'},
      {"det2 alone about 5e-10 apart", "1 0 1 0 0 0\n1 4.472135955e-5 1 0 0 0\n", 'Y'},
      {"det2 alone about 2e-9 apart", "1 0 1 0 0 0\n1 8.94427191e-5 1 0 0 0\n", 'N'},
      {"det3 alone about 5e-10 apart", "1 0 1 0 0 -1\n1 0 1 0 0 -1.0000000005\n", 'Y'},
      {"det3 alone about 2e-9 apart", "1 0 1 0 0 -1\n1 0 1 0 0 -1.000000002\n", 'N'},
      {"trace exactly the tolerance above", "1e-9 0 0 0 0 0\n0 0 0 0 0 0\n", 'Y'},
      {"trace exactly the tolerance below", "0 0 0 0 0 0\n1e-9 0 0 0 0 0\n", 'Y'},
      // -(1e-9 + 2^-92) exists only unrounded: just past the bound.
      {"trace just past the tolerance", "0 0 0 0 0 0\n-1e-9 0 -0x1p-92 0 0 0\n", 'N'},
      {"NaN coefficients", "nan 0 0 0 0 0\n1 0 1 0 0 -1\n", 'Y'},
      {"infinity minus infinity", "inf 0 0 0 0 0\ninf 0 0 0 0 0\n", 'Y'},
      {"NaN in det3 only, trace differs", "1 0 1 0 0 nan\n2 0 2 0 0 -1\n", 'N'},
      {"all twelve numbers on one line", "1 0 4 0 0 -4 2.5 3 2.5 0 0 -4\n", 'Y'},
      {"one number per line, tabs and blanks", "\t1\n0\n 4\n\n0\n0\n-4\n2.5\n3\n2.5\n0\n0\n-4",
       'Y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runOn(std::string("1\n") + c.test);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, lines(std::string(1, c.verdict)));
  }
}

// The first conic's invariants are rounded to double before the comparison,
// the second's are not, and the bound is the double nearest 1e-9. Each case
// flips when one of these is done otherwise.
TEST(ConicVerdict, RoundedFirstAgainstUnroundedSecondAndTheDoubleTolerance) {
  // x^2 exact in extended precision; rounded it moves by 1.63e-9.
  const double x = 4096 + 0x1.8p-15;
  // 1.5 * 2^24 + 1.5 * 2^-30 rounds to 1.5 * 2^24; det2 and det3 are 0.
  const Equation sum = {0x1.8p24, 0.375, 0x1.8p-30, 0, 0, 0};
  const Equation plain = {0x1.8p24, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Equation first, second;
    bool congruent;
  };
  const std::vector<Case> cases = {
      {"a conic against itself", {x, 0, x, 0, 0, 0}, {x, 0, x, 0, 0, 0}, false},
      {"the second's trace is not a double", plain, sum, false},
      {"the first's trace is not a double", sum, plain, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(congruentEquations(c.first, c.second), c.congruent);
  }
  // The comparison alone: at the double bound (past the extended value
  // nearest 1e-9) and one extended step beyond it.
  const EXT::Real t = EXT::Real(1e-9);
  const EXT::Real above = t + EXT::Real(0x1p-93);  // one extended step up (2^-30 < t < 2^-29)
  EXPECT_TRUE(conic::same(0.0, t));
  EXPECT_TRUE(conic::same(0.0, -t));
  EXPECT_FALSE(conic::same(0.0, above));
  EXPECT_FALSE(conic::same(0.0, -above));
  EXPECT_TRUE(conic::same(1.0, std::nan("")));
}

// Uniform enough on 0..n-1 for small n.
std::uint64_t draw(std::mt19937_64& g, std::uint64_t n) { return g() % n; }
double unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1p-53; }

// Coefficients in [-3, 3] on a grid of quarters, the quadratic part not zero.
Equation randomEquation(std::mt19937_64& g) {
  Equation e;
  do {
    for (double& v : e) v = (static_cast<double>(draw(g, 25)) - 12) / 4;
  } while (e[0] == 0 && e[1] == 0 && e[2] == 0);
  return e;
}

// The equation of the image of e's curve under p -> R(angle) p + (tx, ty),
// worked out in double precision.
Equation moved(const Equation& e, double angle, double tx, double ty) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The image's matrix is S^T M S, S taking new points to old ones.
  const double S[3][3] = {{c, s, -(c * tx + s * ty)}, {-s, c, s * tx - c * ty}, {0, 0, 1}};
  const double M[3][3] = {
      {e[0], e[1] / 2, e[3] / 2}, {e[1] / 2, e[2], e[4] / 2}, {e[3] / 2, e[4] / 2, e[5]}};
  double MS[3][3] = {};
  double R[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) MS[i][j] += M[i][k] * S[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) R[i][j] += S[k][i] * MS[k][j];
  return {R[0][0], 2 * R[0][1], R[1][1], 2 * R[0][2], 2 * R[1][2], R[2][2]};
}

std::string show(const Equation& e) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%a %a %a %a %a %a", e[0], e[1], e[2], e[3], e[4], e[5]);
  return buf;
}

// With coefficients of at most 3 and shifts of at most 2, every invariant
// stays below about 1e4, so working out the moved equation in double changes the
// invariants by about 1e-11: far inside the tolerance, and scaling by 1/2,
// 3/2 or 3 moves a non-zero trace or det2 by at least 1/128.
TEST(ConicProperty, MotionsKeepTheVerdictYAndScalingGivesN) {
  const std::uint64_t seed = 0xC0417C;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 g(seed);
  const double kScales[] = {0.5, 1.5, 3.0};
  for (int trial = 0; trial < 3000; ++trial) {
    const Equation e = randomEquation(g);
    const double angle = 2 * 3.14159265358979323846 * unit(g);
    const Equation m = moved(e, angle, 4 * unit(g) - 2, 4 * unit(g) - 2);
    SCOPED_TRACE("trial " + std::to_string(trial) + ": " + show(e) + " against " + show(m));
    ASSERT_TRUE(congruentEquations(e, m));
    ASSERT_TRUE(congruentEquations(m, e));
    const Equation mirrored = {e[2], e[1], e[0], e[4], e[3], e[5]};
    ASSERT_TRUE(congruentEquations(e, mirrored));

    const double k = kScales[draw(g, 3)];
    Equation scaled = m;
    for (double& v : scaled) v *= k;
    SCOPED_TRACE("scaled by " + std::to_string(k));
    ASSERT_FALSE(congruentEquations(e, scaled));
  }
}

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
  const int count = 50000;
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
      ASSERT_EQ(o.out.size(), want.size());
      const auto diff = std::mismatch(o.out.begin(), o.out.end(), want.begin()).first;
      EXPECT_TRUE(diff == o.out.end())
          << "first difference at line " << (diff - o.out.begin()) / 2 + 1;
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
  reference::Input in(kWorkedExample);
  reference::Capture err;
  conic::reset();
  EXPECT_EQ(conic::run(in.get(), full, err.get()), 1);
  EXPECT_NE(err.text().find("cannot write"), std::string::npos);
  std::fclose(full);
}

TEST(ConicProgram, FilesThatCannotBeOpenedAreNamed) {
  {
    testing_support::TempDir dir;
    const auto r = testing_support::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"conic03.in\""), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("conic03.out"));
  }
  {
    testing_support::TempDir dir;
    dir.write("conic03.in", kWorkedExample);
    std::filesystem::create_directory(dir.path() / "conic03.out");
    const auto r = testing_support::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"conic03.out\""), std::string::npos) << r.err;
  }
  {
    // Writes go to a full device: the loss shows when the output is flushed.
    testing_support::TempDir dir;
    dir.write("conic03.in", kWorkedExample);
    std::filesystem::create_symlink("/dev/full", dir.path() / "conic03.out");
    const auto r = testing_support::runProgram(CONIC_PATH, dir);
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
    testing_support::TempDir dir;
    dir.write("conic03.in", c.input);
    const auto r = testing_support::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("conic: ", 0), 0u) << r.err;
    EXPECT_EQ(dir.read("conic03.out"), c.out);
  }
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
    testing_support::TempDir dir;
    dir.write("conic03.in", c.input);
    const auto r = testing_support::runProgram(CONIC_PATH, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("conic03.out"), c.out);
  }
}

TEST(ConicGlobals, StaticStartingValues) {
  EXPECT_EQ(conic::MOD, 99990001);
  EXPECT_EQ(conic::Case, 0);
}

}  // namespace
