// SPDX-License-Identifier: MIT
// conic's number scanner: "%d" and "%lf" read as glibc's fscanf reads them.
// Checked by tests/conic/{scanner,memory,run_compare}_test.cpp and fuzz/scanner_fuzz.cpp.
//
// conic's number scanner: reads "%d" and "%lf" as glibc's fscanf reads them
// (the same return value, the same stored bits, the same bytes consumed and
// the same end-of-input state), from a window of its own that is filled on
// demand, so a pipe or an endless input is read as it comes.
//
// A decimal number of at most 19 significant digits is converted from the
// digits the scan has gathered, without a second pass: by one exact double
// multiplication or division when the digits fit in 53 bits and the power of
// ten lies within 22, else by the Eisel-Lemire step of fast_float where the
// build has it. Every other decimal number, and the rare cases that step
// cannot decide, go to a correctly rounded conversion of the token's bytes:
// fast_float, else the standard library's from_chars, else strtod (a library
// without floating from_chars). Hexadecimal numbers and what from_chars finds
// out of range go to strtod.
//
// Tested byte for byte against fscanf (tests/conic/scanner_test.cpp, and the
// fuzz target fuzz/scanner_fuzz.cpp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/messages.hpp"

namespace conic {

class Scanner {
 public:
  // Fills dst with up to cap bytes: returns how many, 0 at the end of the
  // input, -1 on a read error with errno set.
  using Fill = long (*)(void* source, char* dst, std::size_t cap);

  static constexpr std::size_t kWindow = 256 * 1024;
  // scanInt's result for a number outside int.
  static constexpr int kOutOfRange = 2;

  // `window` bytes at first. A token longer than the window widens it to
  // about the token's length; the next refill after it gives that back.
  // Throws std::bad_alloc when memory runs out, here or in a scan.
  Scanner(Fill fill, void* source, std::size_t window = kWindow);
  // The `size` bytes at `bytes` as the whole input, read in place: nothing is
  // copied but a token that strtod converts. They must outlive the scanner.
  Scanner(const char* bytes, std::size_t size);
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // fscanf(in, "%lf", &x): 1 with x stored; 0 (no number) or -1 (the input
  // ended before one began) with x unchanged.
  int scanDouble(double& x) {
    // The common forms first, from the window alone: a sign, digits with
    // one "." among them, an exponent of up to 6 digits, then white space
    // (which fscanf leaves). Anything else is read by the full rules.
    std::size_t i = pos_;
    while (i < end_ && isSpace(buf_[i])) ++i;
    const char* p = buf_ + i;
    const char* const e = buf_ + end_;
    if (p == e) return scanDoubleInFull(x);
    const char* const start = p;
    const bool negative = *p == '-';
    p += *p == '-' || *p == '+';
    std::uint64_t m = 0;  // wraps beyond 19 significant digits, then unused
    const char* const first = p;
    while (p < e && isDigit(*p)) m = m * 10 + static_cast<unsigned char>(*p++ - '0');
    std::ptrdiff_t digits = p - first;  // leading zeros among them
    bool any = digits > 0;
    std::ptrdiff_t power = 0;
    if (p < e && *p == '.') {
      const char* const dot = ++p;
      for (std::uint64_t eight; e - p >= 8 && eightDigits(p, eight); p += 8)
        m = m * 100'000'000 + eight;
      while (p < e && isDigit(*p)) m = m * 10 + static_cast<unsigned char>(*p++ - '0');
      any = any || p > dot;
      digits += p - dot;
      power = dot - p;
    }
    const char* const mantissaEnd = p;
    if (!any || p == e) return scanDoubleInFull(x);
    if ((*p | 0x20) == 'e') {
      const char* q = p + 1;
      const bool down = q < e && *q == '-';
      q += q < e && (*q == '-' || *q == '+');
      const char* const exponent = q;
      int value = 0;
      while (q < e && isDigit(*q) && q - exponent < 6) value = value * 10 + (*q++ - '0');
      if (q == exponent || q == e) return scanDoubleInFull(x);
      power += down ? -value : value;
      p = q;
    }
    if (!isSpace(*p)) return scanDoubleInFull(x);
    if (digits <= 19 && m <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
      // One rounding of exact operands: correctly rounded. One factor is 1,
      // so the multiplication or the division is exact; without a branch on
      // the sign of the power, which mixed input does not let the processor
      // foresee.
      const std::ptrdiff_t up = power > 0 ? power : 0;
      const double v = static_cast<double>(m) * kPow10[up] / kPow10[up - power];
      x = withSign(v, negative);
    } else if (!convertOther(start, first, mantissaEnd, p, m, power, digits, x)) {
      return scanDoubleInFull(x);
    }
    pos_ = static_cast<std::size_t>(p - buf_);
    tokenAt_ = base_ + i;
    return 1;
  }

  // fscanf(in, "%d", &x), except that a number outside int is not stored but
  // gives kOutOfRange; token() then holds its sign and digits as written, kept
  // small however long they are (their leading zeros counted).
  int scanInt(int& x);

  const cli::NumberText& token() const { return token_; }
  // The scan has tried to read past the last byte; it stays so.
  bool eof() const { return eof_; }
  // A read failed; the scans took it for the end of the input.
  bool error() const { return error_; }
  int errorNumber() const { return errno_; }
  // Bytes consumed since the start.
  std::uint64_t consumed() const { return base_ + pos_; }
  // The last scan consumed nothing but white space: a failed scan that did
  // so leaves the input as it was, so every later scan fails the same way.
  bool consumedOnlySpace() const { return consumed() == tokenAt_; }
  // The window's size now: the first size, or wider while a long token
  // needs it.
  std::size_t windowSize() const { return cap_; }

 private:
  // The byte at window index i, reading more when i is the window's end;
  // -1 at the end of the input or on a read error. Reading more moves the
  // bytes from pos_ on to the start of the window: i and pos_ move with them.
  int at(std::size_t& i) { return i < end_ ? static_cast<unsigned char>(buf_[i]) : more(i); }
  // ' ' and \t..\r, by one test of a bit.
  static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // -v when negative (v being +0 or more), without a branch on the sign.
  static double withSign(double v, bool negative) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) |
                                 static_cast<std::uint64_t>(negative) << 63);
  }
  // The digits of [first, last) (digits and a ".") from the first non-zero one.
  static std::ptrdiff_t significantDigits(const char* first, const char* last) {
    while (first < last && (*first == '0' || *first == '.')) ++first;
    std::ptrdiff_t n = 0;
    for (; first < last; ++first) n += *first != '.';
    return n;
  }
  // Whether the 8 bytes at p are all digits, and if so their value; a few
  // multiplications instead of eight dependent steps (little-endian only).
  static bool eightDigits(const char* p, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
      return false;
    } else {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // Each byte 0x30..0x39: high nibble 3, and adding 6 leaves it 3.
      if ((((w & 0xF0F0F0F0F0F0F0F0) | (((w + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))) !=
          0x3333333333333333)
        return false;
      w -= 0x3030303030303030;
      w = w * 10 + (w >> 8);  // byte pairs: first digit * 10 + second
      const std::uint64_t pairs = 0x000000FF000000FF;
      w = ((w & pairs) * (100 + (std::uint64_t{1000000} << 32)) +
           ((w >> 16) & pairs) * (1 + (std::uint64_t{10000} << 32))) >>
          32;
      value = static_cast<std::uint32_t>(w);
      return true;
    }
  }
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

  // m * 10^power, m holding every significant digit (at most 19), correctly
  // rounded into x; false when this build cannot decide it from m alone.
  static bool convertHeld(std::uint64_t m, long long power, bool negative, double& x);

  // The rest of the inline path's numbers, [start, last) with its mantissa
  // [first, mantissaEnd) gathered into m (digits of them) and power; false
  // when the full rules must read it.
  bool convertOther(const char* start, const char* first, const char* mantissaEnd, const char* last,
                    std::uint64_t m, long long power, std::ptrdiff_t digits, double& x);
  // The decimal number in [first, last) (a sign "-" at most, digits, a "."
  // and an exponent with digits), correctly rounded into x; false when the
  // conversion finds it out of range.
  bool convertToken(const char* first, const char* last, double& x);

  int scanDoubleInFull(double& x);
  int more(std::size_t& i);
  int skipSpace();
  int special(double& x, std::size_t i, bool negative);
  int convertWithStrtod(double& x, std::size_t start, std::size_t size);

  Fill fill_;
  void* source_;
  char* buf_;  // cap_ bytes and one for a terminating NUL
  std::size_t cap_;
  std::size_t window_;      // the first size, kept between long tokens
  std::size_t pos_ = 0;     // the next byte to consume
  std::size_t end_ = 0;     // bytes in the window
  std::uint64_t base_ = 0;  // bytes dropped from the window's front
  std::uint64_t tokenAt_ = 0;
  bool view_ = false;  // buf_ is the caller's bytes
  bool eof_ = false;
  bool error_ = false;
  int errno_ = 0;
  cli::NumberText token_;
};

// A Scanner's source over a stdio stream, through fread: memory and cookie
// streams, and streams that may hold buffered bytes.
class StreamSource {
 public:
  explicit StreamSource(std::FILE* f) : f_(f) {}
  static long fill(void* self, char* dst, std::size_t cap);

 private:
  std::FILE* f_;
  bool endNext_ = false;
  bool errorNext_ = false;
  int errno_ = 0;
};

// A Scanner's source over a file descriptor that nothing has read from
// through a stream: read() as the bytes come.
class DescriptorSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  static long fill(void* self, char* dst, std::size_t cap);

 private:
  int fd_;
};

}  // namespace conic
