// SPDX-License-Identifier: MIT
// The lexer and the converter of scan/ on their own: the block steps against
// each other and against the bytes' definitions, every byte value at every
// position and alignment; the digits' values at every length; the record of
// every form, lexed with runs from each step and from the marks, which must
// be the same; and each path of the converter against strtod. (Against
// fscanf: tests/conic/scanner_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan/number.hpp"

namespace {

using scan::Number;
using scan::u64;

bool isDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }
bool isSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The two classes the lexer asks for, as the masks' parameters.
struct Class {
  const char* name;
  char a, k, b;
  bool (*holds)(unsigned char);
};
const Class kClasses[] = {{"digits", '0', 9, '0', isDigitByte},
                          {"white space", '\t', 4, ' ', isSpaceByte}};

unsigned byDefinition(const char* p, const Class& c) {
  unsigned m = 0;
  for (unsigned i = 0; i < 16; ++i)
    m |= static_cast<unsigned>(c.holds(static_cast<unsigned char>(p[i]))) << i;
  return m;
}

// The bytes that matter next to a number: digits and the bytes just outside
// them ('/' and ':'), ".", "e", signs, white space and the bytes just
// outside it, NUL, DEL and bytes 128..255.
const unsigned char kAround[] = {'0', '5', '9',  '/', ':',  '.',  'e',  'E',  '+',  '-',
                                 ' ', '!', 0x1F, 8,   '\t', '\n', '\v', '\f', '\r', 14,
                                 0,   'x', 'n',  'i', 0x7F, 0x80, 0xB0, 0xB9, 0xFF};

TEST(ScanBlocks, EveryByteValueAtEveryPositionOfEveryAlignment) {
  alignas(64) char buf[64];
  long wrong = 0;
  std::string first;
  for (std::size_t align = 0; align < 16; ++align)
    for (const unsigned char fill : kAround)
      for (std::size_t at = 0; at < 16; ++at)
        for (int v = 0; v < 256; ++v) {
          std::memset(buf, fill, sizeof buf);
          buf[align + at] = static_cast<char>(v);
          const char* const p = buf + align;
          for (const Class& c : kClasses) {
            const unsigned want = byDefinition(p, c);
            const unsigned words = scan::Words::mask(p, c.a, c.k, c.b);
            const unsigned native = scan::Blocks::mask(p, c.a, c.k, c.b);
            if (words == want && native == want) continue;
            if (wrong++ == 0)
              first = std::string(c.name) + ", byte " + std::to_string(v) + " at " +
                      std::to_string(at) + " among " + std::to_string(fill) + ", alignment " +
                      std::to_string(align) + ": words " + std::to_string(words) + ", native " +
                      std::to_string(native) + ", wanted " + std::to_string(want);
          }
        }
  EXPECT_EQ(wrong, 0) << first;
}

TEST(ScanBlocks, RunsStopAtTheirEndOrAtTheBound) {
  std::mt19937_64 g(16);
  alignas(64) char buf[160];
  for (int n = 0; n < 200'000; ++n) {
    for (char& c : buf) c = static_cast<char>(kAround[g() % sizeof kAround]);
    // Long runs of digits or of other bytes too.
    const auto from = static_cast<std::size_t>(g() % 64), span = static_cast<std::size_t>(g() % 70);
    std::memset(buf + from, g() % 2 ? '7' : 'x', std::min(span, sizeof buf - from));
    const char* const p = buf + g() % 32;
    const char* const e = p + g() % 64;
    std::size_t digits = 0, word = 0;
    while (p + digits < e && isDigitByte(static_cast<unsigned char>(p[digits]))) ++digits;
    while (p + word < e && !isSpaceByte(static_cast<unsigned char>(p[word]))) ++word;
    ASSERT_EQ((scan::run<scan::Words, true>(p, e)), digits) << n;
    ASSERT_EQ((scan::run<scan::Blocks, true>(p, e)), digits) << n;
    ASSERT_EQ((scan::run<scan::Words, false>(p, e)), word) << n;
    ASSERT_EQ((scan::run<scan::Blocks, false>(p, e)), word) << n;
  }
}

TEST(ScanDigits, WordsTakeTheFirstByteLowestOnEveryTarget) {
  EXPECT_EQ(scan::word("\x01\x02\x03\x04\x05\x06\x07\x08"), 0x0807060504030201U);
}

TEST(ScanDigits, ValuesOfEveryLengthWhateverFollows) {
  std::mt19937_64 g(19);
  char buf[48];
  for (int n = 0; n < 100'000; ++n) {
    const auto length = static_cast<std::size_t>(g() % 20);
    u64 want = 0;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly one digit among zeros, so every place counts once.
      buf[i] = static_cast<char>('0' + (g() % 3 == 0 ? g() % 10 : 0));
      want = want * 10 + static_cast<u64>(buf[i] - '0');
    }
    for (std::size_t i = length; i < sizeof buf; ++i)
      buf[i] = static_cast<char>(kAround[g() % sizeof kAround]);
    ASSERT_EQ(scan::value(buf, length), want) << std::string(buf, length);
    ASSERT_EQ(scan::fractionValue(buf, length), want) << std::string(buf, length);
  }
  // It reads 24 bytes.
  EXPECT_EQ(scan::value("9999999999999999999     ", 19), 9999999999999999999U);
  EXPECT_EQ(scan::value("00000000000000000001    ", 19), 0U);
}

// The marks of the 64 bytes from `at`, by the step B, as the reader makes them.
template <class B>
u64 marks(const char* at, const Class& c) {
  u64 m = 0;
  for (std::size_t k = 0; k < 64; k += 16) m |= u64{B::mask(at + k, c.a, c.k, c.b)} << k;
  return m;
}

struct Lexed {
  bool got = false;
  Number n;
};

template <class L, class Runs>
Lexed lexWith(const char* p, const char* e, bool final, Runs runs) {
  Lexed r;
  r.n.kind = Number::kInf;  // not what a lexer that says false leaves
  r.got = L::lex(p, e, final, r.n, runs);
  return r;
}

std::string describe(const Lexed& x, const char* base) {
  if (!x.got) return "needs more";
  const Number& n = x.n;
  return "kind " + std::to_string(n.kind) + ", negative " + std::to_string(n.negative) +
         ", digits " + std::to_string(n.digits) + ", significand " +
         std::to_string(n.digits <= 19 ? n.significand : 0) + ", power " + std::to_string(n.power) +
         ", first " + std::to_string(n.first - base) + ", last " + std::to_string(n.last - base) +
         ", value to " + std::to_string(n.valueLast - base);
}

// The token in `text` lexed at every alignment, with the input ending at
// its end or not, by runs from each step and, where white space ends it
// within 64 bytes, from each step's marks: every record the same.
template <class L>
std::string sameByEveryRun(const std::string& text) {
  alignas(64) char buf[256];
  for (std::size_t align = 0; align < 64; ++align) {
    std::memset(buf, ' ', sizeof buf);
    if (align + text.size() + scan::Reader::kPad > sizeof buf) break;
    std::memcpy(buf + align, text.data(), text.size());
    const char* const p = buf + align;
    const char* const e = p + text.size();
    for (const bool final : {false, true}) {
      const Lexed words = lexWith<L>(p, e, final, scan::Unmarked<scan::Words>{});
      const std::string want = describe(words, buf);
      const Lexed native = lexWith<L>(p, e, final, scan::Unmarked<scan::Blocks>{});
      if (describe(native, buf) != want)
        return "native runs: " + describe(native, buf) + "; word runs: " + want;
      // The marks need the white space that ends the token, and the whole
      // token and that byte before e.
      const char* const at = buf + align / 16 * 16;
      const char* stop = p;
      while (stop < e && !isSpaceByte(static_cast<unsigned char>(*stop))) ++stop;
      if (stop == e || stop >= at + 64) continue;
      for (const u64 digits :
           {marks<scan::Words>(at, kClasses[0]), marks<scan::Blocks>(at, kClasses[0])}) {
        const Lexed marked = lexWith<L>(p, e, final, scan::Marked{at, ~digits, stop});
        // From the marks, the rare forms are left to the other runs.
        if (marked.got && describe(marked, buf) != want)
          return "marked runs: " + describe(marked, buf) + "; word runs: " + want;
        if (!marked.got && words.n.kind == Number::kDecimal)
          return "marked runs gave up on a decimal: " + want;
      }
    }
  }
  return "";
}

const std::vector<std::string> kForms = {"0",
                                         "5",
                                         "-7",
                                         "+3",
                                         "12",
                                         "007",
                                         "-0",
                                         "123456789",
                                         "1234567890123456789",
                                         "12345678901234567890",
                                         std::string(70, '9'),
                                         "-",
                                         "+",
                                         ".",
                                         "-.",
                                         "+.",
                                         ".5",
                                         "5.",
                                         "1.5",
                                         "-12.345678901234567",
                                         "0.000001",
                                         "1..5",
                                         "1.5.5",
                                         "e5",
                                         ".e5",
                                         "1e",
                                         "1E",
                                         "1e+",
                                         "1e-",
                                         "1e+x",
                                         "1e5",
                                         "1E-5",
                                         "-1.5e+300",
                                         "1e5.5",
                                         "1e5e5",
                                         "1e++5",
                                         "1e0000000000009",
                                         "1e0000000000000000000000000000009",
                                         "1e1234567890",
                                         "-1e-1234567890",
                                         "0e99999999999",
                                         "1.e5",
                                         "0x",
                                         "0X",
                                         "-0x",
                                         "0x1p3",
                                         "0x.8",
                                         "0xp1",
                                         "0x1.8p-1x",
                                         "00x1",
                                         "nan",
                                         "NaN",
                                         "-nan",
                                         "nan(1)",
                                         "na",
                                         "nax",
                                         "n",
                                         "inf",
                                         "-INF",
                                         "infx",
                                         "infi",
                                         "infin",
                                         "infinity",
                                         "Infinity5",
                                         "infinix",
                                         "i",
                                         "x",
                                         "/",
                                         ":",
                                         "5/",
                                         "5:",
                                         "/5",
                                         ":5",
                                         "1.5/",
                                         "1e5:",
                                         "1.5\xff",
                                         std::string("7\0"
                                                     "8",
                                                     3)};

TEST(ScanLexer, EveryFormGivesOneRecordByEveryRun) {
  for (std::string t : kForms)
    for (const char* after : {"", " ", "\n", "x", "/", ":", ".", "e", "5"}) {
      const std::string text = t + after;
      SCOPED_TRACE("\"" + text + "\"");
      ASSERT_EQ(sameByEveryRun<scan::Floating>(text), "");
      ASSERT_EQ(sameByEveryRun<scan::Integer>(text), "");
    }
}

TEST(ScanLexer, RandomTokensOverTheBytesThatMatter) {
  static const char kAlphabet[] =
      "0123456789012345678901234567890123456789.eE+-/:xXpPinfatyINF \n\xff";
  std::mt19937_64 g(30);
  for (int n = 0; n < 20'000; ++n) {
    std::string s(static_cast<std::size_t>(1 + g() % 40), ' ');
    for (char& c : s) c = kAlphabet[g() % (sizeof kAlphabet - 1)];
    s[0] = s[0] == ' ' || s[0] == '\n' ? '1' : s[0];
    SCOPED_TRACE("\"" + s + "\"");
    ASSERT_EQ(sameByEveryRun<scan::Floating>(s), "");
    ASSERT_EQ(sameByEveryRun<scan::Integer>(s), "");
  }
}

// The record of a token lexed with the input ending after it.
Number lexed(const std::string& text, std::string& keep) {
  keep = text + std::string(scan::Reader::kPad, '\0');
  Number n;
  EXPECT_TRUE(
      scan::Floating::lex(keep.data(), keep.data() + text.size(), true, n, scan::Unmarked<>{}));
  return n;
}

TEST(ScanLexer, WhatEachFormConsumesAndWhatOfItIsTheNumber) {
  struct Case {
    std::string text;
    Number::Kind kind;
    std::size_t last, valueLast;
  };
  const Case cases[] = {
      {"12 ", Number::kDecimal, 2, 2},  {"-1.5e+3x", Number::kDecimal, 7, 7},
      {"1e+x", Number::kDecimal, 3, 1}, {"1e", Number::kDecimal, 2, 1},
      {"nan(1)", Number::kNan, 3, 3},   {"nan", Number::kNan, 3, 3},
      {"inf", Number::kInf, 3, 3},      {"infx", Number::kInf, 3, 3},
      {"infinity", Number::kInf, 8, 8}, {"infinix", Number::kNone, 7, 7},
      {"nax", Number::kNone, 3, 3},     {"in", Number::kNone, 2, 2},
      {"-.", Number::kNone, 2, 2},      {"+x", Number::kNone, 1, 1},
      {"x", Number::kNone, 0, 0},       {"0x", Number::kNone, 2, 2},
      {"0xg", Number::kNone, 2, 2},     {"0x1p+3q", Number::kHex, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::string keep;
    const Number n = lexed(c.text, keep);
    EXPECT_EQ(n.kind, c.kind);
    EXPECT_EQ(static_cast<std::size_t>(n.last - keep.data()), c.last);
    EXPECT_EQ(static_cast<std::size_t>(n.valueLast - keep.data()), c.valueLast);
  }
  std::string keep;
  const Number n = lexed("-0012.50e-3", keep);
  EXPECT_TRUE(n.negative);
  EXPECT_EQ(n.digits, 6);
  EXPECT_EQ(n.significand, 1250U);
  EXPECT_EQ(n.power, -5);
}

u64 bits(double x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Each path of the converter, against strtod on the number's bytes: the
// exact one (an integer, a power of ten up and down), Eisel-Lemire, the
// bytes (more than 19 digits, a saturated exponent), the bytes in place and
// copied, and the forms that are no decimal number.
TEST(ScanConverter, EveryPathAgreesWithStrtod) {
  const std::vector<std::string> tokens = {
      // exact: integers, multiplied, divided
      "0", "-0", "7", "-9", "9007199254740992", "-9007199254740991", "15e3", "1e22", "-3e-22",
      "1.5", "0.1", "-2.5e-3", "123.456789",
      // beyond the exact path: 54 bits or more, or a power beyond 22
      "9007199254740993", "1e23", "17976931348623157e292", "4.9e-324", "2.4703282292062328e-324",
      "2.2250738585072014e-308", "-12.345678901234567", "1e-400", "1e400",
      "1234567890123456789e-330",
      // more than 19 digits, leading zeros among them or not
      "12345678901234567890", "0.00000000000000000001", "123456789012345678901234567890e-5",
      "9007199254740993.0000000000000000000001", std::string("1").append(400, '0'),
      std::string("0.").append(400, '0').append("1e400"),
      // saturated exponents
      "1e99999999999", "1e-99999999999", "0e99999999999", "-5e0000000000000000000000000000001",
      // exponents without digits, signs
      "1e+x", "+2.5", "-7e-x",
      // hexadecimal, nan, infinity
      "0x1p3", "-0x1.8p1", "0x.8", "0x1e", "nan", "-nan", "inf", "-infinity"};
  for (const std::string& t : tokens) {
    SCOPED_TRACE("\"" + t + "\"");
    std::string keep;
    const Number n = lexed(t + "/", keep);
    double x = -1.25;
    ASSERT_TRUE(scan::toDouble(n, x));
    const std::string number(n.first, n.valueLast);
    const double want = std::strtod(number.c_str(), nullptr);
    EXPECT_EQ(bits(x), bits(want)) << x << " against " << want;
    EXPECT_EQ(keep.substr(0, t.size() + 1), t + "/") << "the bytes are left as they were";
  }
  for (const char* none : {"-", ".", "0x", "nax", "x"}) {
    std::string keep;
    double x = -1.25;
    EXPECT_FALSE(scan::toDouble(lexed(none, keep), x)) << none;
    EXPECT_EQ(x, -1.25);
  }
}

// Random significands of up to 19 digits and powers of ten around the
// edges of each path, against strtod.
TEST(ScanConverter, RandomSignificandsAndPowers) {
  std::mt19937_64 g(53);
  for (int n = 0; n < 200'000; ++n) {
    std::string t = g() % 2 ? "-" : "";
    const auto digits = static_cast<std::size_t>(1 + g() % 19);
    for (std::size_t i = 0; i < digits; ++i) t.push_back(static_cast<char>('0' + g() % 10));
    if (g() % 2) t.insert(t.size() - static_cast<std::size_t>(g() % digits), 1, '.');
    const int power = static_cast<int>(g() % 2 ? g() % 50 : g() % 700) - (g() % 2 ? 25 : 350);
    t.append(1, 'e').append(std::to_string(power));
    std::string keep;
    const Number number = lexed(t, keep);
    double x = 0;
    ASSERT_TRUE(scan::toDouble(number, x)) << t;
    ASSERT_EQ(bits(x), bits(std::strtod(t.c_str(), nullptr))) << t;
  }
}

}  // namespace
