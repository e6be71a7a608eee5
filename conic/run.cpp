// SPDX-License-Identifier: MIT
// conic's run: the globals, and the shared driver (conic/driver.hpp) over the buffered scanner.
// Checked by tests/conic/{driver,io_failures,memory,program}_test.cpp, fuzz/conic_fuzz.cpp.
#include "conic/conic.hpp"
#include "conic/driver.hpp"
#include "conic/scanner.hpp"

namespace conic {

constinit Conic C1{};
constinit Conic C2{};
constinit int Case = 0;
constinit int MOD = 99990001;

void reset() {
  C1 = Conic{};
  C2 = Conic{};
}

namespace {

class ScannerSource {
 public:
  ScannerSource(Scanner::Fill fill, void* source) : scanner_(fill, source) {}

  detail::Count count() {
    detail::Count c;
    int v = 0;
    const int got = scanner_.scanInt(v);
    if (scanner_.error()) {
      c.kind = detail::Count::kError;
      c.error = scanner_.errorNumber();
    } else if (got == 1) {
      c.kind = detail::Count::kNumber;
      c.value = v;
    } else if (got == Scanner::kOutOfRange) {
      c.kind = detail::Count::kOutOfRange;
      c.text = scanner_.token();
    } else {
      c.kind = got < 0 ? detail::Count::kEmpty : detail::Count::kNotNumber;
    }
    return c;
  }

  detail::Read number(double& x) {
    const int got = scanner_.scanDouble(x);
    if (scanner_.error()) return detail::Read::kError;
    if (got == 1) return detail::Read::kOk;
    stuck_ = got < 0 || scanner_.eof() || scanner_.consumedOnlySpace();
    return detail::Read::kFailed;
  }

  bool ended() const { return scanner_.eof(); }
  bool stuck() const { return stuck_; }
  int error() const { return scanner_.errorNumber(); }

 private:
  Scanner scanner_;
  bool stuck_ = false;
};

// The scanner's window is allocated before the count is read.
template <class Bytes>
int runOn(Bytes& bytes, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  std::unique_ptr<ScannerSource> src;
  const int lacking = platform::guardMemory(
      [&] { src = std::make_unique<ScannerSource>(&Bytes::fill, &bytes); },
      [&] {
        return cli::Messages{"conic", inName}.fail(err, "out of memory before the number of tests");
      });
  if (lacking != 0) return lacking;
  return detail::drive(*src, out, err, inName, outName);
}

}  // namespace

int run(std::FILE* in, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  StreamSource bytes(in);
  return runOn(bytes, out, err, inName, outName);
}

int run(int fd, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  DescriptorSource bytes(fd);
  return runOn(bytes, out, err, inName, outName);
}

}  // namespace conic
