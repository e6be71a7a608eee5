// The conic run reading with fscanf, as the program first did: "%d" for the
// count (spelt out so that a number beyond int is seen whole) and one "%lf"
// per field. Slow but plainly right; the buffered scanner is tested and
// measured against it (tests/conic, bench/conic).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conic/driver.hpp"

namespace conic::reference {

class FscanfSource {
 public:
  explicit FscanfSource(std::FILE* in) : in_(in) {}

  // "%d" as white space, a sign and digits, each read by fscanf; the
  // digits are kept to tell an out-of-range count.
  detail::Count count() {
    detail::Count c;
    std::fscanf(in_, " ");
    if (readError(c)) return c;
    if (std::feof(in_) != 0) return c;  // kEmpty
    char sign[2] = {};
    std::fscanf(in_, "%1[+-]", sign);
    if (readError(c)) return c;
    char* digits = nullptr;
    const int got = std::fscanf(in_, "%m[0123456789]", &digits);
    if (readError(c)) {
      std::free(digits);
      return c;
    }
    if (got != 1) {
      c.kind = detail::Count::kNotNumber;
      return c;
    }
    c.text = std::string(sign) + digits;
    std::free(digits);
    unsigned long long v = 0;
    bool over = false;
    for (char d : c.text.substr(sign[0] != 0)) {
      v = v * 10 + static_cast<unsigned>(d - '0');
      over = over || v > 2147483648ULL;
    }
    if (over || (sign[0] != '-' && v > 2147483647ULL)) {
      c.kind = detail::Count::kOutOfRange;
      return c;
    }
    c.kind = detail::Count::kNumber;
    c.value = sign[0] == '-' ? static_cast<int>(0 - static_cast<unsigned>(v)) : static_cast<int>(v);
    return c;
  }

  detail::Read number(double& x) {
    if (pendingError_) return detail::Read::kError;
    const int got = std::fscanf(in_, "%lf", &x);
    if (std::ferror(in_) != 0) {
      errno_ = errno;
      return detail::Read::kError;
    }
    if (got == 1) return detail::Read::kOk;
    ended_ = std::feof(in_) != 0;
    if (got == EOF || ended_) {
      stuck_ = true;
      return detail::Read::kFailed;
    }
    // A failed read consumed something unless it met a byte that cannot
    // begin a number; such a byte fails every later read in the same place.
    const int next = std::getc(in_);
    if (next == EOF) {
      if (std::ferror(in_) != 0) {
        pendingError_ = true;  // met by the next read
        errno_ = errno;
      } else {
        stuck_ = true;
      }
      return detail::Read::kFailed;
    }
    std::ungetc(next, in_);
    stuck_ = std::string_view(" \t\n\v\f\r+-.0123456789iInN").find(static_cast<char>(next)) ==
             std::string_view::npos;
    return detail::Read::kFailed;
  }

  bool ended() const { return ended_; }
  bool stuck() const { return stuck_; }
  int error() const { return errno_; }

 private:
  bool readError(detail::Count& c) {
    if (std::ferror(in_) == 0) return false;
    c.kind = detail::Count::kError;
    c.error = errno;
    return true;
  }

  std::FILE* in_;
  bool ended_ = false;
  bool stuck_ = false;
  bool pendingError_ = false;
  int errno_ = 0;
};

inline int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName = "conic03.in",
               const char* outName = "conic03.out") {
  FscanfSource src(in);
  return detail::drive(src, out, err, inName, outName);
}

}  // namespace conic::reference
