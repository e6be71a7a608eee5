// SPDX-License-Identifier: MIT
// conic's own loop (conic/driver.hpp) over a source reading with fscanf, as
// the program first did: the literal program's "%d" read of the count and one
// "%lf" per field. Only the reading differs from the program's run, so a
// comparison of the two tests the program's reader and how the loop is told
// of its failures (tests/conic/run_compare_test.cpp, fuzz/conic_fuzz.cpp),
// and the benchmark times the reader against fscanf (bench/conic). The
// loop's own rules are checked against reference/conic.hpp.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "conic/driver.hpp"
#include "reference/conic.hpp"

namespace TESTING::conic_fscanf {

class FscanfSource {
 public:
  explicit FscanfSource(std::FILE* in) : in_(in) {}

  // The literal program's "%d" read, in the driver's terms.
  ::conic::detail::Count count() {
    using From = ::reference::conic::Count;
    using To = ::conic::detail::Count;
    static_assert(int{From::kNumber} == To::kNumber && int{From::kEmpty} == To::kEmpty &&
                  int{From::kNotNumber} == To::kNotNumber &&
                  int{From::kOutOfRange} == To::kOutOfRange && int{From::kError} == To::kError);
    const ::reference::conic::Count r = ::reference::conic::readCount(in_);
    ::conic::detail::Count c;
    c.kind = static_cast<::conic::detail::Count::Kind>(r.kind);
    c.value = r.value;
    c.text = ::reference::conic::shown(r.text);
    c.error = r.error;
    return c;
  }

  ::conic::detail::Read number(double& x) {
    if (pendingError_) return ::conic::detail::Read::kError;
    const int got = std::fscanf(in_, "%lf", &x);
    if (std::ferror(in_) != 0) {
      errno_ = errno;
      return ::conic::detail::Read::kError;
    }
    if (got == 1) return ::conic::detail::Read::kOk;
    ended_ = std::feof(in_) != 0;
    if (got == EOF || ended_) {
      stuck_ = true;
      return ::conic::detail::Read::kFailed;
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
      return ::conic::detail::Read::kFailed;
    }
    std::ungetc(next, in_);
    stuck_ = std::string_view(" \t\n\v\f\r+-.0123456789iInN").find(static_cast<char>(next)) ==
             std::string_view::npos;
    return ::conic::detail::Read::kFailed;
  }

  bool ended() const { return ended_; }
  bool stuck() const { return stuck_; }
  int error() const { return errno_; }

 private:
  std::FILE* in_;
  bool ended_ = false;
  bool stuck_ = false;
  bool pendingError_ = false;
  int errno_ = 0;
};

inline int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName = "conic03.in",
               const char* outName = "conic03.out") {
  FscanfSource src(in);
  return ::conic::detail::drive(src, out, err, inName, outName);
}

}  // namespace TESTING::conic_fscanf
