// SPDX-License-Identifier: MIT
// conic's invariants chain and comparison instantiated in the software
// extended type and, where long double is x87, in x87 itself, bit for bit;
// and its two faster exact paths (integers, normals) against both, on a table
// of the edges of their domains and on generated conics.
#include "conic/invariants.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "conic/conic.hpp"
#include "conic/fast.hpp"
#include "testing/extended_bits.hpp"
#include "testing/random.hpp"

namespace {

using conic::Conic;
using conic::InvariantsOf;
using EXT::Float80;
using TESTING::below;
using TESTING::Bits80;
using TESTING::bits80;

struct Triple {
  Bits80 trace, det2, det3;
  bool operator==(const Triple&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Triple& t) {
  return os << t.trace << ' ' << t.det2 << ' ' << t.det3;
}

template <class T>
Triple bitsOf(const InvariantsOf<T>& v) {
  return {bits80(v.trace), bits80(v.det2), bits80(v.det3)};
}

Conic conicOf(const double (&x)[6]) { return {x[0], x[1], x[2], x[3], x[4], x[5], 0, 0, 0}; }

// The six coefficients' bits: NaNs differ by their payloads.
std::string show(const Conic& c) {
  std::string s;
  char b[24];
  for (const double x : {c.a11, c.a12, c.a22, c.a13, c.a23, c.a33}) {
    std::snprintf(b, sizeof b, " %016llx", static_cast<unsigned long long>(TESTING::bits64(x)));
    s += b;
  }
  return s;
}

// The bits of three doubles: an invariant triple rounded, or as stored.
using Stored = std::array<std::uint64_t, 3>;

template <class T>
Stored roundedOf(const InvariantsOf<T>& v) {
  return {TESTING::bits64(static_cast<double>(v.trace)),
          TESTING::bits64(static_cast<double>(v.det2)),
          TESTING::bits64(static_cast<double>(v.det3))};
}

Stored storedOf(double trace, double det2, double det3) {
  return {TESTING::bits64(trace), TESTING::bits64(det2), TESTING::bits64(det3)};
}

// What each path makes of c: the full type's bits and their doubles, x87's
// where it is there, the program's, and each fast path's when it takes c.
// Returns which fast paths took it (bit 0 integers, bit 1 normals).
unsigned checkConic(const Conic& c) {
  const InvariantsOf<Float80> want = conic::invariants<Float80>(c);
  const Triple full = bitsOf(want);
#if SOLVERS_TEST_X87
  EXPECT_EQ(bitsOf(conic::invariants<long double>(c)), full) << show(c) << ": software vs x87";
#endif
  // The program's own, through prepare() on the coefficients as read, where
  // halving gives c back (twice each halved field is finite).
  Conic read = c;
  for (double* f : {&read.a12, &read.a13, &read.a23}) *f = *f * 2;
  const conic::Invariants program = conic::prepare(read);
  if (std::memcmp(&read, &c, offsetof(Conic, trace)) == 0) {
    EXPECT_EQ(bitsOf(program), full) << show(c) << ": the program's invariants";
    EXPECT_EQ(storedOf(read.trace, read.det2, read.det3), roundedOf(want))
        << show(c) << ": the program's stored invariants";
  }
  unsigned taken = 0;
  InvariantsOf<Float80> v{};
  double rounded[3];
  if (conic::fast::integers(c, v, rounded)) {
    taken |= 1;
    EXPECT_EQ(bitsOf(v), full) << show(c) << ": integer path";
    EXPECT_EQ(storedOf(rounded[0], rounded[1], rounded[2]), roundedOf(want))
        << show(c) << ": integer path, rounded";
  }
  if (conic::fast::normals(c, v, rounded)) {
    taken |= 2;
    EXPECT_EQ(bitsOf(v), full) << show(c) << ": normal path";
    EXPECT_EQ(storedOf(rounded[0], rounded[1], rounded[2]), roundedOf(want))
        << show(c) << ": normal path, rounded";
  }
  return taken;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEdge = 0x1p19 - 0.5;  // twice it is 2^20 - 1

TEST(ConicFastPaths, EdgesOfTheirDomains) {
  struct Row {
    const char* what;
    double c[6];  // stored coefficients: a11 a12 a22 a13 a23 a33
    unsigned taken;
  };
  const Row rows[] = {
      {"the worked example's first conic", {1, 0, 1, 0, 0, -1}, 1},
      {"halves", {2.5, 1.5, 2.5, 0, 0, -4}, 1},
      {"all -0: trace -0, det2 +0", {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0}, 1},
      {"-0 times a positive gives -0 products", {-0.0, 0, 1, -0.0, 0, 1}, 1},
      {"-0 and +0 mixed", {-0.0, 0, -0.0, 0, -0.0, 0}, 1},
      {"a zero det3 from unlike terms", {1, 0, 1, 1, 0, 1}, 1},
      {"a zero det2 from cancelling products", {2, 2, 2, 0.5, -0.5, 3}, 1},
      {"a negative zero product beside zeros", {-1, -0.0, 0, 0, -0.0, -0.0}, 1},
      {"twice 2^20 - 1 everywhere: det2 is 0", {kEdge, kEdge, kEdge, kEdge, kEdge, kEdge}, 1},
      {"the largest det3 magnitude", {kEdge, -kEdge, kEdge, kEdge, kEdge, -kEdge}, 1},
      {"near the edge, no zero on the way",
       {kEdge, -(kEdge - 1), kEdge, kEdge, kEdge - 2, -kEdge},
       3},
      {"at the edge, det3 cancels to 0", {-kEdge, kEdge, kEdge, -kEdge, kEdge, -kEdge}, 1},
      {"2^19 is beyond: twice it is 2^20", {0x1p19, 1.5, 3, 5, 7, 11}, 2},
      {"-2^19 in a halved field", {1, 2, 3, 5, -0x1p19, 7}, 2},
      {"a quarter", {1, 0.25, 1, 1, 1, 1}, 2},
      {"quarters everywhere", {0.25, -0.75, 1.25, 0.25, 2.75, -0.25}, 2},
      {"17 digits",
       {0.12345678901234567, -98.765432109876543, 3.1415926535897931, -2.7182818284590451,
        55.555555555555557, -0.33333333333333331},
       2},
      {"a zero beside 17 digits", {0, 0.1, 0.2, 0.3, 0.4, 0.5}, 0},
      {"a NaN", {1, kNaN, 1, 1, 1, 1}, 0},
      {"an infinity", {1, 1, -kInf, 1, 1, 1}, 0},
      {"infinities that cancel to a NaN", {kInf, 1, -kInf, 1, 1, 1}, 0},
      {"a double denormal", {1, 1, 1, 1, 5e-324, 1}, 0},
      {"tiny products stay normal in extended",
       {1e-300, 3e-300, 7e-301, 1e-299, 2e-300, 5e-300},
       2},
      {"huge products stay finite in extended", {1e300, -3e299, 7e300, 1e301, -2e300, 5e299}, 2},
      {"products at both ends", {1e300, 1e-300, 1e300, 1e-300, 1e300, 1e-300}, 2},
      {"exponents 61 apart in the trace", {1, 0.375, 0x1p-61, 0.625, 0.875, 1.5}, 2},
      {"exponents 62 apart in the trace", {1, 0.375, 0x1p-62, 0.625, 0.875, 1.5}, 2},
      // Below a power of two the result falls a binade: a half of its last
      // place up to 65 apart, less from 66 on.
      {"64 below a power of two", {1, 0.375, -0x1p-64, 0.625, 0.875, 1.5}, 2},
      {"65 below a power of two", {1, 0.375, -0x1p-65, 0.625, 0.875, 1.5}, 2},
      {"65 and a bit below a power of two",
       {1, 0.375, -(0x1p-65 + 0x1p-110), 0.625, 0.875, 1.5},
       2},
      {"66 below a power of two", {1, 0.375, -0x1p-66, 0.625, 0.875, 1.5}, 2},
      {"64 above an odd last place", {1 + 0x1p-52, 0.375, 0x1p-64, 0.625, 0.875, 1.5}, 2},
      {"900 apart", {1, 0.375, -0x1p-900, 0.625, 0.875, 1.5}, 2},
      {"a rounding that carries out of the significand", {0x1p64 - 0x1p11, 1, 2047.5, 1, 1, 1}, 0},
      {"an exact cancellation of 17-digit products", {0.1, 0.1, 0.1, 0.3, 0.7, 0.9}, 0},
      {"a near cancellation", {0.1, 0.1, 0.1 + 0x1p-56, 0.3, 0.7, 0.9}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(checkConic(conicOf(r.c)), r.taken);
  }
}

constexpr std::uint64_t kKinds = 14;

// A stored coefficient of one of the kinds the paths tell apart.
double coefficient(std::mt19937_64& g, std::uint64_t kind) {
  const auto pm = [&](double x) { return below(g, 2) != 0 ? -x : x; };
  switch (kind) {
    case 0:
      return static_cast<double>(TESTING::pick(g, -9, 9)) * (below(g, 2) ? 1 : 0.5);
    case 1:
      return static_cast<double>(TESTING::pick(g, -100000, 100000)) * 0.5;
    case 2:  // twice it near 2^20
      return pm((0x1p20 + static_cast<double>(TESTING::pick(g, -3, 1))) * 0.5);
    case 3:
      return static_cast<double>(TESTING::pick(g, -400, 400)) * 0.25;
    case 4:
      return (static_cast<double>(g() >> 11) * 0x1p-53 - 0.5) * 200;
    case 5:
      return static_cast<double>(TESTING::pick(g, -100000, 100000)) / 1000;
    case 6:
      return pm(0.0);
    case 7:  // quiet NaNs only: no read makes a signalling one, and x87 quiets one on
             // loading it, or not when it is a memory operand, as the compiler chooses
      return below(g, 2) ? pm(kInf) : TESTING::fromBits64(0x7FF8000000000000u | g());
    case 8:  // tiny, double denormals included
      return pm(
          std::ldexp(1.0 + static_cast<double>(g() >> 11) * 0x1p-53, -TESTING::pick(g, 900, 1074)));
    case 9:
      return pm(
          std::ldexp(1.0 + static_cast<double>(g() >> 11) * 0x1p-53, TESTING::pick(g, 900, 1023)));
    case 10: {
      const double x = TESTING::fromBits64(g());
      return std::isnan(x) ? kNaN : x;
    }
    case 11:  // exponents up to about 70 apart
      return pm(std::ldexp(1.0 + static_cast<double>(below(g, 16)) / 16, TESTING::pick(g, -70, 5)));
    default:
      return static_cast<double>(TESTING::pick(g, -1000, 1000)) * 0.1;
  }
}

// Conics mostly of one kind, so that each path's domain is reached often,
// with fields repeated for exact cancellations.
Conic generated(std::mt19937_64& g) {
  double x[6];
  const bool oneKind = below(g, 2) != 0;
  const std::uint64_t kind = below(g, kKinds);
  for (double& v : x) v = coefficient(g, oneKind ? kind : below(g, kKinds));
  if (below(g, 4) == 0) x[1] = x[0], x[2] = x[0];  // det2 = 0
  if (below(g, 8) == 0) x[3] = x[4];
  return conicOf(x);
}

TEST(ConicFastPaths, GeneratedConicsMatchTheFullType) {
  std::mt19937_64 g(20261225);
  long integers = 0, normals = 0;
  constexpr long kCount = 400000;
  for (long n = 0; n < kCount && !HasFailure(); ++n) {
    const unsigned taken = checkConic(generated(g));
    integers += taken & 1;
    normals += (taken >> 1) & 1;
  }
  // Each path must have been taken, and refused, often enough to matter.
  EXPECT_GT(integers, kCount / 50);
  EXPECT_LT(integers, kCount / 2);
  EXPECT_GT(normals, kCount / 50);
  EXPECT_LT(normals, kCount / 2);
}

// The comparison by doubles decides as the subtraction does: stored equal
// to the rounded value, with the rounding's remainder on either side of the
// tolerance (values near 2^24); stored a few steps or a tolerance away; zeros,
// the ends of the range, NaNs and infinities; and the invariants of generated
// conics against themselves and each other.
TEST(ConicFastPaths, DifferenceByDoublesDecidesAsTheSubtraction) {
  std::mt19937_64 g(29);
  const double tolerances[] = {0, 0.25e-9, 0.5e-9, 1e-9, 2e-9, 4e-9};
  long decided = 0;
  constexpr long kCount = 300000;
  for (long n = 0; n < kCount && !HasFailure(); ++n) {
    double stored = 0;
    Float80 unrounded;
    // A random 64-bit significand with exponent x (unbiased), either sign.
    auto value = [&g](int x) {
      return Float80::fromBits(
          static_cast<std::uint16_t>((below(g, 2) << 15) | static_cast<unsigned>(16383 + x)),
          (std::uint64_t{1} << 63) | g());
    };
    switch (below(g, 6)) {
      case 0:  // stored the rounded value: the remainder below 2^-30 or beyond
        unrounded = value(static_cast<int>(below(g, 8)) + 20);
        stored = static_cast<double>(unrounded);
        break;
      case 1: {  // a few doubles away, at any size
        unrounded = value(static_cast<int>(below(g, 2000)) - 1000);
        std::uint64_t bits = TESTING::bits64(static_cast<double>(unrounded));
        bits += static_cast<std::uint64_t>(TESTING::pick(g, -3, 3));
        stored = std::bit_cast<double>(bits);
        break;
      }
      case 2: {  // about a tolerance away, either side
        unrounded = value(static_cast<int>(below(g, 40)) - 20);
        const double t = tolerances[below(g, 6)] * (below(g, 2) ? 1 : -1);
        stored = static_cast<double>(unrounded) + t;
        break;
      }
      case 3:  // zeros, the ends of the range, NaNs and infinities
      {
        const double ends[] = {
            0.0, -0.0, std::numeric_limits<double>::max(), -0x1p1000, 0x1p-1074, kInf, -kInf, kNaN};
        stored = ends[below(g, 8)];
        const Float80 others[] = {Float80(0.0),  Float80(-0.0), Float80(kInf),
                                  Float80(kNaN), value(16383),  value(-16382),
                                  value(1023),   value(-1030),  Float80(stored)};
        unrounded = others[below(g, 9)];
        break;
      }
      default:  // the invariants of conics of the generated kinds
      {
        const Conic c = generated(g);
        const InvariantsOf<Float80> v = conic::invariants<Float80>(c);
        stored = static_cast<double>(below(g, 2) ? v.det3 : v.det2);
        unrounded = below(g, 2) ? v.det3 : conic::invariants<Float80>(generated(g)).det3;
        break;
      }
    }
    bool ok = false;
    const bool equal = conic::fast::differenceWithinByDoubles(stored, unrounded, ok);
    if (!ok) continue;
    ++decided;
    ASSERT_EQ(equal, conic::differenceWithin<Float80>(stored, unrounded))
        << std::hexfloat << stored << " " << bits80(unrounded);
  }
  EXPECT_GT(decided, kCount / 2);
  EXPECT_LT(decided, kCount);
}

// The whole test as the program does it, in both types: halving, the first
// conic's invariants stored rounded, the second's compared unrounded.
TEST(ConicChain, VerdictsAndStoredValuesMatchX87) {
#if SOLVERS_TEST_X87
  std::mt19937_64 g(1225);
  for (long n = 0; n < 300000 && !HasFailure(); ++n) {
    Conic first = generated(g), second = generated(g);
    if (below(g, 3) == 0) {  // the same conic moved a little: differences near the tolerance
      second = first;
      for (double* f : {&second.a11, &second.a22, &second.a33})
        *f += static_cast<double>(TESTING::pick(g, -30, 30)) * 1e-10;
    }
    for (double* f : {&first.a12, &first.a13, &first.a23, &second.a12, &second.a13, &second.a23})
      *f = *f * 2;  // as read, before the halving
    Conic p1 = first, p2 = second;
    conic::prepare(p1);
    const conic::Invariants v2 = conic::prepare(p2);
    for (double* f : {&first.a12, &first.a13, &first.a23, &second.a12, &second.a13, &second.a23})
      *f = *f * 0.5;
    const InvariantsOf<long double> x1 = conic::invariants<long double>(first),
                                    x2 = conic::invariants<long double>(second);
    const double s[3] = {static_cast<double>(x1.trace), static_cast<double>(x1.det2),
                         static_cast<double>(x1.det3)};
    const double stored[3] = {p1.trace, p1.det2, p1.det3};
    const long double want[3] = {x2.trace, x2.det2, x2.det3};
    const EXT::Real got[3] = {v2.trace, v2.det2, v2.det3};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(TESTING::bits64(stored[k]), TESTING::bits64(s[k])) << show(first);
      EXPECT_EQ(bits80(got[k]), bits80(want[k])) << show(second);
      EXPECT_EQ(conic::agrees(s[k], got[k]), conic::differenceWithin<long double>(s[k], want[k]))
          << show(first) << " / " << show(second);
      EXPECT_EQ(conic::differenceWithin<Float80>(
                    s[k], Float80::fromBits(bits80(want[k]).signExp, bits80(want[k]).significand)),
                conic::differenceWithin<long double>(s[k], want[k]))
          << show(first) << " / " << show(second);
    }
    EXPECT_EQ(conic::congruent(p1, v2), conic::differenceWithin<long double>(s[0], want[0]) &&
                                            conic::differenceWithin<long double>(s[1], want[1]) &&
                                            conic::differenceWithin<long double>(s[2], want[2]));
  }
#else
  GTEST_SKIP() << "long double is not x87 here";
#endif
}

}  // namespace
