// SPDX-License-Identifier: MIT
// EXT::Float80: worked values pinned on every platform, and bit-for-bit
// agreement with x87 over millions of generated cases where long double is x87.
#include "toolkit/extended.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "extended_cases.hpp"

namespace {

using EXT::Float80;
using TESTING::bits64;

// One row: an expression already computed by Float80 and the encoding it must have. se is the sign
// bit above the 15-bit exponent, biased by 16383, and m is the significand with its leading 1
// stored.
struct Pinned {
  const char* what;
  Float80 value;
  std::uint16_t se;
  std::uint64_t m;
};

// The explicit leading 1 of an extended significand. With an exponent field of 0x3FFF, a
// significand of just this bit is 1.0.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// The expected words are literals, so this runs without x87. For 1 / 3 the exponent field 0x3FFD
// means 2^-2, and the significand 1.0101... in binary is rounded up in its last place, giving a
// final B. 2 / 3 has the same significand one exponent higher.
TEST(ToolkitFloat80, WorkedValuesHaveTheirX87Encodings) {
  const Float80 inf = Float80(std::numeric_limits<double>::infinity());
  const Float80 tiny = Float80::fromBits(0, 1);  // the least extended denormal
  // Two of the ties traced: 2^64 - 1 fills all 64 bits, so adding 1/2 lands midway to 2^64, whose
  // significand is even, and the result moves up to exponent 0x403F. Likewise 1.5 units of the
  // least denormal lie midway between 1 and 2 and go to 2.
  const Pinned cases[] = {
      {"1 / 3", Float80(1) / 3, 0x3FFD, 0xAAAAAAAAAAAAAAABu},
      {"2 / 3", Float80(2) / 3, 0x3FFE, 0xAAAAAAAAAAAAAAABu},
      {"1 / 3 * 3", Float80(1) / 3 * 3, 0x3FFF, kTop},
      {"1e-9 widened", Float80(1e-9), 0x3FE1, 0x89705F4136B4A800u},
      {"2^64 - 1 exact", Float80(~std::uint64_t{0}), 0x403E, ~std::uint64_t{0}},
      {"INT64_MIN exact", Float80(std::numeric_limits<std::int64_t>::min()), 0xC03E, kTop},
      {"(2^64 - 1) + 1/2 ties to even", Float80(~std::uint64_t{0}) + 0.5, 0x403F, kTop},
      {"x - x is +0", Float80(-3) - Float80(-3), 0x0000, 0},
      {"-0 + -0 is -0", Float80(-0.0) + Float80(-0.0), 0x8000, 0},
      {"0 * -1 is -0", Float80(0) * -1, 0x8000, 0},
      {"inf - inf is the default NaN", inf - inf, 0xFFFF, 0xC000000000000000u},
      {"0 / 0 is the default NaN", Float80(0) / 0, 0xFFFF, 0xC000000000000000u},
      {"0 * inf is the default NaN", Float80(0) * inf, 0xFFFF, 0xC000000000000000u},
      {"1 / -0 is -inf", Float80(1) / Float80(-0.0), 0xFFFF, kTop},
      {"least denormal / 2 ties to 0", tiny / 2, 0x0000, 0},
      {"least denormal * 1.5 rounds to 2 units", tiny * 1.5, 0x0000, 2},
      {"largest * 2 overflows", Float80::fromBits(0x7FFE, ~std::uint64_t{0}) * 2, 0x7FFF, kTop},
      {"least double denormal widened", Float80(5e-324), 0x3BCD, kTop},
      {"NaN operands: the larger significand wins",
       Float80::fromBits(0xFFFF, 0xC000000000000005u) +
           Float80::fromBits(0x7FFF, 0xC000000000000001u),
       0xFFFF, 0xC000000000000005u},
      {"NaN operands: a quiet one beats a signalling one",
       Float80::fromBits(0x7FFF, 0x8000000000000009u) *
           Float80::fromBits(0xFFFF, 0xC000000000000001u),
       0xFFFF, 0xC000000000000001u},
      {"NaN operands: equal significands, the positive one",
       Float80::fromBits(0xFFFF, 0xC000000000000003u) -
           Float80::fromBits(0x7FFF, 0xC000000000000003u),
       0x7FFF, 0xC000000000000003u},
      {"a signalling NaN comes out quieted", Float80::fromBits(0x7FFF, 0x8000000000000001u) / 3,
       0x7FFF, 0xC000000000000001u},
      {"unary minus flips a NaN's sign only", -Float80::fromBits(0x7FFF, 0x8000000000000001u),
       0xFFFF, 0x8000000000000001u},
  };
  // The two words are compared rather than the values, because == is false for a NaN and cannot
  // tell -0 from +0.
  for (const Pinned& c : cases) {
    EXPECT_EQ(c.value.signExp(), c.se) << c.what;
    EXPECT_EQ(c.value.significand(), c.m) << c.what;
  }
}

// Narrowing drops the low 11 of 64 significand bits, so one unit of a double near 1 is 0x800 here
// and a tie is 0x400. The row with 0x401 is just past the tie and must round up to the next
// double.
TEST(ToolkitFloat80, RoundsToDoubleLikeX87) {
  struct Rounding {
    const char* what;
    Float80 value;
    // The double's own bit pattern, so that the sign of a zero and the payload of a NaN count too.
    std::uint64_t bits;
  };
  // Near the bottom of the range the rounding position moves. Exponent field 0x3C00 with all ones
  // is just under 2^-1022, and rounding carries it into the least normal double. At the top,
  // 0x43FF is 2^1024, one binade past the largest double.
  const Rounding cases[] = {
      {"1 / 3", Float80(1) / 3, 0x3FD5555555555555u},
      {"2^53 + 1 ties to even", Float80(9007199254740993LL), 0x4340000000000000u},
      {"2^53 + 3 ties up", Float80(9007199254740995LL), 0x4340000000000002u},
      {"just above a tie", Float80::fromBits(0x3FFF, kTop | 0x401), 0x3FF0000000000001u},
      {"least double denormal", Float80(5e-324), 0x0000000000000001u},
      {"half the least denormal ties to 0", Float80(5e-324) / 2, 0x0000000000000000u},
      {"three halves of it round to 2 units", Float80(5e-324) * 3 / 2, 0x0000000000000002u},
      {"just below the least normal rounds up to it", Float80::fromBits(0x3C00, ~std::uint64_t{0}),
       0x0010000000000000u},
      {"an extended denormal is 0 as a double", Float80::fromBits(0, 12345), 0x0000000000000000u},
      {"-tiny keeps its sign", -Float80::fromBits(0, 12345), 0x8000000000000000u},
      {"above the double range overflows", Float80::fromBits(0x43FF, kTop), 0x7FF0000000000000u},
      {"the largest double rounds up to inf", Float80::fromBits(0x43FE, ~std::uint64_t{0}),
       0x7FF0000000000000u},
      {"a NaN keeps its top 52 fraction bits, quieted",
       Float80::fromBits(0xFFFF, 0x8000000000000801u), 0xFFF8000000000001u},
      {"the default NaN", Float80(0) / 0, 0xFFF8000000000000u},
  };
  for (const Rounding& c : cases) EXPECT_EQ(bits64(static_cast<double>(c.value)), c.bits) << c.what;
}

TEST(ToolkitFloat80, ComparisonsAreFalseWithANaNAndZerosAreEqual) {
  const Float80 nan = Float80(0) / 0, one = Float80(1);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  // The terms are joined with ||, so one ordered comparison that wrongly holds is enough to fail
  // the line.
  EXPECT_FALSE(nan < one || nan <= one || nan > one || nan >= one || one < nan || one >= nan);
  EXPECT_TRUE(Float80(0.0) == Float80(-0.0));
  EXPECT_FALSE(Float80(-0.0) < Float80(0.0));
  // Among negatives the order of magnitudes reverses: -1 is below the negative denormal nearest
  // zero, although its exponent field is the larger.
  EXPECT_TRUE(Float80(-2) < Float80(-1) && Float80(-1) < Float80::fromBits(0x8000, 1));
  EXPECT_TRUE(Float80::fromBits(0, 1) > Float80(0.0));
  EXPECT_TRUE(Float80(1e-9) > Float80(1) / 1000000000);  // the double nearest 1e-9 is above it
  EXPECT_FALSE(Float80(0.1) * 10 == 1);                  // 1 + 2^-54, exact
  EXPECT_TRUE(Float80(0.1) * 10 == Float80(1) + Float80(0x1p-54));
}

// The checks are made by the compiler: if an operation used here stops being usable in a constant
// expression, or folds to other bits, the file no longer builds.
TEST(ToolkitFloat80, ConstantsFoldAtCompileTime) {
  constexpr Float80 third = Float80(1) / 3;
  static_assert(third.significand() == 0xAAAAAAAAAAAAAAABu);
  // The extended product is 1 + 2^-54. That is a quarter of the spacing of doubles above 1, so
  // narrowing gives exactly 1.
  static_assert(static_cast<double>(Float80(0.1) * 10) == 1.0);
  SUCCEED();
}

// The 128-bit steps in whichever form this build takes (64-bit words under
// SOLVERS_PORTABLE_WIDE and on 32-bit targets): q d + r rebuilds the dividend
// with r < d, for divisors of every width, and a product divides back exactly.
TEST(ToolkitFloat80, WideStepsAgreeWithEachOther) {
  namespace wide = EXT::wide;
  // A fixed seed, so a failure comes back with the same operands on the next run.
  ext_cases::Generator gen(1225);
  // The first 100 rounds pair each edge with each edge: n = 37 takes a = edges[7], all ones, and d
  // = edges[3], 0xFFFFFFFF. None may be zero, since each also serves as a divisor.
  const std::uint64_t edges[] = {1,
                                 2,
                                 3,
                                 0xFFFFFFFFu,
                                 0x100000000u,
                                 kTop,
                                 kTop | 1,
                                 ~std::uint64_t{0},
                                 0xFFFFFFFF00000000u,
                                 0x80000000FFFFFFFFu};
  long bad = 0;
  for (int n = 0; n < 200000; ++n) {
    const std::uint64_t a = n < 100 ? edges[n % 10] : gen.bits() >> gen.below(64);
    // The shift varies the divisor's width, and the final | 1 keeps it from becoming zero.
    const std::uint64_t d = n < 100 ? edges[n / 10] : (gen.bits() >> gen.below(64)) | 1;
    const wide::U128 p = wide::mul64(a, d);
    // Since a is below 2^64, the high word of a * d is below d, so this quotient fits in 64 bits
    // and must be a with nothing left over.
    const wide::QuotRem back = wide::div128(p.hi, p.lo, d);
    // The high word must stay below the divisor: with hi >= d the quotient would need more than 64
    // bits.
    const std::uint64_t lo = gen.bits(), hi = gen.below(d);  // a quotient below 2^64
    const wide::QuotRem qr = wide::div128(hi, lo, d);
    const wide::U128 again = wide::add(wide::mul64(qr.q, d), {0, qr.r});
    // The remainder bound matters as well as the rebuilt dividend: a quotient one too small with a
    // remainder d too large would rebuild it just the same.
    if (back.q != a || back.r != 0 || qr.r >= d || again.hi != hi || again.lo != lo) {
      if (++bad <= 5) ADD_FAILURE() << std::hex << a << " * " << d << ", " << hi << ":" << lo;
    }
  }
  EXPECT_EQ(bad, 0);
  // The pair is {hi, lo}, so {4, 0} is 2^66 and shifting by 65 gives exactly 2. Bits shifted out
  // are not forgotten but leave the lowest bit set, even when the shift is wider than the 128
  // bits, as here. Rounding needs that to tell a tie from a value just above it.
  EXPECT_EQ(wide::shiftRightJam({0, 1}, 200).lo, 1u);
  EXPECT_EQ(wide::shiftRightJam({1, 0}, 64).lo, 1u);
  EXPECT_EQ(wide::shiftRightJam({4, 0}, 65).lo, 2u);
  EXPECT_EQ(wide::shiftRightJam({4, 1}, 65).lo, 3u);  // 2, and a sticky bit for the 1 lost
  EXPECT_EQ(wide::shiftRightJam({kTop, 0}, 127).lo, 1u);
}

#if EXT_HAVE_X87

// Every kind of case against the native x87 result, bit for bit.
void compareWithX87(ext_cases::Kind kind, long count, std::uint64_t seed) {
  // Both evaluations below get the same Case, so a difference comes from the arithmetic and not
  // from the operands.
  ext_cases::Generator gen(seed);
  long differences = 0;
  for (long n = 0; n < count; ++n) {
    const ext_cases::Case c = gen.next(kind);
    std::uint64_t want[ext_cases::kMaxWords] = {}, got[ext_cases::kMaxWords] = {};
    ext_cases::evaluate<long double>(c, want);
    ext_cases::evaluate<Float80>(c, got);
    bool same = true;
    // Just the words this kind produces are compared; the rest of both arrays stays zero.
    for (int k = 0; k < ext_cases::kOutWords[kind]; ++k) same = same && want[k] == got[k];
    // The count rises on a mismatch alone, and the text is built for the first five; the final
    // check still reports the full number.
    if (!same && ++differences <= 5) {
      std::string text;
      // The longest piece is a space, two 16-digit words, a slash and the terminator, 35
      // characters in all.
      char buf[40];
      for (int k = 0; k < ext_cases::kInWords[kind]; ++k) {
        std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(c.in[k]));
        text += buf;
      }
      text += " ->";
      for (int k = 0; k < ext_cases::kOutWords[kind]; ++k) {
        std::snprintf(buf, sizeof buf, " %016llx/%016llx", static_cast<unsigned long long>(want[k]),
                      static_cast<unsigned long long>(got[k]));
        text += buf;
      }
      ADD_FAILURE() << ext_cases::kKindNames[kind] << " case " << n << " (x87/software):" << text;
    }
  }
  EXPECT_EQ(differences, 0) << ext_cases::kKindNames[kind] << ": differences in " << count
                            << " cases";
}

// GoogleTest accepts letters, digits and underscores in a parameter's name, so spaces are
// replaced.
std::string kindName(const ::testing::TestParamInfo<ext_cases::Kind>& kind) {
  std::string name = ext_cases::kKindNames[kind.param];
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return name;
}

// The edges of the inline paths, every pair: exponents 0 to 70 apart, a
// power-of-two larger operand with a difference falling a binade, cancellation
// of many places, carries out of the top, results at the ends of the normal
// ranges (extended and double), and quotients at a half.
TEST(ToolkitFloat80, InlinePathEdgesMatchX87) {
  // The low bits are chosen around double rounding: kTop | 0x400 is exactly half a double unit
  // above 1 and kTop | 0x800 a whole one. The all-ones patterns carry out of the top when rounded
  // up.
  const std::uint64_t sigs[] = {kTop,
                                kTop | 1,
                                ~std::uint64_t{0},
                                kTop | (kTop >> 1),
                                kTop | 0x400,
                                kTop | 0x800,
                                ~std::uint64_t{0} - 1,
                                0xC000000000000001u,
                                kTop | (std::uint64_t{1} << 11),
                                0xAAAAAAAAAAAAAAABu};
  // Biased exponents of the larger operand. 16383 - 1022 and 16383 + 1023 are the least and
  // greatest normal exponents of a double; 1 and 0x7FFE are those of the extended format.
  const int bases[] = {1,      2,     64, 66, 16383, 16383 - 1022, 16383 - 1021, 16383 + 1023,
                       0x7FFD, 0x7FFE};
  long differences = 0, cases = 0;
  // Takes the significand before the sign and exponent word for each operand, and loads the same
  // words into both types.
  auto check = [&](const char* op, std::uint64_t ma, std::uint64_t sa, std::uint64_t mb,
                   std::uint64_t sb) {
    const Float80 fa = ext_cases::fromWords<Float80>(ma, sa),
                  fb = ext_cases::fromWords<Float80>(mb, sb);
    const long double la = ext_cases::fromWords<long double>(ma, sa),
                      lb = ext_cases::fromWords<long double>(mb, sb);
    Float80 f;
    long double l = 0;
    switch (op[0]) {
      case '+':
        f = fa + fb;
        l = la + lb;
        break;
      case '-':
        f = fa - fb;
        l = la - lb;
        break;
      case '*':
        f = fa * fb;
        l = la * lb;
        break;
      default:
        f = fa / fb;
        l = la / lb;
        break;
    }
    std::uint64_t want[2], got[2];
    ext_cases::toWords(l, want);
    ext_cases::toWords(f, got);
    // The results must also agree after narrowing to double, and so must the first operand. The
    // second operand gets its turn as the first in the swapped call.
    const bool same = want[0] == got[0] && want[1] == got[1] &&
                      bits64(static_cast<double>(f)) == bits64(static_cast<double>(l)) &&
                      bits64(static_cast<double>(fa)) == bits64(static_cast<double>(la));
    ++cases;
    if (!same && ++differences <= 5)
      ADD_FAILURE() << op << " " << std::hex << sa << ":" << ma << " " << sb << ":" << mb;
  };
  for (const int base : bases)
    for (int diff = 0; diff <= 70; ++diff) {
      // Exponent field 0 would be a denormal, so the walk stops at 1: base 1 gives one distance,
      // base 64 gives 64, and the large bases all 71.
      if (base - diff < 1) break;
      for (const std::uint64_t ma : sigs)
        for (const std::uint64_t mb : sigs)
          for (const std::uint64_t signs : {0u, 1u, 2u, 3u}) {
            // Bit 0 of signs is the sign of a and bit 1 that of b, each moved to bit 15. For signs
            // = 2, a is positive and b negative.
            const std::uint64_t sa = static_cast<std::uint64_t>(base) | (signs & 1) << 15;
            const std::uint64_t sb = static_cast<std::uint64_t>(base - diff) | (signs >> 1) << 15;
            for (const char* op : {"+", "-", "*", "/"}) {
              check(op, ma, sa, mb, sb);
              // Swapped, the operand with the smaller exponent comes first, which takes
              // subtraction and division through different results.
              check(op, mb, sb, ma, sa);
            }
          }
    }
  EXPECT_EQ(differences, 0) << "in " << cases << " cases";
}

// Encodings x87 never produces, reachable through fromBits: pseudo-denormals
// are values, the other kinds invalid operands. Each kind against every other
// operand, as either side of each operation, and on its own rounded to double.
TEST(ToolkitFloat80, NonCanonicalEncodingsMatchX87) {
  // kOdds is the number of kinds: it sizes the names and bounds the loops, so it must stay last,
  // with the names in the same order.
  enum Odd { kPseudoDenormal, kUnnormal, kPseudoZero, kPseudoInf, kPseudoNaN, kOdds };
  const char* const names[kOdds] = {"pseudo-denormal", "unnormal", "pseudo-zero", "pseudo-infinity",
                                    "pseudo-NaN"};
  ext_cases::Generator gen(20261225);
  // An operand of the kind: sign, exponent field and significand as x87 stores them.
  auto odd = [&](int kind, std::uint64_t& m, std::uint64_t& se) {
    const std::uint64_t sign = (gen.bits() & 1) << 15;
    const std::uint64_t edgeExp[] = {1, 2, 16383, 0x7FFD, 0x7FFE};
    // A quarter of the draws take an exponent at an edge, the rest any from 1 to 0x7FFE. Fields 0
    // and 0x7FFF are left out because the cases below set them where a kind needs them.
    const std::uint64_t e = gen.below(4) == 0 ? edgeExp[gen.below(5)] : 1 + gen.below(0x7FFE);
    const std::uint64_t low = gen.bits() >> gen.below(64);  // a few bits or many
    switch (kind) {
      case kPseudoDenormal:
        // The leading bit is set although the exponent field is 0. A zero fraction is forced at
        // times, since it gives the smallest such value, equal to the least normal.
        m = kTop | (gen.below(4) == 0 ? 0 : low);
        se = sign;
        break;
      case kUnnormal:
        // A normal exponent without the leading bit. The | 1 keeps the significand from being
        // zero, which would make it a pseudo-zero.
        m = (low & ~kTop) | 1;
        se = sign | e;
        break;
      case kPseudoZero:
        m = 0;
        se = sign | e;
        break;
      case kPseudoInf:
        m = 0;
        se = sign | 0x7FFF;
        break;
      default:
        // The leading bit is clear, bit 62 is drawn at random so both quiet and signalling
        // patterns occur, and | 1 keeps it apart from the pseudo-infinity.
        m = (low & ~kTop) | (gen.below(2) << 62) | 1;
        se = sign | 0x7FFF;
        break;
    }
  };
  const ext_cases::Kind ops[] = {ext_cases::kAdd, ext_cases::kSub, ext_cases::kMul,
                                 ext_cases::kDiv};
  for (int kind = 0; kind < kOdds; ++kind) {
    long differences = 0, cases = 0;
    auto check = [&](const ext_cases::Case& c) {
      std::uint64_t want[ext_cases::kMaxWords] = {}, got[ext_cases::kMaxWords] = {};
      ext_cases::evaluate<long double>(c, want);
      ext_cases::evaluate<Float80>(c, got);
      ++cases;
      bool same = true;
      for (int k = 0; k < ext_cases::kOutWords[c.kind]; ++k) same = same && want[k] == got[k];
      if (!same && ++differences <= 5) {
        std::string text;
        char buf[40];
        for (int k = 0; k < ext_cases::kInWords[c.kind]; ++k) {
          std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(c.in[k]));
          text += buf;
        }
        ADD_FAILURE() << names[kind] << " " << ext_cases::kKindNames[c.kind] << ":" << text;
      }
    };
    for (int n = 0; n < 20000; ++n) {
      ext_cases::Case c{};
      odd(kind, c.in[0], c.in[1]);
      // The conversion is checked first, while the second operand is still zero; the loop then
      // reuses the same Case with the same odd first operand.
      c.kind = ext_cases::kToDouble;
      check(c);
      for (const ext_cases::Kind op : ops) {
        // The other operand: any generated value (zeros, denormals, infinities
        // and NaNs among them), or another odd encoding of any kind.
        std::uint64_t m = 0, se = 0;
        if (gen.below(3) == 0) {
          odd(static_cast<int>(gen.below(kOdds)), m, se);
        } else {
          // Just the second operand of the generated case is taken, so its values are distributed
          // as that operation's own cases are.
          const ext_cases::Case other = gen.next(op);
          m = other.in[2];
          se = other.in[3];
        }
        c.kind = op;
        c.in[2] = m;
        c.in[3] = se;
        check(c);
        // The copy exchanges the operands and leaves c intact, since its first operand is needed
        // for the next operation.
        ext_cases::Case swapped = c;
        swapped.in[0] = m;
        swapped.in[1] = se;
        swapped.in[2] = c.in[0];
        swapped.in[3] = c.in[1];
        check(swapped);
      }
    }
    // Each kind makes 20000 rounds of one conversion and four operations in both orders, 180000
    // cases.
    EXPECT_EQ(differences, 0) << names[kind] << ": in " << cases << " cases";
  }
}

// Divisions that once overflowed the hardware quotient (SIGFPE): an unnormal
// or pseudo-zero divisor, and a pseudo-denormal dividend, must give x87's bits.
TEST(ToolkitFloat80, DivisionByAnyEncodingDoesNotTrap) {
  // A 128-by-64-bit hardware division traps when the high word is not below the divisor, which a
  // significand without its leading bit can cause. The last row divides the least denormal by a
  // pseudo-denormal worth 2^63 times as much, so the quotient is 2^-63.
  const struct {
    std::uint16_t sa;
    std::uint64_t ma;
    std::uint16_t sb;
    std::uint64_t mb;
  } cases[] = {{0x39EA, 0x96E5B61A776CBB64u, 0x2EBE, 0x2C461069409C68B4u},
               {0x3FFF, kTop, 0x3FFF, 1},
               {0x7FFE, ~std::uint64_t{0}, 0x0001, 0},
               {0x0000, kTop | 5, 0x3FFF, kTop | 3},
               {0x0000, 1, 0x0000, kTop}};
  for (const auto& c : cases) {
    const long double la = ext_cases::fromWords<long double>(c.ma, c.sa),
                      lb = ext_cases::fromWords<long double>(c.mb, c.sb);
    std::uint64_t want[2], got[2];
    ext_cases::toWords(la / lb, want);
    // fromBits takes the sign and exponent word first, while fromWords above takes the significand
    // first.
    ext_cases::toWords(Float80::fromBits(c.sa, c.ma) / Float80::fromBits(c.sb, c.mb), got);
    EXPECT_EQ(want[0], got[0]) << std::hex << c.sa << ":" << c.ma << " / " << c.sb << ":" << c.mb;
    EXPECT_EQ(want[1], got[1]) << std::hex << c.sa << ":" << c.ma << " / " << c.sb << ":" << c.mb;
  }
}

class ToolkitFloat80AgainstX87 : public ::testing::TestWithParam<ext_cases::Kind> {};

TEST_P(ToolkitFloat80AgainstX87, SameBitsOverMillionsOfCases) {
  const ext_cases::Kind kind = GetParam();
  // Adding the kind to the seed gives each kind its own sequence, the same on every run.
  compareWithX87(kind, 2000000, 20261222 + kind);
}

// Makes one separately named test for each kind listed. A kind added to ext_cases gets no run here
// until it is added to this list.
INSTANTIATE_TEST_SUITE_P(EveryOperation, ToolkitFloat80AgainstX87,
                         ::testing::Values(ext_cases::kAdd, ext_cases::kSub, ext_cases::kMul,
                                           ext_cases::kDiv, ext_cases::kToDouble,
                                           ext_cases::kFromDouble, ext_cases::kFromInt),
                         kindName);

#endif

}  // namespace
