// SPDX-License-Identifier: MIT
// conic's run: the globals, and the shared driver (conic/driver.hpp) over the reader of scan/.
// Checked by tests/conic/{driver,io_failures,memory,program}_test.cpp, fuzz/conic_fuzz.cpp.
#include "conic/conic.hpp"
#include "conic/driver.hpp"
#include "scan/number.hpp"

namespace conic {

// Zero at the start, so a coefficient that the first test cannot read counts as 0. The driver's
// kFields points into both records.
constinit Conic C1{};
constinit Conic C2{};
constinit int Case = 0;
constinit int MOD = 99990001;

// run() does not call this: without it, fields unread in a second run would start from the last
// run's halved values.
void reset() {
  C1 = Conic{};
  C2 = Conic{};
}

namespace {

class ReaderSource {
 public:
  ReaderSource(scan::Reader::Fill fill, void* source) : in_(fill, source) {}

  detail::Count count() {
    using Count = detail::Count;
    Count c;
    const int got = in_.scanInt(c.value);
    // The error test comes first, so a read error wins over whatever scanInt returned, even a
    // number.
    c.kind = in_.error()                        ? Count::kError
             : got == 1                         ? Count::kNumber
             : got == scan::Reader::kOutOfRange ? Count::kOutOfRange
             : got < 0                          ? Count::kEmpty
                                                : Count::kNotNumber;
    c.error = in_.errorNumber();
    if (c.kind == Count::kOutOfRange) c.text = scan::quote(in_.token(), true);
    return c;
  }

  detail::Read number(double& x) {
    const int got = scan::scanDouble(in_, x);
    // A number that arrives together with a read error is not accepted.
    if (got == 1 && !in_.error()) return detail::Read::kOk;
    if (in_.error()) return detail::Read::kError;
    // At the end of the input, or after a read that took only space, the next read would meet the
    // same state and fail again. drive() stops reading once this is true.
    stuck_ = got < 0 || in_.eof() || in_.consumedOnlySpace();
    return detail::Read::kFailed;
  }

  bool ended() const { return in_.eof(); }
  bool stuck() const { return stuck_; }
  int error() const { return in_.errorNumber(); }

 private:
  scan::NumberReader in_;
  bool stuck_ = false;
};

// The reader's window is allocated before the count is read.
template <class Bytes>
int runOn(Bytes& bytes, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  std::unique_ptr<ReaderSource> src;
  const int lacking = cli::guardMemory(
      [&] { src = std::make_unique<ReaderSource>(&Bytes::fill, &bytes); },
      [&] {
        return cli::Messages{"conic", inName}.fail(err, "out of memory before the number of tests");
      });
  if (lacking != 0) return lacking;
  return detail::drive(*src, out, err, inName, outName);
}

}  // namespace

int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  // The reader fills from bytes through its address until drive() returns, so bytes has to outlive
  // it, as this local does.
  scan::Source bytes(in);
  return runOn(bytes, out, err, inName, outName);
}

int run(int fd, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  scan::Source bytes(fd);
  return runOn(bytes, out, err, inName, outName);
}

}  // namespace conic
