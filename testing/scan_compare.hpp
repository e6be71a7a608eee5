// SPDX-License-Identifier: MIT
// The reader (scan/) against glibc's fscanf on the same bytes: fscanf reads
// them from an in-memory stream, the reader through windows of chosen sizes,
// and after every read the return value, the stored bits, the bytes consumed
// and the end-of-input state must agree. Used by the differential test and
// by the reader's fuzz target (fuzz/scanner_fuzz.cpp).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "scan/number.hpp"

namespace scan_test {

// Hands out `bytes` in pieces whose sizes follow a small generator.
class Pieces {
 public:
  Pieces(const std::string& bytes, std::uint64_t seed, std::size_t largest)
      : bytes_(bytes), state_(seed | 1), largest_(largest < 1 ? 1 : largest) {}

  static long fill(void* self, char* dst, std::size_t cap) {
    auto* p = static_cast<Pieces*>(self);
    if (p->at_ == p->bytes_.size()) return 0;
    p->state_ ^= p->state_ << 13;
    p->state_ ^= p->state_ >> 7;
    p->state_ ^= p->state_ << 17;
    std::size_t n = 1 + static_cast<std::size_t>(p->state_ % p->largest_);
    if (n > cap) n = cap;
    if (n > p->bytes_.size() - p->at_) n = p->bytes_.size() - p->at_;
    std::memcpy(dst, p->bytes_.data() + p->at_, n);
    p->at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  std::uint64_t state_;
  std::size_t largest_;
};

inline std::string printable(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      r += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
    }
  }
  return r;
}

// Reads `bytes` to the end ("%d" first when countFirst, then "%lf" until a
// read returns -1 or fails without consuming anything) with both; returns
// the first difference, or "" when there is none. The reader starts with a
// window of `window` bytes and is given at most `piece` bytes per fill; with
// a window of 0 it reads the bytes in place, digits after them (which it
// must never take for part of a token).
inline std::string compareScans(const std::string& bytes, bool countFirst, std::size_t window,
                                std::size_t piece, std::uint64_t seed) {
  std::string copy = bytes;  // fmemopen wants a writable buffer
  std::FILE* f = fmemopen(copy.data(), copy.size(), "r");
  if (f == nullptr) return "fmemopen failed";
  Pieces pieces(bytes, seed, piece);
  std::string padded = bytes + std::string(scan::Reader::kPad, '9');
  std::unique_ptr<scan::NumberReader> own =
      window == 0 ? std::make_unique<scan::NumberReader>(padded.data(), bytes.size())
                  : std::make_unique<scan::NumberReader>(&Pieces::fill, &pieces, window);
  scan::NumberReader& scanner = *own;
  std::string diff;
  const std::uint64_t kUntouched = 0x7ff4'dead'beef'0001ULL;  // a signalling NaN
  for (int read = 0; read <= static_cast<int>(bytes.size()) + 1 && diff.empty(); ++read) {
    const bool asInt = countFirst && read == 0;
    int want = 0;
    int got = 0;
    std::uint64_t wantBits = kUntouched;
    std::uint64_t gotBits = kUntouched;
    if (asInt) {
      int a = 0x5eed;
      int b = 0x5eed;
      want = std::fscanf(f, "%d", &a);
      got = scanner.scanInt(b);
      if (got == scan::Reader::kOutOfRange) {
        // glibc stores the low bits of a saturated value: compare the rest,
        // once the token is seen to lie outside int. The record's token must
        // be the bytes just consumed.
        const scan::Number& n = scanner.token();
        const auto size = static_cast<std::size_t>(n.last - n.first);
        const std::string token =
            bytes.substr(static_cast<std::size_t>(scanner.consumed() - size), size);
        if (std::string(n.first, size) != token)
          return "out of range recorded as \"" + std::string(n.first, size) + "\", not " + token;
        errno = 0;
        const long long v = std::strtoll(token.c_str(), nullptr, 10);
        if (errno != ERANGE && v >= -2147483648LL && v <= 2147483647LL)
          return "out of range refused in range: " + token;
        got = 1;
        b = a;
      }
      wantBits = static_cast<std::uint32_t>(a);
      gotBits = static_cast<std::uint32_t>(b);
    } else {
      double a;
      double b;
      std::memcpy(&a, &kUntouched, sizeof a);
      std::memcpy(&b, &kUntouched, sizeof b);
      want = std::fscanf(f, "%lf", &a);
      got = scan::scanDouble(scanner, b);
      std::memcpy(&wantBits, &a, sizeof a);
      std::memcpy(&gotBits, &b, sizeof b);
    }
    const long wantAt = std::ftell(f);
    const bool wantEof = std::feof(f) != 0;
    const auto gotAt = static_cast<long>(scanner.consumed());
    if (want != got || wantBits != gotBits || wantAt != gotAt || wantEof != scanner.eof()) {
      char b[400];
      std::snprintf(b, sizeof b,
                    "read %d (%s): fscanf %d, bits %016llx, at %ld, eof %d; reader %d, bits "
                    "%016llx, at %ld, eof %d",
                    read + 1, asInt ? "%d" : "%lf", want, static_cast<unsigned long long>(wantBits),
                    wantAt, wantEof, got, static_cast<unsigned long long>(gotBits), gotAt,
                    scanner.eof());
      diff = std::string(b) + " on \"" + printable(bytes) + "\"";
    }
    if (want == -1 || (want == 0 && scanner.consumedOnlySpace())) break;
  }
  std::fclose(f);
  return diff;
}

}  // namespace scan_test
