// SPDX-License-Identifier: MIT
// The software extended type's 128-bit steps (EXT::wide) in whichever form
// this build takes; the suite builds this file twice, once as configured and
// once in 64-bit words (SOLVERS_PORTABLE_WIDE). Each step against the
// compiler's __int128 at every shift distance and bit position, with a low bit
// set in each word; then, where long double is x87, the operations that align,
// normalise and round with them at every distance from 0 to 130 places.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "testing/extended_bits.hpp"
#include "toolkit/extended.hpp"

namespace {

namespace wide = EXT::wide;
using EXT::Float80;
using TESTING::bits64;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

std::uint64_t bit(int p) { return std::uint64_t{1} << p; }

// Every single bit, each with a low bit beside it in the same word and in
// the other, and words of all ones.
[[maybe_unused]] std::vector<wide::U128> values() {
  std::vector<wide::U128> v = {{0, 0},     {~0ULL, ~0ULL}, {~0ULL, 0},
                               {0, ~0ULL}, {kTop, 1},      {1, kTop}};
  for (int p = 0; p < 128; ++p) {
    const wide::U128 x = p < 64 ? wide::U128{0, bit(p)} : wide::U128{bit(p - 64), 0};
    v.push_back(x);
    v.push_back({x.hi, x.lo | 1});
    v.push_back({x.hi | 1, x.lo});
    v.push_back({x.hi | 2, x.lo});
    v.push_back({x.hi, x.lo | kTop});
  }
  return v;
}

#if defined(__SIZEOF_INT128__)

__extension__ using U = unsigned __int128;

U asInt(wide::U128 x) { return (static_cast<U>(x.hi) << 64) | x.lo; }

::testing::AssertionResult same(wide::U128 got, U want) {
  if (asInt(got) == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "got " << got.hi << ":" << got.lo << ", want "
         << static_cast<std::uint64_t>(want >> 64) << ":" << static_cast<std::uint64_t>(want);
}

TEST(ToolkitWideSteps, ShiftsAtEveryDistance) {
  for (const wide::U128 x : values()) {
    const U u = asInt(x);
    SCOPED_TRACE(::testing::Message() << std::hex << x.hi << ":" << x.lo);
    for (int n = 0; n <= 130; ++n) {
      SCOPED_TRACE(n);
      // Every bit shifted out or-ed into the last place.
      const U lost = n == 0 ? 0 : n >= 128 ? u : u & ((U{1} << n) - 1);
      const U jammed = (n >= 128 ? 0 : u >> n) | (lost != 0 ? 1 : 0);
      ASSERT_TRUE(same(wide::shiftRightJam(x, n), jammed));
      if (n < 128) {
        ASSERT_TRUE(same(wide::shiftLeft(x, n), u << n));
      }
    }
    if (u != 0) {
      int zeros = 0;
      while (((u << zeros) >> 127) == 0) ++zeros;
      ASSERT_EQ(wide::countlZero(x), zeros);
    }
  }
}

TEST(ToolkitWideSteps, SumsAndDifferencesWrapAt128Bits) {
  const std::vector<wide::U128> v = values();
  for (const wide::U128 a : v)
    for (const wide::U128 b : v) {
      ASSERT_TRUE(same(wide::add(a, b), asInt(a) + asInt(b)))
          << std::hex << a.hi << ":" << a.lo << " + " << b.hi << ":" << b.lo;
      ASSERT_TRUE(same(wide::sub(a, b), asInt(a) - asInt(b)))
          << std::hex << a.hi << ":" << a.lo << " - " << b.hi << ":" << b.lo;
    }
}

TEST(ToolkitWideSteps, ProductsAndQuotientsOfEveryBitPosition) {
  std::vector<std::uint64_t> words = {~0ULL,        ~0ULL - 1, 0xFFFFFFFFu,
                                      0x100000000u, kTop | 1,  0xAAAAAAAAAAAAAAABu};
  for (int p = 0; p < 64; ++p) {
    words.push_back(bit(p));
    words.push_back(bit(p) | 1);
    words.push_back(bit(p) | kTop);
    words.push_back(~0ULL >> p);
  }
  for (const std::uint64_t a : words)
    for (const std::uint64_t b : words) {
      ASSERT_TRUE(same(wide::mul64(a, b), static_cast<U>(a) * b)) << std::hex << a << " * " << b;
      // (hi:lo) / d for a quotient below 2^64: hi < d.
      const std::uint64_t d = b;
      for (const std::uint64_t hi : {std::uint64_t{0}, d - 1, d >> 1, a % d}) {
        const U num = (static_cast<U>(hi) << 64) | a;
        const wide::QuotRem qr = wide::div128(hi, a, d);
        ASSERT_EQ(qr.q, static_cast<std::uint64_t>(num / d))
            << std::hex << hi << ":" << a << " / " << d;
        ASSERT_EQ(qr.r, static_cast<std::uint64_t>(num % d))
            << std::hex << hi << ":" << a << " / " << d;
      }
    }
}

#endif

#if SOLVERS_TEST_X87

long double native(Float80 x) {
  long double l = 0;
  const std::uint64_t m = x.significand();
  const std::uint16_t se = x.signExp();
  std::memcpy(&l, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&l) + 8, &se, 2);
  return l;
}

// Significands whose low bits land in either word once aligned, or decide a
// tie: the bits just above the last place, the last place itself, bits 1
// and 2 alone, and the top of the low half.
const std::uint64_t kSignificands[] = {kTop,
                                       kTop | 1,
                                       kTop | 2,
                                       kTop | 3,
                                       kTop | 4,
                                       kTop | 6,
                                       kTop | 0x400,
                                       kTop | (std::uint64_t{1} << 31),
                                       kTop | (std::uint64_t{1} << 32) | 2,
                                       kTop | (kTop >> 1),
                                       0xC000000000000001u,
                                       ~0ULL - 1,
                                       ~0ULL};

class AlongsideX87 {
 public:
  void check(const char* op, Float80 a, Float80 b) {
    const long double la = native(a), lb = native(b);
    Float80 f;
    long double l = 0;
    switch (op[0]) {
      case '+':
        f = a + b;
        l = la + lb;
        break;
      case '-':
        f = a - b;
        l = la - lb;
        break;
      case '*':
        f = a * b;
        l = la * lb;
        break;
      default:
        f = a / b;
        l = la / lb;
        break;
    }
    ++cases_;
    const bool agree = TESTING::bits80(f) == TESTING::bits80(l) &&
                       bits64(static_cast<double>(f)) == bits64(static_cast<double>(l));
    if (!agree && ++differences_ <= 5)
      ADD_FAILURE() << std::hex << a.signExp() << ":" << a.significand() << " " << op << " "
                    << b.signExp() << ":" << b.significand() << ": x87 " << TESTING::bits80(l)
                    << ", software " << TESTING::bits80(f);
  }
  void checkToDouble(Float80 a) {
    ++cases_;
    if (bits64(static_cast<double>(a)) != bits64(static_cast<double>(native(a))) &&
        ++differences_ <= 5)
      ADD_FAILURE() << std::hex << a.signExp() << ":" << a.significand() << " to double";
  }
  ~AlongsideX87() { EXPECT_EQ(differences_, 0) << "in " << cases_ << " cases"; }

 private:
  long cases_ = 0, differences_ = 0;
};

// Sums and differences of operands 0 to 130 places apart (the one that aligned
// them at 65 places once lost the bits shifted out of the high word: 2^36 -
// (2^62 + 1) 2^-91 rounded up), the smaller operand a denormal too.
TEST(ToolkitWideSteps, SumsAtEveryAlignmentMatchX87) {
  AlongsideX87 x87;
  for (const int base : {16383, 100, 0x7FFE})
    for (int diff = 0; diff <= 130; ++diff)
      for (const std::uint64_t ma : kSignificands)
        for (const std::uint64_t mb : kSignificands)
          for (const unsigned signs : {0u, 0x8000u}) {
            const Float80 a = Float80::fromBits(static_cast<std::uint16_t>(base), ma);
            const int eb = base - diff;
            // Below the normal range: the denormal with the same low bits.
            const Float80 b = eb >= 1
                                  ? Float80::fromBits(static_cast<std::uint16_t>(eb | signs), mb)
                                  : Float80::fromBits(static_cast<std::uint16_t>(signs), mb >> 1);
            for (const char* op : {"+", "-"}) {
              x87.check(op, a, b);
              x87.check(op, b, a);
            }
          }
}

// Products and quotients whose result falls 0 to 131 places below the
// normal range, and values rounded to double denormals at every distance: the
// significand shifted into place once, its lost bits kept as sticky.
TEST(ToolkitWideSteps, ResultsBelowTheNormalRangeAtEveryDistanceMatchX87) {
  AlongsideX87 x87;
  for (int shift = 0; shift <= 131; ++shift)
    for (const std::uint64_t ma : kSignificands)
      for (const std::uint64_t mb : kSignificands) {
        const Float80 small = Float80::fromBits(static_cast<std::uint16_t>(16383 - shift), ma);
        x87.check("*", small, Float80::fromBits(1, mb));
        x87.check("*", Float80::fromBits(1, mb), -small);
        x87.check("/", Float80::fromBits(1, ma),
                  Float80::fromBits(static_cast<std::uint16_t>(16383 + shift), mb));
        // The double's least normal exponent is 16383 - 1022; denormals below.
        x87.checkToDouble(Float80::fromBits(static_cast<std::uint16_t>(16383 - 1022 - shift), ma));
      }
}

#endif

}  // namespace
