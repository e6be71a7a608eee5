#include "conic/conic.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace conic {

constinit Conic C1{};
constinit Conic C2{};
constinit int Case = 0;
constinit int MOD = 99990001;

namespace {
// The double nearest 1e-9, widened exactly; not the extended value nearest
// 1e-9, which is smaller.
constexpr EXT::Real kTolerance = EXT::Real(1e-9);
}  // namespace

Invariants invariants(const Conic& c) {
  const EXT::Real a11 = EXT::Real(c.a11);
  const EXT::Real a12 = EXT::Real(c.a12);
  const EXT::Real a22 = EXT::Real(c.a22);
  const EXT::Real a13 = EXT::Real(c.a13);
  const EXT::Real a23 = EXT::Real(c.a23);
  const EXT::Real a33 = EXT::Real(c.a33);
  Invariants v;
  v.trace = a22 + a11;
  v.det2 = a22 * a11 - a12 * a12;
  // a11 a22 a33 + 2 a12 a23 a13 - a22 a13^2 - a11 a23^2 - a33 a12^2, term by term.
  v.det3 =
      ((((a11 * a22) * a33 + ((a12 + a12) * a23) * a13) - a13 * (a22 * a13)) - a23 * (a11 * a23)) -
      a12 * (a33 * a12);
  return v;
}

Invariants prepare(Conic& c) {
  c.a12 = c.a12 * 0.5;
  c.a13 = c.a13 * 0.5;
  c.a23 = c.a23 * 0.5;
  const Invariants v = invariants(c);
  c.trace = static_cast<double>(v.trace);
  c.det2 = static_cast<double>(v.det2);
  c.det3 = static_cast<double>(v.det3);
  return v;
}

bool same(double stored, EXT::Real unrounded) {
  const EXT::Real d = EXT::Real(stored) - unrounded;
  return !(d < -kTolerance || d > kTolerance);
}

bool congruent(const Conic& first, const Invariants& second) {
  return same(first.trace, second.trace) && same(first.det2, second.det2) &&
         same(first.det3, second.det3);
}

void reset() {
  C1 = Conic{};
  C2 = Conic{};
}

namespace {

[[gnu::format(printf, 2, 3)]] int fail(std::FILE* err, const char* fmt, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, fmt);
    std::fputs("conic: ", err);
    std::vfprintf(err, fmt, args);
    std::fputc('\n', err);
    va_end(args);
  }
  return 1;
}

// One "%lf" read per field. Remembers the first failure, and notices when no
// later read can succeed, so that a huge count over a truncated input does not
// cost twelve scanf calls per remaining test.
class Reader {
 public:
  explicit Reader(std::FILE* in) : in_(in) {}

  // Reads number `number` (1..12) of test `test` into x; a failed read
  // leaves x as it is.
  void read(double& x, int test, int number) {
    if (stuck_) return;
    double v = 0.0;
    if (std::fscanf(in_, "%lf", &v) == 1) {
      x = v;
      return;
    }
    if (failedTest_ == 0) {
      failedTest_ = test;
      failedNumber_ = number;
      ended_ = std::feof(in_) != 0;
      readError_ = std::ferror(in_) != 0;
      errno_ = errno;
    }
    // End of input stays the end. After a read error the rest is unreliable.
    if (std::feof(in_) != 0 || std::ferror(in_) != 0) {
      stuck_ = true;
      return;
    }
    // A failed read that consumed nothing leaves the stream as it found it,
    // so every later read fails in the same place.
    const long at = std::ftell(in_);
    if (at >= 0 && at == lastFailAt_) stuck_ = true;
    lastFailAt_ = at;
  }

  bool stuck() const { return stuck_; }
  bool failed() const { return failedTest_ != 0; }

  int report(std::FILE* err, int count) const {
    if (readError_)
      return fail(err, "cannot read number %d of test %d of %d: %s", failedNumber_, failedTest_,
                  count, std::strerror(errno_));
    if (ended_)
      return fail(err,
                  "the input ends at number %d of test %d of %d; the fields not read kept their "
                  "previous values",
                  failedNumber_, failedTest_, count);
    return fail(err,
                "number %d of test %d of %d is not a number; the fields not read kept their "
                "previous values",
                failedNumber_, failedTest_, count);
  }

 private:
  std::FILE* in_;
  bool stuck_ = false;
  long lastFailAt_ = -1;
  int failedTest_ = 0;  // 1-based; 0 while every read succeeded
  int failedNumber_ = 0;
  bool ended_ = false;
  bool readError_ = false;
  int errno_ = 0;
};

void readConic(Reader& reader, Conic& c, int test, int first) {
  reader.read(c.a11, test, first);
  reader.read(c.a12, test, first + 1);
  reader.read(c.a22, test, first + 2);
  reader.read(c.a13, test, first + 3);
  reader.read(c.a23, test, first + 4);
  reader.read(c.a33, test, first + 5);
}

// Writes `lines` copies of the same verdict line.
bool writeRepeated(std::FILE* out, const char* line, long long lines) {
  constexpr int kLinesPerChunk = 4096;
  char chunk[2 * kLinesPerChunk];
  for (int i = 0; i < kLinesPerChunk; ++i) {
    chunk[2 * i] = line[0];
    chunk[2 * i + 1] = '\n';
  }
  while (lines > 0) {
    const long long n = lines < kLinesPerChunk ? lines : kLinesPerChunk;
    const auto size = static_cast<std::size_t>(2 * n);
    if (std::fwrite(chunk, 1, size, out) != size) return false;
    lines -= n;
  }
  return true;
}

bool sameBits(const Conic& a, const Conic& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  int count = 0;
  const int got = std::fscanf(in, "%d", &count);
  if (got == EOF) return fail(err, "the input is empty: expected the number of tests");
  if (got != 1) return fail(err, "the number of tests cannot be read");
  if (count < 0) return fail(err, "the number of tests is %d; it must be 0 or more", count);

  Reader reader(in);
  for (int i = 0; i < count; ++i) {
    const bool idle = reader.stuck();  // no read of this test can change a field
    const Conic before1 = C1;
    const Conic before2 = C2;

    readConic(reader, C1, i + 1, 1);
    prepare(C1);
    readConic(reader, C2, i + 1, 7);
    const Invariants second = prepare(C2);
    const char* line = congruent(C1, second) ? "Y\n" : "N\n";
    if (std::fputs(line, out) == EOF)
      return fail(err, "cannot write verdict %d of %d: %s", i + 1, count, std::strerror(errno));

    // Once halving changes nothing more (zeros, infinities, NaNs), every
    // later test starts from this same state and gives this same verdict.
    if (idle && sameBits(C1, before1) && sameBits(C2, before2)) {
      if (!writeRepeated(out, line, static_cast<long long>(count) - i - 1))
        return fail(err, "cannot write the verdicts after %d of %d: %s", i + 1, count,
                    std::strerror(errno));
      break;
    }
  }
  if (std::fflush(out) != 0)
    return fail(err, "cannot write the verdicts: %s", std::strerror(errno));
  if (reader.failed()) return reader.report(err, count);
  return 0;
}

}  // namespace conic
