// SPDX-License-Identifier: MIT
// readInt: the byte-level reader of unsigned decimal numbers.
// Checked by tests/toolkit/reader_test.cpp and fuzz/reader_fuzz.cpp.
//
// readInt(x) skips every byte that, taken as a signed 8-bit value, is below
// '0' (controls, blank, punctuation such as '-' and '+', and bytes 128..255),
// takes the byte that ends the skip as the first digit whatever it is
// ('x' counts as 72), then accumulates decimal digits in the width of x with
// two's-complement wrap-around. The byte that ends the number is consumed.
//   "  42\n" -> 42      "-7" -> 7      "x5" -> 725      "12a5" -> 12, then 5
//
// Returns false, leaving x untouched, when the input ends before a number
// begins; a number that runs into the end of input is complete.
//
// A read error ends the skip or the number just as the end of input does,
// and sets the stream's error indicator. So when ferror(in), clear before a
// call, is set after it, the call's last read failed, errno still holds the
// reason, and an x it stored holds only the digits read before the failure.
// A caller that must not take a read error for the end of input tests the
// indicator after each call: one flag test per number, nothing per byte.
//
// Cost per byte: one unlocked getc (toolkit/platform.hpp), one comparison, at most one
// multiply-add.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "toolkit/platform.hpp"

namespace IO::detail {

template <class Int>
inline bool readIntImpl(Int& x, std::FILE* in) {
  using U = std::make_unsigned_t<Int>;
  int c = OS::getByte(in);
  // EOF (-1) is below '0' too, so it costs nothing until a byte is skipped.
  while (static_cast<signed char>(c) < '0') {
    if (c == EOF) return false;
    c = OS::getByte(in);
  }
  U v = static_cast<U>(c - '0');
  for (c = OS::getByte(in); static_cast<unsigned>(c - '0') < 10u; c = OS::getByte(in))
    v = static_cast<U>(v * 10u + static_cast<U>(c - '0'));
  x = static_cast<Int>(v);  // modular since C++20
  return true;
}

}  // namespace IO::detail

inline bool readInt(std::int32_t& x, std::FILE* in = stdin) {
  return IO::detail::readIntImpl(x, in);
}

inline bool readInt(std::int64_t& x, std::FILE* in = stdin) {
  return IO::detail::readIntImpl(x, in);
}
