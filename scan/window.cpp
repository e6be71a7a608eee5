// SPDX-License-Identifier: MIT
// The reader's window and its refills, "%d", "%s", quotes, and the sources.
// Checked by tests/scan/window_test.cpp, tests/conic/{scanner,memory}_test.cpp and
// fuzz/scanner_fuzz.cpp.
#include "scan/window.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "cli/memory.hpp"
#include "toolkit/platform.hpp"

namespace scan {

Reader::Reader(Fill fill, void* source, size_t window)
    : fill_(fill), source_(source), cap_(window < 1 ? 1 : window), window_(cap_) {
  // Zeroed: the blocks read bytes after the last one read in.
  buf_ = static_cast<char*>(std::calloc(cap_ + kPad, 1));
  if (buf_ == nullptr) cli::memoryRanOut();
}

Reader::Reader(char* bytes, size_t size)
    : fill_(nullptr),
      source_(nullptr),
      cap_(size),
      buf_(bytes),
      window_(size),
      end_(size),
      view_(true) {}

Reader::~Reader() {
  if (!view_) std::free(buf_);
}

bool Reader::more() {
  if (eof_ || error_) return false;
  starts_ = 0;
  if (view_) {
    eof_ = true;
    return false;
  }
  if (pos_ > 0) {
    std::memmove(buf_, buf_ + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    // The last token's start moves with the bytes; one begun before them
    // (a word consumed across refills) wraps to a value pos_ never takes.
    tokenAt_ -= pos_;
    pos_ = 0;
    // A long token is behind: its memory goes back.
    if (cap_ > window_ && end_ <= window_) {
      if (char* narrow = static_cast<char*>(std::realloc(buf_, window_ + kPad))) {
        buf_ = narrow;
        cap_ = window_;
      }
    }
  }
  if (end_ == cap_) {
    // One token fills the window. It grows by steps of a sixteenth, so it
    // stays near the token's length; realloc need not copy (glibc remaps
    // large blocks), so no second copy is held while it grows.
    const size_t wider = cap_ + std::max(window_, cap_ / 16);
    char* grown = static_cast<char*>(std::realloc(buf_, wider + kPad));
    if (grown == nullptr) cli::memoryRanOut();
    std::memset(grown + cap_, 0, wider - cap_ + kPad);
    buf_ = grown;
    cap_ = wider;
  }
  // At most 1 GiB a time: a long is 32 bits on some systems.
  const long n = fill_(source_, buf_ + end_, std::min<size_t>(cap_ - end_, 1 << 30));
  if (n <= 0) {
    (n == 0 ? eof_ : error_) = true;
    if (n < 0) errno_ = errno;
    return false;
  }
  end_ += static_cast<size_t>(n);
  return true;
}

bool Reader::skipSpace() {
  for (;;) {
    while (pos_ < end_ && isSpace(buf_[pos_])) ++pos_;
    tokenAt_ = pos_;
    if (pos_ < end_) return true;
    if (!more()) return false;
  }
}

bool Reader::nextAfterRefills(Lex<Unmarked<>> lex) {
  starts_ = 0;
  if (!skipSpace()) return false;
  // The token from its start again, with the bytes after the window's.
  while (!lex(buf_ + pos_, buf_ + end_, eof_ || error_, token_, {})) more();
  tokenAt_ = pos_;
  pos_ = static_cast<size_t>(token_.last - buf_);
  return true;
}

int Reader::scanInt(int& x) {
  if (!nextAfterRefills(&Integer::lex<Unmarked<>>)) return -1;
  const Number& n = token_;
  if (n.kind == Number::kNone) return 0;
  u64 v = n.significand;
  if (n.digits > 19) {
    // Leading zeros by the thousand count for nothing.
    const char* d = n.last - n.digits;
    while (d < n.last && *d == '0') ++d;
    const auto rest = static_cast<size_t>(n.last - d);
    if (rest > 10) return kOutOfRange;
    v = value(d, rest);
  }
  if (v > (n.negative ? 2147483648U : 2147483647U)) return kOutOfRange;
  const auto low = static_cast<std::uint32_t>(v);
  x = n.negative ? static_cast<int>(0U - low) : static_cast<int>(low);
  return 1;
}

int Reader::scanWord(char* dst, size_t cap, size_t& kept) {
  starts_ = 0;
  if (!skipSpace()) return -1;
  kept = 0;
  // The word is consumed as it is found: the window never holds more of it.
  for (;;) {
    const size_t n = run<Blocks, false>(buf_ + pos_, buf_ + end_);
    const size_t take = std::min(n, cap - kept);
    std::memcpy(dst + kept, buf_ + pos_, take);
    kept += take;
    pos_ += n;
    if (pos_ < end_ || !more()) return 1;
  }
}

std::string quote(const Number& n, bool quotes) {
  const char* const first = n.first;
  const auto length = static_cast<size_t>(n.last - first);
  const std::string q = quotes ? "\"" : "";
  const size_t sign = length > 0 && (*first == '-' || *first == '+');
  size_t zeros = 0;
  while (sign + zeros < length && first[sign + zeros] == '0') ++zeros;
  const size_t digits = length - sign - zeros;
  const std::string head = q + std::string(first, std::min<size_t>(length, 40));
  if (length <= 40) return head + q;
  const std::string size = " (" + std::to_string(length) + " characters";
  if (zeros < 20) return head + "..." + q + size + ")";
  return q + std::string(first, sign) + "0..." +
         std::string(first + sign + zeros, std::min<size_t>(digits, 40)) +
         (digits > 40 ? "..." : "") + q + size + ": " + std::to_string(zeros) + " zeros, then " +
         std::to_string(digits) + (digits == 1 ? " digit)" : " digits)");
}

long Source::fill(void* self, char* dst, size_t cap) {
  auto* s = static_cast<Source*>(self);
  long n = 0;
  if (s->f_ == nullptr) {
    if (s->ended_) return 0;
    n = OS::read(s->fd_, dst, cap);
    s->ended_ = n == 0;
    return n;
  }
  for (int c = 0; !s->ended_ && static_cast<size_t>(n) < cap && !isSpace(c);) {
    c = std::getc(s->f_);
    if (c == EOF) {
      s->ended_ = true;
      s->failed_ = std::ferror(s->f_) != 0;
      s->errno_ = errno;
    } else {
      dst[n++] = static_cast<char>(c);
    }
  }
  if (n > 0 || !s->failed_) return n;
  errno = s->errno_;
  return -1;
}

}  // namespace scan
