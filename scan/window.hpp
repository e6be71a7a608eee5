// SPDX-License-Identifier: MIT
// The reader of conic and motif: a window of bytes, its sources, "%d" and "%s".
// Checked by tests/scan/{window,lexer}_test.cpp, tests/conic/scanner_test.cpp
// (against fscanf) and fuzz/scanner_fuzz.cpp.
//
// Reading as glibc's fscanf reads, from a window of bytes filled on demand:
// "%d" and "%s" here, "%lf" in scan/number.hpp. The window is filled with as
// many bytes as its source gives at once (read() on a descriptor), so a pipe
// or an endless input is read as it comes.
//
// A scan lexes one token into a record (scan::Number) from the bytes in the
// window; when the token may go on past them, the window is refilled and the
// token lexed again from its start, so a lexer sees one span of bytes and
// asks for a byte beyond it exactly where fscanf would read one more. The
// white space and the digits of 64 bytes are marked at once, 16 bytes a
// step (SSE2 on x86, NEON on arm64, two 8-byte words elsewhere, byte-swapped
// on big-endian targets): the tokens, the white space after each and their
// digit runs are then read off the marks, so that finding the next token
// waits for no lexing of this one (scan::NumberReader, scan/number.hpp).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace scan {

using std::size_t;
using u64 = std::uint64_t;
using i64 = std::int64_t;
// A byte in every byte of a word.
inline constexpr u64 kBytes = 0x0101010101010101;

// fscanf's white space in the C locale: ' ' and \t..\r (not NUL, not 128..255).
inline bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The 8 bytes at p, the first one lowest.
inline u64 word(const char* p) {
  u64 w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    // The bytes swapped.
    w = 0;
    for (int i = 8; i-- > 0;) w = w << 8 | static_cast<unsigned char>(p[i]);
  }
  return w;
}

// The steps that classify 16 bytes: mask(p, a, k, b) has bit i set where
// byte i of p, v, has v - a <= k (unsigned) or v == b. Words is the
// portable one; the native one (Blocks) must give the same masks.
struct Words {
  // The top bit of each byte of w set where b < k (k at most 128), for its
  // low 7 bits without a carry between bytes.
  static u64 below(u64 w, unsigned k) { return ~(((w & 0x7F * kBytes) + (128 - k) * kBytes) | w); }
  static unsigned mask(const char* p, unsigned a, unsigned k, unsigned b) {
    unsigned m = 0;
    for (unsigned half = 0; half < 2; ++half) {
      const u64 w = word(p + 8 * half);
      const u64 in = (below(w, a + k + 1) & ~below(w, a)) | below(w ^ b * kBytes, 1);
      // The top bits gathered in byte order.
      m |= static_cast<unsigned>(((in & 0x80 * kBytes) >> 7) * 0x0102040810204080 >> 56)
           << 8 * half;
    }
    return m;
  }
};

#if defined(__SSE2__)
struct Sse2 {
  // Per byte v - a <= k, unsigned, as v - a - 128 < k - 127, signed; or v == b
  // (no step where b is among the others).
  static unsigned mask(const char* p, char a, char k, char b) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i in = _mm_cmplt_epi8(_mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(a ^ 0x80))),
                                _mm_set1_epi8(static_cast<char>(k - 127)));
    if (static_cast<unsigned char>(b - a) > static_cast<unsigned char>(k))
      in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8(b)));
    return static_cast<unsigned>(_mm_movemask_epi8(in));
  }
};
using Blocks = Sse2;
#elif defined(__aarch64__) && defined(__ARM_NEON)
struct Neon {
  // Per byte v - a <= k, unsigned; or v == b; each byte's bit summed into
  // its half's byte.
  static unsigned mask(const char* p, std::uint8_t a, std::uint8_t k, std::uint8_t b) {
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    const uint8x16_t m = vandq_u8(
        vorrq_u8(vcleq_u8(vsubq_u8(v, vdupq_n_u8(a)), vdupq_n_u8(k)), vceqq_u8(v, vdupq_n_u8(b))),
        vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201)));
    return vaddv_u8(vget_low_u8(m)) | static_cast<unsigned>(vaddv_u8(vget_high_u8(m))) << 8;
  }
};
using Blocks = Neon;
#else
using Blocks = Words;
#endif

// The bytes from p on, before e, that are digits, or else not white space:
// a run, 16 bytes a block. Reads up to 15 bytes past e.
template <class B = Blocks, bool kDigits = true>
inline size_t run(const char* p, const char* e) {
  const char* q = p;
  for (;;) {
    const unsigned stop = kDigits ? ~B::mask(q, '0', 9, '0') : B::mask(q, '\t', 4, ' ');
    const auto k = static_cast<unsigned>(std::countr_zero(stop | 0x10000U));
    q += k;
    if (k < 16 || q >= e) break;
  }
  return static_cast<size_t>((q < e ? q : e) - p);
}

// 10^0 to 10^19.
inline constexpr auto kTen = [] {
  std::array<u64, 20> t{};
  u64 v = 1;
  for (u64& x : t) {
    x = v;
    v *= 10;
  }
  return t;
}();

// The value of 8 digits less '0' each, the first in the lowest byte: pairs,
// then fours, then all, by a few multiplications.
inline u64 eight(u64 v) {
  v = v * 10 + (v >> 8);
  const u64 pairs = 0x000000FF000000FF;
  return ((v & pairs) * (100 + (u64{1000000} << 32)) +
          ((v >> 16) & pairs) * (1 + (u64{10000} << 32))) >>
         32;
}

// The value of the first n (0..8) bytes of w, digits: moved to the top, so
// that zeros stand before them; a borrow from the bytes after them goes up
// and out.
inline u64 lead(u64 w, size_t n) {
  const u64 v = w - '0' * kBytes;
  return n == 0 ? 0 : eight(v << (64 - 8 * n));
}

// The value of the n (at most 19) digits at p; reads 24 bytes.
inline u64 value(const char* p, size_t n) {
  if (n <= 1) return n == 0 ? 0 : static_cast<u64>(*p - '0');
  if (n <= 8) return lead(word(p), n);
  const u64 high = eight(word(p) - '0' * kBytes);
  if (n <= 16) return high * kTen[n - 8] + lead(word(p + 8), n - 8);
  return (high * 100000000 + eight(word(p + 8) - '0' * kBytes)) * kTen[n - 16] +
         lead(word(p + 16), n - 16);
}

// One token as a scan lexed it.
struct Number {
  enum Kind : std::uint8_t { kNone, kDecimal, kHex, kNan, kInf };
  // kNone: no number, though bytes may be consumed.
  Kind kind = kNone;
  bool negative = false;
  // The significand's digits as written, leading zeros among them; at most
  // 19 of them are `significand` exactly, and the value is significand *
  // 10^power (an exponent beyond 9 digits saturated, which with 19 digits
  // decides the same).
  i64 digits = 0;
  u64 significand = 0;
  i64 power = 0;
  // The token in the window, valid until the next read: [first, last) was
  // consumed, [first, valueLast) is the number (an exponent without digits
  // is not part of it).
  const char* first = nullptr;
  const char* last = nullptr;
  const char* valueLast = nullptr;
};

// Digit runs for a lexer: the digits from q on, before e, found by blocks
// read as needed (scan::Marked, in scan/number.hpp, reads them off marks).
template <class B = Blocks>
struct Unmarked {
  static constexpr bool kMarked = false;
  static constexpr const char* stop = nullptr;
  size_t operator()(const char* q, const char* e) const { return run<B>(q, e); }
};

// A lexer (L::lex): the token that begins at p (not white space), from the
// bytes before e (and kPad readable after). False when it would need the
// byte at e, unless `final` says the input ends there; with Marked runs
// also for the rare forms, which are lexed with Unmarked ones (out of line,
// so that the record of the common ones stays out of memory).
template <class Runs>
using Lex = bool (*)(const char* p, const char* e, bool final, Number& n, Runs runs);

// A sign and a digit run from p: "%d", and the start of "%lf". Leaves the
// run's end to the caller.
template <class Runs>
inline const char* lexSigned(const char* p, const char* e, Number& n, Runs runs) {
  n.first = p;
  n.negative = *p == '-';
  const char* const q = p + (*p == '-' || *p == '+');
  const size_t digits = runs(q, e);
  n.digits = static_cast<i64>(digits);
  n.significand = digits <= 19 ? value(q, digits) : 0;
  n.power = 0;
  return q;
}

// "%d": an optional sign and decimal digits; the byte after them stays.
struct Integer {
  template <class Runs>
  static bool lex(const char* p, const char* e, bool final, Number& n, Runs runs) {
    const char* const r = lexSigned(p, e, n, runs) + n.digits;
    if (r == e && !final) return false;
    n.kind = n.digits > 0 ? Number::kDecimal : Number::kNone;
    n.last = n.valueLast = r;
    return true;
  }
};

// The token as written, for a message: up to 40 characters as they stand; a
// longer one by its first 40 and its length, unless zeros would fill half
// of them: then they are counted and the digits after them shown,
// "0...4294967297" (1000010 characters: 1000000 zeros, then 10 digits).
std::string quote(const Number& n, bool quotes);

class Reader {
 public:
  // Fills dst with up to cap bytes: returns how many, 0 at the end of the
  // input, -1 on a read error with errno set.
  using Fill = long (*)(void* source, char* dst, size_t cap);

  static constexpr size_t kWindow = 256 * 1024;
  // Bytes readable after the last one: the blocks of a scan read ahead.
  static constexpr size_t kPad = 64;
  // scanInt's result for a number outside int.
  static constexpr int kOutOfRange = 2;

  // `window` bytes at first. A token longer than the window widens it to
  // about the token's length; the next refill after it gives that back.
  // Throws std::bad_alloc when memory runs out, here or in a scan.
  Reader(Fill fill, void* source, size_t window = kWindow);
  // The `size` bytes at `bytes` as the whole input, read in place; kPad
  // bytes after them must be readable, and the byte after a token that
  // strtod converts is written (a NUL) and put back. They must outlive the
  // reader.
  Reader(char* bytes, size_t size);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // fscanf(in, "%d", &x), except that a number outside int is not stored but
  // gives kOutOfRange; token() holds it as written until the next read.
  int scanInt(int& x);
  const Number& token() const { return token_; }

  // fscanf(in, "%s", ...), keeping the first `cap` bytes of the word in dst
  // (not terminated) and their count in `kept`; the rest of a longer word is
  // consumed and dropped. -1 when the input ends before a word.
  int scanWord(char* dst, size_t cap, size_t& kept);

  // The scan has tried to read past the last byte; it stays so.
  bool eof() const { return eof_; }
  // A read failed; the scans took it for the end of the input.
  bool error() const { return error_; }
  int errorNumber() const { return errno_; }
  // Bytes consumed since the start.
  u64 consumed() const { return base_ + pos_; }
  // The last scan consumed nothing but white space: a failed scan that did
  // so leaves the input as it was, so every later scan fails the same way.
  bool consumedOnlySpace() const { return pos_ == tokenAt_; }
  // The window's size now: the first size, or wider while a long token
  // needs it.
  size_t windowSize() const { return cap_; }

 protected:
  // The next token by `lex` into token_, refilling as it needs: false when
  // the input ends (or a read fails) in white space before one begins.
  bool nextAfterRefills(Lex<Unmarked<>> lex);
  // Skips white space, refilling; false when the input ends first.
  bool skipSpace();
  // More bytes after the window's, the bytes from pos_ on moved to its
  // start; false at the end of the input or on a read error.
  bool more();

  Fill fill_;
  void* source_;
  size_t cap_;
  // cap_ bytes and kPad more; the caller's bytes when view_.
  char* buf_;
  // The first size, kept between long tokens.
  size_t window_;
  // The next byte to consume, the end of the bytes in the window, and where
  // the last token began (moved with the window's bytes).
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t tokenAt_ = 0;
  // Bytes dropped from the window's front.
  u64 base_ = 0;
  // Where the marks of scan::NumberReader say the tokens not yet scanned
  // begin; none once any other scan or a refill has moved pos_.
  u64 starts_ = 0;
  bool view_ = false;
  bool eof_ = false;
  bool error_ = false;
  int errno_ = 0;
  Number token_;
};

// A Reader's source: a stdio stream, read no further than the byte after a
// token (the first white space), so that a line typed or piped in is
// answered before the next is read; or a file descriptor that nothing has
// read from through a stream, read() as the bytes come. Once either has said
// the input ends (a terminal's end of input among them), it is not read
// again; a stream's read error comes after the bytes before it.
class Source {
 public:
  explicit Source(std::FILE* f) : f_(f) {}
  explicit Source(int fd) : fd_(fd) {}
  static long fill(void* self, char* dst, size_t cap);

 private:
  std::FILE* f_ = nullptr;
  int fd_ = -1;
  bool ended_ = false;
  bool failed_ = false;
  int errno_ = 0;
};

}  // namespace scan
