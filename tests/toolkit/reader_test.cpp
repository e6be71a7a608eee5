// SPDX-License-Identifier: MIT
#include "toolkit/reader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reference/reader.hpp"
#include "testing/failing_stream.hpp"
#include "testing/stream.hpp"

namespace {

using Stream = TESTING::Input;

struct Case32 {
  std::string input;
  std::vector<std::int32_t> values;  // what successive calls read
  int after;                         // the byte left for the next reader, EOF at the end
};

TEST(ToolkitReadInt, ByteRules32) {
  const std::vector<Case32> cases = {
      {"  42\n", {42}, EOF},  // the newline is consumed
      {"  42\n9", {42}, '9'},
      {"-7", {7}, EOF},  // no sign
      {"+7 ", {7}, EOF},
      {"x5", {725}, EOF},      // 'x' ends the skip and counts as 72
      {"12a5", {12, 5}, EOF},  // 'a' ends 12 and is consumed
      {":", {10}, EOF},
      {"A0", {170}, EOF},
      {"\x7f", {79}, EOF},
      {"\x80\xff\xc3\xa9"
       "31",
       {31},
       EOF},  // high bytes skip like blanks
      {"\t\r\n\v\f 0", {0}, EOF},
      {"007", {7}, EOF},
      {"1,2;3", {1, 2, 3}, EOF},
      {"2147483647", {2147483647}, EOF},
      {"2147483648", {INT32_MIN}, EOF},  // wraps modulo 2^32
      {"4294967295", {-1}, EOF},
      {"4294967296", {0}, EOF},
      {"4294967297", {1}, EOF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    Stream s(c.input);
    for (std::int32_t want : c.values) {
      std::int32_t x = -12345;
      ASSERT_TRUE(readInt(x, s.get()));
      EXPECT_EQ(x, want);
    }
    EXPECT_EQ(std::fgetc(s.get()), c.after);
  }
}

TEST(ToolkitReadInt, SixtyFourBitWidth) {
  Stream s(
      "9223372036854775807 9223372036854775808 18446744073709551615 18446744073709551616 "
      "4294967296");
  std::int64_t x = 0;
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, INT64_MAX);
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, INT64_MIN);
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, -1);
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, 0);
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, 4294967296);  // no 32-bit wrap at this width
}

TEST(ToolkitReadInt, EndOfInputBeforeANumberIsReportedAndLeavesTheValue) {
  const std::vector<std::string> inputs = {"", " ", "\n\n-+ \x80\xff", std::string("\0\0", 2)};
  for (const std::string& input : inputs) {
    SCOPED_TRACE("input size " + std::to_string(input.size()));
    Stream s(input);
    std::int32_t x = 99;
    EXPECT_FALSE(readInt(x, s.get()));
    EXPECT_EQ(x, 99);
    std::int64_t y = 98;
    EXPECT_FALSE(readInt(y, s.get()));  // and again: it stays at the end
    EXPECT_EQ(y, 98);
  }
}

TEST(ToolkitReadInt, NumberAtTheVeryEndThenEnd) {
  Stream s("5 17");
  std::int32_t x = 0;
  ASSERT_TRUE(readInt(x, s.get()));
  ASSERT_TRUE(readInt(x, s.get()));
  EXPECT_EQ(x, 17);
  EXPECT_FALSE(readInt(x, s.get()));
  EXPECT_EQ(x, 17);
}

TEST(ToolkitReadInt, ReadErrorIsToldFromTheEndByTheErrorIndicator) {
  struct Case {
    const char* what;
    std::string input;
    std::size_t fail_at;
    std::vector<std::int64_t> before;  // numbers read whole before the failing call
    bool got;                          // what the failing call returns
    std::int64_t cut;                  // the value it stores when it returns true
  };
  const std::vector<Case> cases = {
      {"at the first byte", "12 34", 0, {}, false, 0},
      {"while skipping", "12   34", 4, {12}, false, 0},
      {"inside a number", "12 3456", 5, {12}, true, 34},
      {"at the byte that would end a number", "12 34", 5, {12}, true, 34},
      {"at the end, after a number's terminator", "12 34 ", 6, {12, 34}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* f = TESTING::failingInput(c.input, c.fail_at);
    std::int64_t x = 0;
    for (std::int64_t want : c.before) {
      ASSERT_TRUE(readInt(x, f));
      EXPECT_EQ(x, want);
      ASSERT_FALSE(ferror(f));
    }
    x = -1;
    errno = 0;
    EXPECT_EQ(readInt(x, f), c.got);
    const int saved = errno;
    EXPECT_TRUE(ferror(f));
    EXPECT_EQ(saved, EIO);
    EXPECT_EQ(x, c.got ? c.cut : -1);
    std::fclose(f);
  }
  // The end of the same input leaves the indicator clear: it is the difference.
  Stream clean("12 34");
  std::int32_t y = 0;
  while (readInt(y, clean.get())) EXPECT_FALSE(ferror(clean.get()));
  EXPECT_FALSE(ferror(clean.get()));
  EXPECT_TRUE(feof(clean.get()));
}

TEST(ToolkitReadInt, DefaultsToStandardInput) {
  Stream s("  314 ");
  std::FILE* saved = stdin;
  stdin = s.get();  // glibc's stdin is an assignable FILE*
  std::int32_t x = 0;
  const bool ok = readInt(x);
  stdin = saved;
  ASSERT_TRUE(ok);
  EXPECT_EQ(x, 314);
}

// readInt against the reference layer's byte rules on every input of one and
// two bytes, and every input of three bytes over the bytes that border the
// rules ('/' below '0', ':' above '9', blank, sign, a letter, high bytes, the
// zero byte): each successive number at each width, and where the stream
// stands after it.
std::string hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    s += buf;
  }
  return s;
}

// Every number readInt finds in `bytes` at the width of Int, against the model.
template <class Int>
void compare(const std::string& bytes) {
  TESTING::Input in(bytes);
  reference::ByteReader model(bytes);
  for (int call = 0; call < 4; ++call) {
    Int got = 7, want = 7;
    const bool read = readInt(got, in.get());
    ASSERT_EQ(read, model.read(want)) << hex(bytes) << "call " << call;
    ASSERT_EQ(got, want) << hex(bytes) << "call " << call;
    if (!read) return;
    if (!model.atEnd()) {
      ASSERT_EQ(std::ftell(in.get()), static_cast<long>(model.position())) << hex(bytes);
    }
  }
}

TEST(ToolkitReadIntExhaustive, EveryShortInput) {
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const std::string border = std::string("/09: -x5", 8) + std::string("\x80\xff\0", 3);
  for (char a : border)
    for (char b : border)
      for (char c : border) inputs.push_back({a, b, c});
  for (const std::string& bytes : inputs) {
    compare<std::int32_t>(bytes);
    compare<std::int64_t>(bytes);
  }
}

}  // namespace
