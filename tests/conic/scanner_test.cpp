// SPDX-License-Identifier: MIT
// conic's reader (scan/) against fscanf: a table of tricky tokens, alone and between
// prefixes and suffixes, random short strings over the bytes that matter,
// long and hard-to-round numbers; each fed in windows of several sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "testing/scan_compare.hpp"

namespace {

using scan_test::compareScans;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 10;  // the sanitizer build is that much slower
#else
constexpr int kScale = 1;
#endif

// Window sizes and largest pieces: one byte at a time up to the default,
// and last the bytes read in place.
struct Feed {
  std::size_t window;
  std::size_t piece;
};
const Feed kFeeds[] = {{1, 1}, {2, 3}, {5, 2}, {16, 7}, {scan::Reader::kWindow, 1 << 20}, {0, 0}};

void expectSame(const std::string& bytes, std::uint64_t seed = 1) {
  for (const bool countFirst : {false, true})
    for (const Feed& f : kFeeds) {
      const std::string diff = compareScans(bytes, countFirst, f.window, f.piece, seed);
      ASSERT_EQ(diff, "") << "window " << f.window << ", pieces up to " << f.piece;
    }
}

const std::vector<std::string> kTricky = {
    "",
    "0",
    "-0",
    "+0",
    "1",
    "-1",
    "+",
    "-",
    "+-1",
    "--1",
    ".",
    "-.",
    "+.",
    ".5",
    "-.5",
    "5.",
    "1.5",
    "1..5",
    "1.5.5",
    ".e5",
    "e5",
    "E",
    "1e",
    "1e+",
    "1e-",
    "1e+x",
    "1e5",
    "1E5",
    "1e+5",
    "1e-5",
    "1e5.5",
    "1e5e5",
    "1e++5",
    "1.e5",
    "0e",
    "00",
    "007",
    "0.000",
    "-0.0e-0",
    // hexadecimal
    "0x",
    "0X",
    "-0x",
    "+0x",
    "0x.",
    "-0x.",
    "0x.p1",
    "0xp1",
    "0x1p",
    "0x1p+",
    "0x1p-",
    "0x1p3",
    "0x1P-3",
    "0x1.8p1",
    "0xe",
    "0x1e",
    "0x1e+1",
    "0xep1",
    "0xABCDEF",
    "0x.8",
    "0x1.",
    "0x1..",
    "0x1p1.5",
    "0xg",
    "0x0x1",
    "0x1p99999",
    "-0x1p-1080",
    "0x1.fffffffffffff8p1023",
    // nan and infinity
    "nan",
    "NaN",
    "-nan",
    "+NAN",
    "nan(abc)",
    "nan()",
    "na",
    "n",
    "nax",
    "nanx",
    "-nax",
    "inf",
    "INF",
    "-inf",
    "+Inf",
    "i",
    "in",
    "inx",
    "infx",
    "infi",
    "infin",
    "infini",
    "infinit",
    "infinity",
    "INFINITY",
    "-Infinity",
    "infinix",
    "infinityx",
    "infinity5",
    "inf5",
    "infinite",
    // white space and bytes that are none
    " 1",
    "\t1",
    "\n1",
    "\v1",
    "\f1",
    "\r1",
    " \t\n\v\f\r",
    "\0"
    "1",
    "\x80"
    "1",
    "1\0"
    "2",
    "1\x80",
    "\xff",
    "\xa0"
    "1",
    "1 2 3",
    "1\n\n2",
    // ranges
    "1e308",
    "1.7976931348623157e308",
    "1.7976931348623159e308",
    "1e309",
    "-1e309",
    "1e-308",
    "2.2250738585072011e-308",
    "2.2250738585072014e-308",
    "4.9e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "1e-400",
    "-1e-400",
    "1e99999999999",
    "1e-99999999999",
    "9007199254740992",
    "9007199254740993",
    "9007199254740993.0000000000000000000001",
    "18446744073709551615",
    "18446744073709551616",
    "0.1",
    "0.3",
    "123456789012345678901",
    "1e22",
    "1e23",
    "9e22",
    "4.35",
    "0.000000000000000000000000000000001",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967297",
    "-4294967295",
    "99999999999999999999",
    "123456789012345678901234567890",
    "0x10",
    "-x",
    "+x",
    "00012",
    // counts longer than the part of them kept for the message
    std::string(100, '0').append("5"),
    std::string(100, '0').append("2147483648"),
    std::string("-").append(70, '0').append("2147483649"),
};

TEST(ConicScanner, TrickyTokensAloneAndBetweenOthers) {
  const std::vector<std::string> around = {"",  " ",  "\n\t", "-",  "+",    "0",   "1 ",
                                           "x", "e",  ".",    "\0", "\x80", "nan", "(abc)",
                                           "5", "p1", "i",    "x1", "e+1",  "  "};
  for (const std::string& t : kTricky) {
    SCOPED_TRACE("token \"" + scan_test::printable(t) + "\"");
    for (const std::string& before : around)
      for (const std::string& after : around) expectSame(before + t + after);
  }
}

// The fraction's digits are taken eight bytes at a time: the bytes just
// below and above the digits ("/" and ":") end the number at every place
// of the first and the second block.
TEST(ConicScanner, BytesBesideTheDigitsAtEveryPlaceOfAnEightByteBlock) {
  const std::string digits = "1234567890123456789";
  for (const char beside : {'/', ':'})
    for (std::size_t at = 0; at < 16; ++at)
      for (const char* whole : {"-0.", "12."}) {
        std::string fraction = digits;
        fraction[at] = beside;
        const std::string bytes = whole + fraction + " 1\n";
        SCOPED_TRACE(bytes);
        expectSame(bytes);
      }
}

TEST(ConicScanner, RandomShortStrings) {
  static const char kAlphabet[] = "0123456789.eE+-xXpPabcdefinfty() \t\n\v\f\r\0\x80";
  const std::size_t letters = sizeof kAlphabet - 1;  // the NUL among them, not the last
  const std::uint64_t seed = 0x5CA11E4;
  std::mt19937_64 g(seed);
  const int strings = 2'000'000 / kScale;
  for (int n = 0; n < strings; ++n) {
    std::string s(static_cast<std::size_t>(g() % 13), ' ');
    for (char& c : s) c = kAlphabet[g() % letters];
    const Feed& f = kFeeds[g() % 4];
    const std::string diff = compareScans(s, g() % 4 == 0, f.window, f.piece, g());
    ASSERT_EQ(diff, "") << "seed " << seed << ", string " << n;
  }
}

// Leading and trailing zeros of every length around the digit limits, each
// with exponents near the limits of double, of the exponent's own
// saturation and of 32 and 64 bits: the value is that of the digits and the
// exponent together, however many zeros stand before or after.
TEST(ConicScanner, LeadingAndTrailingZerosWithEveryExponent) {
  const std::vector<std::string> leads = {"",
                                          "0",
                                          "00000",
                                          "0.",
                                          "0.0000",
                                          std::string(".").append(5, '0'),
                                          std::string("0.").append(30, '0'),
                                          std::string("000.").append(20, '0'),
                                          std::string("0.").append(400, '0')};
  const std::vector<std::string> digits = {"1", "9007199254740993", "1234567890123456789",
                                           "12345678901234567890", "17976931348623157"};
  const std::vector<std::string> trails = {"",
                                           "0",
                                           "000",
                                           std::string(20, '0'),
                                           std::string(400, '0'),
                                           std::string(".").append(25, '0')};
  const std::vector<std::string> exponents = {"",
                                              "e0",
                                              "e22",
                                              "e-22",
                                              "e23",
                                              "e291",
                                              "e308",
                                              "e-324",
                                              "e-343",
                                              "e400",
                                              "e-400",
                                              "e99999",
                                              "e100000",
                                              "e-100000",
                                              "e1000000",
                                              "e-1000000",
                                              "e2147483648",
                                              "e-2147483649",
                                              "e4294967296",
                                              "e-4294967296",
                                              "e4294967717",
                                              "e18446744073709551616",
                                              std::string("e").append(25, '0') + "5",
                                              std::string("e+").append(25, '0') + "300",
                                              std::string("e-").append(25, '0') + "330"};
  for (const std::string& lead : leads)
    for (const std::string& d : digits)
      for (const std::string& trail : trails) {
        // One "." at most.
        if (lead.find('.') != std::string::npos && trail.find('.') != std::string::npos) continue;
        for (const std::string& e : exponents) {
          const std::string t = lead + d + trail + e;
          SCOPED_TRACE(std::string("token ").append(t, 0, 80));
          for (const char* sign : {"", "-"}) {
            // First (the window is filled by the full rules), and after a
            // number, with the whole token in the window.
            const std::string bytes = std::string(sign).append(t).append(" 1");
            const Feed& f = kFeeds[(t.size() + e.size()) % 6];
            ASSERT_EQ(compareScans(bytes, false, f.window, f.piece, t.size()), "");
            ASSERT_EQ(compareScans("0 " + bytes, false, scan::Reader::kWindow, 1 << 20, 1), "");
          }
        }
      }
}

// Zeros by the hundred thousand against exponents that pass the exponent's
// saturation, and exponents beyond 32 bits.
TEST(ConicScanner, ExponentsBeyondTheSaturationCountEveryZero) {
  const std::string zeros(99'999, '0');
  const std::vector<std::string> tokens = {std::string("0.").append(zeros) + "1e1000000",
                                           std::string("0.").append(zeros) + "1e100000",
                                           std::string("0.").append(zeros) + "0001e100003",
                                           std::string("0.").append(zeros) + "1e99999",
                                           std::string("0.").append(zeros) + "1e-1000000",
                                           std::string("1").append(zeros) + "e-1000000",
                                           std::string("1").append(zeros) + "e-100000",
                                           std::string("1").append(zeros) + "e-99999",
                                           std::string("1").append(zeros) + "0e-99999",
                                           std::string("0.").append(zeros) + "1e4294967296",
                                           "1e4294967296",
                                           "1e-4294967296",
                                           "-1e4294967296",
                                           "0e4294967296",
                                           "1e18446744073709551617",
                                           std::string("0.").append(zeros) + "0e1000000"};
  for (const std::string& t : tokens) {
    SCOPED_TRACE(
        std::string("token ").append(t, 0, 20).append("... of ").append(std::to_string(t.size())));
    for (const Feed& f : {kFeeds[3], kFeeds[4], kFeeds[5]})
      ASSERT_EQ(compareScans(t + " 2 3", true, f.window, f.piece, 7), "");
  }
}

// Numbers of many digits and exponents, where rounding is hard: halfway
// cases, the edges of the subnormals and of overflow, long fractions.
TEST(ConicScanner, LongAndHardToRoundNumbers) {
  std::mt19937_64 g(20261222);
  auto digits = [&g](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + g() % 10);
    return s;
  };
  std::vector<std::string> inputs = {
      std::string(1000, '9'), std::string("0.").append(400, '0').append("1"),
      std::string(5000, '1').append("e-5000"), std::string("1").append(308, '0'),
      std::string("1").append(309, '0'), std::string("0x").append(300, 'f'),
      // 2^-1075 and 2^53 + 1 plus a far tail: the tail decides the rounding.
      "2."
      "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818"
      "0000000000000000001e-324",
      std::string("9007199254740993").append(300, '0').append("1e-300")};
  for (int n = 0; n < 100'000 / kScale; ++n) {
    std::string s = g() % 2 ? "-" : "";
    s.append(digits(static_cast<std::size_t>(1 + g() % 20)));
    if (g() % 2) s.insert(static_cast<std::size_t>(1 + g() % s.size()), 1, '.');
    if (g() % 2) s.append("e").append(std::to_string(static_cast<int>(g() % 700) - 350));
    if (g() % 2) s.push_back(' ');
    inputs.push_back(s);
  }
  // Doubles written with 17 digits, and halfway between two doubles.
  for (int n = 0; n < 20'000 / kScale; ++n) {
    std::uint64_t bits = g() & 0x7fefffffffffffffULL;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    char b[64];
    std::snprintf(b, sizeof b, "%.17g %.25e", d, d);
    inputs.push_back(b);
  }
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const Feed& f = kFeeds[k % 6];
    const std::string diff = compareScans(inputs[k], k % 3 == 0, f.window, f.piece, k);
    ASSERT_EQ(diff, "") << "input " << k;
    // After a first number, read from a window that holds the whole token.
    ASSERT_EQ(compareScans("0 " + inputs[k], false, scan::Reader::kWindow, 1 << 20, k), "")
        << "input " << k << " after a number";
  }
}

}  // namespace
