// SPDX-License-Identifier: MIT
// The reader's window and sources: "%d" with its range and its record,
// "%s" words cut and consumed, the quote of a number as written, tokens cut
// by refills, read errors, and the end of the input, which a descriptor
// never reads past once it has said so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scan/number.hpp"
#include "testing/failing_stream.hpp"
#include "testing/stream.hpp"

namespace {

using scan::Reader;

// Hands out `bytes` at most `piece` at a time.
struct Text {
  std::string bytes;
  std::size_t piece;
  std::size_t at = 0;
  int fills = 0;
  static long fill(void* self, char* dst, std::size_t cap) {
    auto* t = static_cast<Text*>(self);
    ++t->fills;
    const std::size_t n = std::min({cap, t->piece, t->bytes.size() - t->at});
    t->bytes.copy(dst, n, t->at);
    t->at += n;
    return static_cast<long>(n);
  }
};

TEST(ScanReader, IntegersInRangeOutOfRangeAndNone) {
  struct Case {
    std::string text;
    int got;
    int value;
  };
  const std::vector<Case> cases = {
      {"2147483647", 1, 2147483647},
      {"-2147483648", 1, -2147483647 - 1},
      {"+0042", 1, 42},
      {std::string(100, '0') + "7", 1, 7},
      {std::string("-").append(30, '0').append("2147483648"), 1, -2147483647 - 1},
      {"2147483648", Reader::kOutOfRange, 0},
      {"-2147483649", Reader::kOutOfRange, 0},
      {"99999999999999999999", Reader::kOutOfRange, 0},
      {std::string(50, '0') + "12345678901", Reader::kOutOfRange, 0},
      {"-", 0, 0},
      {"x", 0, 0},
      {"", -1, 0},
  };
  for (const Case& c : cases)
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      SCOPED_TRACE(c.text.substr(0, 60) + " in pieces of " + std::to_string(piece));
      Text t{std::string("  ").append(c.text).append(c.text.empty() ? "" : " 5"), piece};
      Reader in(&Text::fill, &t, 16);
      int x = 0;
      EXPECT_EQ(in.scanInt(x), c.got);
      if (c.got == 1) {
        EXPECT_EQ(x, c.value);
      }
      if (c.got == Reader::kOutOfRange) {
        // The record holds the token as written, sign and zeros and all.
        const scan::Number& n = in.token();
        EXPECT_EQ(std::string(n.first, n.last), c.text);
        EXPECT_EQ(x, 0);
      }
    }
}

TEST(ScanReader, NumbersAsWrittenAreQuotedShortened) {
  const std::string d30 = "123456789012345678901234567890";
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"4294967297", "\"4294967297\""},
      {"-00042", "\"-00042\""},
      {"+" + d30 + "123456789", "\"+" + d30 + "123456789\""},  // 40 characters: whole
      {d30 + "12345678901", "\"" + d30 + "1234567890...\" (41 characters)"},
      {std::string(19, '0') + d30,
       std::string("\"") + std::string(19, '0') + d30.substr(0, 21) + "...\" (49 characters)"},
      {std::string(20, '0') + d30, "\"0..." + d30 + "\" (50 characters: 20 zeros, then 30 digits)"},
      {std::string("-") + std::string(1000000, '0') + "7",
       "\"-0...7\" (1000002 characters: 1000000 zeros, then 1 digit)"},
      {std::string(100, '0') + d30 + d30,
       "\"0..." + d30 + d30.substr(0, 10) + "...\" (160 characters: 100 zeros, then 60 digits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    scan::Number n;
    n.first = c.text.data();
    n.last = c.text.data() + c.text.size();
    EXPECT_EQ(scan::quote(n, true), c.quoted);
    EXPECT_EQ(scan::quote(n, false), c.quoted.substr(1, c.quoted.rfind('"') - 1) +
                                         c.quoted.substr(c.quoted.rfind('"') + 1));
  }
}

TEST(ScanReader, WordsAreCutToTheirRoomAndConsumedWhole) {
  std::string text = " ab\t101" + std::string(5000, '7') + "\n";
  text.push_back('\0');
  text += "c\x80 ";
  Text t{text, 3};
  Reader in(&Text::fill, &t, 8);
  char word[4];
  std::size_t kept = 0;
  ASSERT_EQ(in.scanWord(word, sizeof word, kept), 1);
  EXPECT_EQ(std::string(word, kept), "ab");
  ASSERT_EQ(in.scanWord(word, sizeof word, kept), 1);
  EXPECT_EQ(std::string(word, kept), "1017");
  // The rest of the long word went through the window without widening it.
  EXPECT_EQ(in.windowSize(), 8u);
  ASSERT_EQ(in.scanWord(word, sizeof word, kept), 1);
  EXPECT_EQ(std::string(word, kept), std::string("\0c\x80", 3));
  EXPECT_EQ(in.scanWord(word, sizeof word, kept), -1);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.error());
}

// A token that a refill cuts is lexed again whole; each number comes out
// the same whatever the window and the pieces.
TEST(ScanReader, TokensCutByRefillsAreReadWhole) {
  std::string text;
  std::vector<double> want;
  for (int k = 0; k < 2000; ++k) {
    const double v = (k % 7 - 3) * 1234.5678 / (k % 5 + 1) * (k % 3 == 0 ? 1e-200 : 1.0);
    char b[40];
    std::snprintf(b, sizeof b, k % 2 ? "%.17g" : "%g", v);
    text += b;
    text += k % 11 == 0 ? "\n\n" : " ";
    want.push_back(std::strtod(b, nullptr));
  }
  for (const std::size_t window :
       {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{100}, Reader::kWindow})
    for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{4096}}) {
      SCOPED_TRACE("window " + std::to_string(window) + ", pieces of " + std::to_string(piece));
      Text t{text, piece};
      scan::NumberReader in(&Text::fill, &t, window);
      for (const double w : want) {
        double x = 0;
        ASSERT_EQ(scan::scanDouble(in, x), 1);
        ASSERT_EQ(x, w);
      }
      double x = 0;
      EXPECT_EQ(scan::scanDouble(in, x), -1);
      EXPECT_TRUE(in.eof());
      EXPECT_EQ(in.consumed(), text.size());
    }
}

TEST(ScanReader, AReadErrorIsNoEnd) {
  for (const std::size_t at : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{6}}) {
    SCOPED_TRACE("failing at byte " + std::to_string(at));
    std::FILE* f = TESTING::failingInput("12 3.5 7", at, false);
    scan::Source bytes(f);
    scan::NumberReader in(&scan::Source::fill, &bytes);
    int count = 0;
    double x = 0;
    int got = 1;
    while (got == 1 && !in.error()) {
      got = scan::scanDouble(in, x);
      count += got == 1 && !in.error();
    }
    EXPECT_TRUE(in.error());
    EXPECT_EQ(in.errorNumber(), EIO);
    // The numbers before the failure are read; none the failure cut off.
    EXPECT_EQ(count, at < 3 ? 0 : at < 7 ? 1 : 2);
    std::fclose(f);
  }
}

// A stream is read no further than the byte after a token: a line typed
// or piped in is answered before the next one comes.
TEST(ScanReader, AStreamIsReadAsItComes) {
  int reads = 0;
  std::FILE* f = TESTING::pipedInput({"1 2\n", "3\n"}, [&reads] { ++reads; });
  scan::Source bytes(f);
  Reader in(&scan::Source::fill, &bytes);
  int x = 0;
  ASSERT_EQ(in.scanInt(x), 1);
  ASSERT_EQ(in.scanInt(x), 1);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(in.scanInt(x), 1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(reads, 2);
  std::fclose(f);
}

// Once read() has said the input ends, the descriptor is not read again,
// though the file has grown since (a terminal's end of input is the same).
TEST(ScanReader, TheEndOfADescriptorStays) {
  char name[] = "/tmp/scan_end_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "1", 1), 1);
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  scan::Source bytes(fd);
  char buf[8];
  EXPECT_EQ(scan::Source::fill(&bytes, buf, sizeof buf), 1);
  EXPECT_EQ(scan::Source::fill(&bytes, buf, sizeof buf), 0);
  ASSERT_EQ(write(fd, " 2", 2), 2);
  ASSERT_EQ(lseek(fd, 1, SEEK_SET), 1);
  EXPECT_EQ(scan::Source::fill(&bytes, buf, sizeof buf), 0);
  close(fd);
  std::remove(name);
}

}  // namespace
