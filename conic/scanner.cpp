// SPDX-License-Identifier: MIT
// conic's number scanner: "%d" and "%lf" read as glibc's fscanf reads them.
// Checked by tests/conic/{scanner,memory,run_compare}_test.cpp and fuzz/scanner_fuzz.cpp.
#include "conic/scanner.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "cli/platform.hpp"

#if SOLVERS_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace conic {

namespace {

// fscanf's white space in the C locale.
constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[c] = true;
  return t;
}();

constexpr bool isDigitByte(int c) { return c >= '0' && c <= '9'; }
constexpr bool isHexLetter(int c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'f'; }

}  // namespace

Scanner::Scanner(Fill fill, void* source, std::size_t window)
    : fill_(fill),
      source_(source),
      buf_(static_cast<char*>(std::malloc((window < 1 ? 1 : window) + 1))),
      cap_(window < 1 ? 1 : window),
      window_(cap_) {
  if (buf_ == nullptr) platform::memoryRanOut();
}

Scanner::Scanner(const char* bytes, std::size_t size)
    : fill_(nullptr),
      source_(nullptr),
      buf_(const_cast<char*>(bytes)),  // never written: view_
      cap_(size),
      window_(size),
      end_(size),
      view_(true) {}

Scanner::~Scanner() {
  if (!view_) std::free(buf_);
}

int Scanner::more(std::size_t& i) {
  if (eof_ || error_) return -1;
  if (view_) {
    eof_ = true;
    return -1;
  }
  if (pos_ > 0) {
    std::memmove(buf_, buf_ + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    i -= pos_;
    pos_ = 0;
    // A long token is behind: its memory goes back.
    if (cap_ > window_ && end_ <= window_) {
      if (char* narrow = static_cast<char*>(std::realloc(buf_, window_ + 1))) {
        buf_ = narrow;
        cap_ = window_;
      }
    }
  }
  if (end_ == cap_) {
    // One token fills the window. It grows by steps of a sixteenth, so it
    // stays near the token's length; realloc need not copy (glibc remaps
    // large blocks), so no second copy is held while it grows.
    const std::size_t wider = cap_ + std::max(window_, cap_ / 16);
    char* grown = static_cast<char*>(std::realloc(buf_, wider + 1));
    if (grown == nullptr) platform::memoryRanOut();
    buf_ = grown;
    cap_ = wider;
  }
  // At most 1 GiB a time: a long is 32 bits on some systems.
  const long n = fill_(source_, buf_ + end_, std::min<std::size_t>(cap_ - end_, 1 << 30));
  if (n == 0) {
    eof_ = true;
    return -1;
  }
  if (n < 0) {
    error_ = true;
    errno_ = errno;
    return -1;
  }
  end_ += static_cast<std::size_t>(n);
  return static_cast<unsigned char>(buf_[i]);
}

int Scanner::skipSpace() {
  std::size_t i = pos_;
  for (;;) {
    while (i < end_ && kSpace[static_cast<unsigned char>(buf_[i])]) ++i;
    pos_ = i;
    if (i < end_) return static_cast<unsigned char>(buf_[i]);
    if (more(i) < 0) return -1;
  }
}

int Scanner::scanInt(int& x) {
  int c = skipSpace();
  tokenAt_ = consumed();
  if (c < 0) return -1;
  std::size_t i = pos_;
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = at(++i);
  std::uint64_t v = 0;
  bool over = false;
  bool digit = false;
  for (; isDigitByte(c); c = at(++i)) {
    digit = true;
    if (v > 1'000'000'000'000'000'000ULL)
      over = true;
    else
      v = v * 10 + static_cast<unsigned>(c - '0');
  }
  token_ = cli::NumberText{};
  for (std::size_t j = pos_; j < i; ++j) token_.add(buf_[j]);
  pos_ = i;  // the byte that ended it stays
  if (!digit) return 0;
  if (over || v > (negative ? 2147483648ULL : 2147483647ULL)) return kOutOfRange;
  const auto low = static_cast<std::uint32_t>(v);
  x = negative ? static_cast<int>(0U - low) : static_cast<int>(low);
  return 1;
}

// "nan", "inf" and "infinity" in any case, from window index i (the "n" or
// "i"). A byte that breaks one of them is consumed; the byte after "inf" is
// looked at and, unless it begins "inity", left.
int Scanner::special(double& x, std::size_t i, bool negative) {
  const bool nan = (static_cast<unsigned char>(buf_[i]) | 0x20) == 'n';
  auto letters = [&](const char* rest) {
    for (const char* r = rest; *r != '\0'; ++r) {
      const int c = at(++i);
      if (c < 0 || (c | 0x20) != *r) {
        pos_ = c < 0 ? i : i + 1;
        return false;
      }
    }
    ++i;
    return true;
  };
  if (!letters(nan ? "an" : "nf")) return 0;
  if (!nan) {
    const int c = at(i);
    if (c >= 0 && (c | 0x20) == 'i' && !letters("nity")) return 0;
  }
  pos_ = i;
  const double v =
      nan ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
  x = negative ? -v : v;
  return 1;
}

// The bytes are converted in place: the window has a byte beyond its end
// for the NUL that ends them.
int Scanner::convertWithStrtod(double& x, std::size_t start, std::size_t size) {
  if (view_) {
    // The caller's bytes have no room for the NUL.
    const std::string copy(buf_ + start, size);
    char* stop = nullptr;
    const int saved = errno;
    const double v = std::strtod(copy.c_str(), &stop);
    errno = saved;
    if (stop == copy.c_str()) return 0;
    x = v;
    return 1;
  }
  char* const first = buf_ + start;
  const char after = first[size];
  first[size] = '\0';
  char* stop = nullptr;
  const int saved = errno;
  const double v = std::strtod(first, &stop);
  errno = saved;
  first[size] = after;
  if (stop == first) return 0;
  x = v;
  return 1;
}

bool Scanner::convertHeld(std::uint64_t m, long long power, bool negative, double& x) {
  if (m <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
    // One rounding of exact operands: correctly rounded.
    const double v = power < 0 ? static_cast<double>(m) / kPow10[-power]
                               : static_cast<double>(m) * kPow10[power];
    x = negative ? -v : v;
    return true;
  }
#if SOLVERS_FAST_FLOAT
  using Binary = fast_float::binary_format<double>;
  const fast_float::adjusted_mantissa am =
      fast_float::compute_float<Binary>(static_cast<std::int64_t>(power), m);
  if (am.power2 < 0) return false;  // too close to a halfway point to tell
  fast_float::to_float(negative, am, x);
  return true;
#else
  return false;
#endif
}

bool Scanner::convertOther(const char* start, const char* first, const char* mantissaEnd,
                           const char* last, std::uint64_t m, long long power,
                           std::ptrdiff_t digits, double& x) {
  // Leading zeros are no significant digits: counted again only when they
  // might decide.
  if (digits > 19) digits = significantDigits(first, mantissaEnd);
  if (digits <= 19 && convertHeld(m, power, *start == '-', x)) return true;
  return convertToken(start + (*start == '+'), last, x);
}

bool Scanner::convertToken(const char* first, const char* last, double& x) {
#if SOLVERS_FAST_FLOAT
  double v = 0;
  const auto r = fast_float::from_chars(first, last, v);
#elif defined(__cpp_lib_to_chars)
  double v = 0;
  const auto r = std::from_chars(first, last, v);
#else
  // No floating from_chars here (libc++): strtod, which rounds correctly.
  struct {
    std::errc ec;
    const char* ptr;
  } r{std::errc::invalid_argument, first};
  double v = 0;
  if (convertWithStrtod(v, static_cast<std::size_t>(first - buf_),
                        static_cast<std::size_t>(last - first)) == 1) {
    r.ec = std::errc();
    r.ptr = last;
  }
#endif
  if (r.ec != std::errc() || r.ptr != last) return false;
  x = v;
  return true;
}

int Scanner::scanDoubleInFull(double& x) {
  int c = skipSpace();
  tokenAt_ = consumed();
  if (c < 0) return -1;
  // Positions within the token are kept from pos_, which stays at its start
  // while the window moves.
  std::size_t i = pos_;
  bool negative = false;
  bool sign = false;
  if (c == '-' || c == '+') {
    sign = true;
    negative = c == '-';
    c = at(++i);
    if (c < 0) {
      pos_ = i;
      return 0;
    }
  }
  if ((c | 0x20) == 'n' || (c | 0x20) == 'i') return special(x, i, negative);

  bool hex = false;
  bool digit = false;     // a digit of the significand
  bool dot = false;       // a "." or an exponent seen
  bool exponent = false;  // "e" (hex: "p") seen
  bool afterExponent = false;
  std::size_t exponentAt = 0;  // its offset from the token's start
  // Up to 19 significant digits as an integer, and the power of ten.
  std::uint64_t m = 0;
  int digits = 0;
  bool many = false;
  long long fraction = 0;  // significand digits after the "."
  int e = 0;               // the exponent's value, saturated
  bool eHuge = false;      // it reached the saturation
  bool eNegative = false;
  if (c == '0') {
    c = at(++i);
    if (c >= 0 && (c | 0x20) == 'x') {
      hex = true;
      c = at(++i);
    } else {
      digit = true;
    }
  }
  const int exponentChar = hex ? 'p' : 'e';
  while (c >= 0) {
    if (isDigitByte(c)) {
      if (exponent) {
        if (e < 100'000)
          e = e * 10 + (c - '0');
        else
          eHuge = true;
      } else {
        digit = true;
        const auto d = static_cast<unsigned>(c - '0');
        if (m == 0 && d == 0) {
          fraction += dot;
        } else if (digits < 19) {
          m = m * 10 + d;
          ++digits;
          fraction += dot;
        } else {
          many = true;
        }
      }
      afterExponent = false;
    } else if (hex && !exponent && isHexLetter(c)) {
      digit = true;
    } else if (afterExponent && (c == '-' || c == '+')) {
      eNegative = c == '-';
      afterExponent = false;
    } else if (digit && !exponent && (c | 0x20) == exponentChar) {
      exponent = dot = afterExponent = true;
      exponentAt = i - pos_;
    } else if (!dot && c == '.') {
      dot = true;
    } else {
      break;  // not consumed
    }
    c = at(++i);
  }
  const std::size_t start = pos_;
  const std::size_t size = i - start;
  pos_ = i;
  if (size == static_cast<std::size_t>(sign) || (hex && size == 2u + sign)) return 0;
  if (hex) return convertWithStrtod(x, start, size);
  if (!digit) return 0;  // ".", "-." or "+."

  // A saturated exponent says nothing next to the count of leading zeros:
  // the token's bytes decide.
  if (m == 0 && !many) {
    x = negative ? -0.0 : 0.0;
    return 1;
  }
  if (!many && !eHuge && convertHeld(m, (eNegative ? -e : e) - fraction, negative, x)) return 1;
  // An exponent without digits is no part of the value.
  const std::size_t number =
      exponent && !isDigitByte(static_cast<unsigned char>(buf_[start + size - 1])) ? exponentAt
                                                                                   : size;
  if (convertToken(buf_ + start + (sign && !negative), buf_ + start + number, x)) return 1;
  return convertWithStrtod(x, start, number);
}

long StreamSource::fill(void* self, char* dst, std::size_t cap) {
  auto* s = static_cast<StreamSource*>(self);
  // fread stops short only at the end or on an error; the bytes before are
  // given first, the end or the error on the next call.
  if (s->errorNext_) {
    errno = s->errno_;
    return -1;
  }
  if (s->endNext_) return 0;
  const std::size_t n = std::fread(dst, 1, cap, s->f_);
  if (n < cap) {
    if (std::ferror(s->f_) != 0) {
      s->errorNext_ = true;
      s->errno_ = errno;
    } else {
      s->endNext_ = true;
    }
  }
  if (n > 0) return static_cast<long>(n);
  return fill(self, dst, cap);
}

long DescriptorSource::fill(void* self, char* dst, std::size_t cap) {
  const int fd = static_cast<DescriptorSource*>(self)->fd_;
#if defined(_WIN32)
  const unsigned most = cap > (1U << 30) ? 1U << 30 : static_cast<unsigned>(cap);
  int n;
  do n = _read(fd, dst, most);
  while (n < 0 && errno == EINTR);
  return n;
#else
  ssize_t n;
  do n = ::read(fd, dst, cap);
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
#endif
}

}  // namespace conic
