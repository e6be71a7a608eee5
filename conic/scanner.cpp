#include "conic/scanner.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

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
      buf_(new char[window < 1 ? 1 : window]),
      cap_(window < 1 ? 1 : window) {}

int Scanner::more(std::size_t& i) {
  if (eof_ || error_) return -1;
  if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    i -= pos_;
    pos_ = 0;
  }
  if (end_ == cap_) {
    // One token fills the window: doubling keeps a long token linear.
    std::unique_ptr<char[]> wider(new char[2 * cap_]);
    std::memcpy(wider.get(), buf_.get(), end_);
    buf_ = std::move(wider);
    cap_ *= 2;
  }
  const long n = fill_(source_, buf_.get() + end_, cap_ - end_);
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
  token_.assign(buf_.get() + pos_, i - pos_);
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

int Scanner::convertWithStrtod(double& x, std::size_t start, std::size_t size) {
  scratch_.assign(buf_.get() + start, size);
  char* stop = nullptr;
  const int saved = errno;
  const double v = std::strtod(scratch_.c_str(), &stop);
  errno = saved;
  if (stop == scratch_.c_str()) return 0;
  x = v;
  return 1;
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
        if (e < 100'000) e = e * 10 + (c - '0');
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

  if (!many && m <= (std::uint64_t{1} << 53)) {
    const long long p = (eNegative ? -e : e) - fraction;
    if (m == 0 || (p >= -22 && p <= 22)) {
      double v = static_cast<double>(m);
      if (m != 0)
        v = p < 0 ? v / kPow10[static_cast<std::size_t>(-p)]
                  : v * kPow10[static_cast<std::size_t>(p)];
      x = negative ? -v : v;
      return 1;
    }
  }
  // An exponent without digits is no part of the value.
  const std::size_t number =
      exponent && !isDigitByte(static_cast<unsigned char>(buf_[start + size - 1])) ? exponentAt
                                                                                   : size;
  const char* first = buf_.get() + start + (sign && !negative);
  const char* last = buf_.get() + start + number;
  double v = 0;
  const auto r = std::from_chars(first, last, v);
  if (r.ec == std::errc() && r.ptr == last) {
    x = v;
    return 1;
  }
  return convertWithStrtod(x, start, number);
}

StreamSource::StreamSource(std::FILE* f) : f_(f), fd_(fileno(f)) {
  // Bytes the stream already holds would be skipped by read().
  if (fd_ >= 0 && f->_IO_read_ptr != f->_IO_read_end) fd_ = -1;
}

long StreamSource::fill(void* self, char* dst, std::size_t cap) {
  auto* s = static_cast<StreamSource*>(self);
  if (s->fd_ >= 0) {
    ssize_t n;
    do n = ::read(s->fd_, dst, cap);
    while (n < 0 && errno == EINTR);
    return n;
  }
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

}  // namespace conic
