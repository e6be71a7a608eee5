// conic's number scanner: reads "%d" and "%lf" as glibc's fscanf reads them
// (the same return value, the same stored bits, the same bytes consumed and
// the same end-of-input state), from a window of its own that is filled on
// demand, so a pipe or an endless input is read as it comes. Decimal numbers
// of at most 19 digits, up to 2^53 and with a power of ten up to 22 are
// converted exactly by one double multiplication or division; other decimal
// ones by std::from_chars (correctly rounded); hexadecimal ones and what
// from_chars leaves (out of range) by strtod on the consumed bytes.
//
// Tested byte for byte against fscanf (tests/conic/scanner_test.cpp, and the
// fuzz target fuzz/scanner_fuzz.cpp).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace conic {

class Scanner {
 public:
  // Fills dst with up to cap bytes: returns how many, 0 at the end of the
  // input, -1 on a read error with errno set.
  using Fill = long (*)(void* source, char* dst, std::size_t cap);

  static constexpr std::size_t kWindow = 256 * 1024;
  // scanInt's result for a number outside int.
  static constexpr int kOutOfRange = 2;

  // `window` bytes at first; a token longer than the window grows it.
  Scanner(Fill fill, void* source, std::size_t window = kWindow);

  // fscanf(in, "%lf", &x): 1 with x stored; 0 (no number) or -1 (the input
  // ended before one began) with x unchanged.
  int scanDouble(double& x) {
    // The common forms first, from the window alone: a sign, digits with
    // one "." among them, an exponent with digits, then white space (which
    // fscanf leaves). Anything else, and values from_chars finds out of
    // range, are read by the full rules.
    std::size_t i = pos_;
    while (i < end_ && isSpace(buf_[i])) ++i;
    const char* p = buf_.get() + i;
    const char* const e = buf_.get() + end_;
    if (p == e) return scanDoubleInFull(x);
    const char* const start = p;
    const bool negative = *p == '-';
    p += *p == '-' || *p == '+';
    std::uint64_t m = 0;  // wraps beyond 19 digits, then unused
    const char* const first = p;
    while (p < e && isDigit(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t power = 0;
    if (p < e && *p == '.') {
      const char* const dot = ++p;
      while (p < e && isDigit(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
      digits += p - dot;
      power = dot - p;
    }
    if (digits < 1 || p == e) return scanDoubleInFull(x);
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
      // One rounding of exact operands: correctly rounded.
      const double v = power < 0 ? static_cast<double>(m) / kPow10[-power]
                                 : static_cast<double>(m) * kPow10[power];
      x = negative ? -v : v;
    } else {
      double v = 0;
      const auto r = std::from_chars(start + (*start == '+'), p, v);
      if (r.ec != std::errc() || r.ptr != p) return scanDoubleInFull(x);
      x = v;
    }
    pos_ = static_cast<std::size_t>(p - buf_.get());
    tokenAt_ = base_ + i;
    return 1;
  }

  // fscanf(in, "%d", &x), except that a number outside int is not stored but
  // gives kOutOfRange; token() then holds its sign and digits as written.
  int scanInt(int& x);

  const std::string& token() const { return token_; }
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

 private:
  // The byte at window index i, reading more when i is the window's end;
  // -1 at the end of the input or on a read error. Reading more moves the
  // bytes from pos_ on to the start of the window: i and pos_ move with them.
  int at(std::size_t& i) { return i < end_ ? static_cast<unsigned char>(buf_[i]) : more(i); }
  static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

  int scanDoubleInFull(double& x);
  int more(std::size_t& i);
  int skipSpace();
  int special(double& x, std::size_t i, bool negative);
  int convertWithStrtod(double& x, std::size_t start, std::size_t size);

  Fill fill_;
  void* source_;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_;
  std::size_t pos_ = 0;     // the next byte to consume
  std::size_t end_ = 0;     // bytes in the window
  std::uint64_t base_ = 0;  // bytes dropped from the window's front
  std::uint64_t tokenAt_ = 0;
  bool eof_ = false;
  bool error_ = false;
  int errno_ = 0;
  std::string token_;
  std::string scratch_;
};

// A Scanner's source over a stdio stream: read() on its descriptor while the
// stream holds no buffered input, else fread (memory and cookie streams).
class StreamSource {
 public:
  explicit StreamSource(std::FILE* f);
  static long fill(void* self, char* dst, std::size_t cap);

 private:
  std::FILE* f_;
  int fd_;  // -1: through stdio
  bool endNext_ = false;
  bool errorNext_ = false;
  int errno_ = 0;
};

}  // namespace conic
