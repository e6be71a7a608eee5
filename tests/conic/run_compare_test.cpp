// SPDX-License-Identifier: MIT
// The whole run with the reader against the same loop reading with fscanf
// (testing/conic_fscanf.hpp), and, where the count is small, against the
// literal program (reference/conic.hpp): on random and odd inputs, read from
// a file, from memory and from a stream that fails at a random byte, the
// verdict lines, the message and the status must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "conic_harness.hpp"
#include "testing/failing_stream.hpp"

namespace {

using conic_test::kConic;
using conic_test::kFscanf;
using conic_test::kLiteral;
using TESTING::InProcess;
using TESTING::Outcome;

enum class Via { kFile, kMemory, kFailing };

Outcome runVia(const InProcess& program, const std::string& input, Via via, std::size_t failAt) {
  if (via == Via::kMemory) return program.onMemory(input);
  if (via == Via::kFile) return program.onText(input);
  return program.onStream(TESTING::failingInput(input, failAt, /*once=*/false));
}

// A count the literal program reads through in good time: it tries every read.
bool fewTests(const std::string& input) {
  char* end = nullptr;
  const long long count = std::strtoll(input.c_str(), &end, 10);
  return end != input.c_str() && count <= 6000;
}

// When the number a read error cut off is out of range, fscanf's own strtod
// leaves ERANGE in errno after the read's EIO.
void asTheReadSaw(Outcome& o) {
  const std::string kRange = "Numerical result out of range\n";
  if (o.err.rfind("conic: cannot read ", 0) == 0 && o.err.size() > kRange.size() &&
      o.err.compare(o.err.size() - kRange.size(), kRange.size(), kRange) == 0)
    o.err.replace(o.err.size() - kRange.size(), kRange.size(), "Input/output error\n");
}

// A number or an odd token as inputs hold them.
std::string token(std::mt19937_64& g) {
  static const std::vector<std::string> odd = {"nan",        "-inf",
                                               "infinity",   "0x1p-3",
                                               "0x",         "nax",
                                               "x",          "-",
                                               ".",          "1e",
                                               "1e+",        "inf",
                                               "-0",         "1e400",
                                               "1e-400",     "4.9e-324",
                                               "+.5",        "0x.",
                                               "infinix",    "nan(1)",
                                               "\x80",       std::string(1, '\0'),
                                               "2147483648", "12345678901234567890123",
                                               "..",         "--1"};
  char b[64];
  switch (g() % 8) {
    case 0:
      return odd[static_cast<std::size_t>(g() % odd.size())];
    case 1:
      std::snprintf(b, sizeof b, "%d", static_cast<int>(g() % 19) - 9);
      break;
    case 2:
      std::snprintf(b, sizeof b, "%g", (static_cast<double>(g() % 201) - 100) / 4);
      break;
    case 3:
      std::snprintf(b, sizeof b, "%.*g", static_cast<int>(6 + g() % 12),
                    static_cast<double>(static_cast<std::int64_t>(g() % 2000001) - 1000000) /
                        static_cast<double>(1 + g() % 1000));
      break;
    case 4:
      std::snprintf(b, sizeof b, "%.3e", static_cast<double>(g() % 10000) * 1e-5);
      break;
    default:
      std::snprintf(b, sizeof b, "%d", static_cast<int>(g() % 7) - 3);
      break;
  }
  return b;
}

std::string separator(std::mt19937_64& g) {
  static const char* const kSeparators[] = {" ", " ", " ", "\n", "\t", "  ", "\r\n", "\v", "\f"};
  return kSeparators[g() % 9];
}

std::string randomInput(std::mt19937_64& g) {
  const int tests = static_cast<int>(g() % 12);
  std::string s;
  switch (g() % 10) {
    case 0:
      s = std::to_string(tests + static_cast<int>(g() % 100000));  // far beyond the input
      break;
    case 1:
      s = token(g);  // anything as the count
      break;
    case 2:
      s = std::string("-").append(std::to_string(g() % 3));
      break;
    default:
      s = std::to_string(tests);
  }
  const int numbers = 12 * tests + static_cast<int>(g() % 13) - 6;
  for (int k = 0; k < numbers; ++k) s += separator(g) + token(g);
  if (g() % 2) s += separator(g);
  return s;
}

TEST(ConicRunAgainstFscanf, RandomAndOddInputsGiveTheSameRun) {
  std::vector<std::string> inputs = {
      "", " ", "\n\n", std::string(3, '\0'), "3", "3 ", "+", "-", "x", "0",
      "1 1 0 1 0 0 -1 1 0 1 0 0 -1", "1e3",
      "2\n1 0 1 0 0 -1 1 0 1 -4 -6 12\n1 0 4 0 0 -4 2.5 3 2.5 0 0",
      "99999 1 0 1 0 0 -1 1 0 1 0 0 x",
      // Leading zeros beyond the exponent's saturation.
      "1\n0." + std::string(99'999, '0') + "1e1000000 0 0 0 0 0 1 0 0 0 0 0\n",
      "1\n0." + std::string(999, '0') + "1e100000 0 0 0 0 0 1 0 0 0 0 0\n",
      "1\n1e4294967296 0 0 0 0 0 1 0 0 0 0 0\n", "1\n1e-4294967296 0 0 0 0 0 0 0 0 0 0 0\n",
      // Counts longer than the part of them a message quotes.
      std::string(100, '7').append("\n1 0 1 0 0 -1 1 0 1 0 0 -1\n"),
      std::string("-").append(200, '0').append("1 1 2")};
  const std::uint64_t seed = 0xC0DE5;
  std::mt19937_64 g(seed);
  for (int n = 0; n < 3000; ++n) inputs.push_back(randomInput(g));
  // Inputs over several windows: whole, cut inside a number, with a word deep inside.
  std::string big = "6000";
  for (int k = 0; k < 12 * 6000; ++k) {
    // No token that would stop the reading for good.
    std::string t;
    do t = token(g);
    while (t[0] == 'x' || t[0] == '\x80' || t[0] == '\0');
    big.append(separator(g)).append(t);
  }
  inputs.push_back(big);
  inputs.push_back(big.substr(0, big.size() * 2 / 3));
  inputs.push_back(
      big.substr(0, big.size() / 2).append(" word ").append(big.substr(big.size() / 2)));
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string& input = inputs[k];
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ", input " << k << ": \"" << input.substr(0, 200) << "\"");
    for (const Via via : {Via::kFile, Via::kMemory, Via::kFailing}) {
      const std::size_t failAt =
          input.empty() ? 0 : static_cast<std::size_t>(g() % (input.size() + 1));
      Outcome want = runVia(kFscanf, input, via, failAt);
      if (via == Via::kFailing) asTheReadSaw(want);
      const Outcome got = runVia(kConic, input, via, failAt);
      ASSERT_EQ(got.status, want.status)
          << "via " << static_cast<int>(via) << ", fail at " << failAt;
      ASSERT_EQ(got.err, want.err) << "via " << static_cast<int>(via) << ", fail at " << failAt;
      ASSERT_TRUE(got.out == want.out) << "via " << static_cast<int>(via) << ", fail at " << failAt;
      if (!fewTests(input)) continue;
      // The loop's own rules: the literal program on the same stream.
      Outcome literal = runVia(kLiteral, input, via, failAt);
      if (via == Via::kFailing) asTheReadSaw(literal);
      ASSERT_EQ(got.status, literal.status)
          << "literal, via " << static_cast<int>(via) << ", fail at " << failAt;
      ASSERT_EQ(got.err, literal.err)
          << "literal, via " << static_cast<int>(via) << ", fail at " << failAt;
      ASSERT_TRUE(got.out == literal.out)
          << "literal, via " << static_cast<int>(via) << ", fail at " << failAt;
    }
  }
}

}  // namespace
