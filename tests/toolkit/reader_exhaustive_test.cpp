// readInt against the reference layer's byte rules on every input of one and
// two bytes, and every input of three bytes over the bytes that border the
// rules ('/' below '0', ':' above '9', blank, sign, a letter, high bytes, the
// zero byte): each successive number at each width, and where the stream
// stands after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reference/reader.hpp"
#include "reference/stream.hpp"
#include "toolkit/reader.hpp"

namespace {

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
  reference::Input in(bytes);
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

TEST(ReadIntExhaustive, EveryShortInput) {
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
