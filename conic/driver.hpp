// SPDX-License-Identifier: MIT
// conic's run over any number source: the count, the tests, the verdicts, the messages.
// Checked by tests/conic/{driver,io_failures,run_compare,reference}_test.cpp, fuzz/conic_fuzz.cpp.
//
// The conic run over any number source: reads the count and twelve numbers
// per test, writes one verdict line per test, and says what went wrong. The
// program's run() drives it with the reader of scan/; testing/conic_fscanf.hpp
// drives it with fscanf, so both share every rule but the reading.
//
// A source offers:
//   Count count();                  the "%d" read of the number of tests
//   Read number(double& x);         one "%lf" read; x unchanged unless kOk
//   bool ended() const;             the end of the input has been met
//   bool stuck() const;             no later read can succeed (after kFailed)
//   int error() const;              errno of the read error (after kError)
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cli/memory.hpp"
#include "cli/messages.hpp"
#include "cli/output.hpp"
#include "conic/conic.hpp"

namespace conic::detail {

struct Count {
  enum Kind { kNumber, kEmpty, kNotNumber, kOutOfRange, kError };
  Kind kind = kEmpty;
  int value = 0;     // kNumber
  std::string text;  // kOutOfRange: the sign and digits as written, quoted
  int error = 0;     // kError: errno
};

enum class Read { kOk, kFailed, kError };

// Verdict lines gathered into chunks, each written and flushed whole, so that
// after a failure the lines known to have reached the output can be told.
class Verdicts {
 public:
  explicit Verdicts(std::FILE* out) : lines_(out) {}

  bool put(char verdict) {
    buf_[n_++] = verdict;
    buf_[n_++] = '\n';
    return n_ < sizeof buf_ || flush();
  }

  // `lines` more copies of the same verdict line.
  bool repeat(char verdict, long long lines) {
    while (lines > 0) {
      if (!put(verdict)) return false;
      --lines;
      // Whole chunks at once once the buffer is aligned.
      if (n_ == 0) {
        for (std::size_t i = 0; i < sizeof buf_; i += 2) {
          buf_[i] = verdict;
          buf_[i + 1] = '\n';
        }
        while (lines >= static_cast<long long>(sizeof buf_ / 2)) {
          n_ = sizeof buf_;
          lines -= static_cast<long long>(sizeof buf_ / 2);
          if (!flush()) return false;
        }
      }
    }
    return true;
  }

  bool flush() {
    if (!lines_.put(buf_, n_, static_cast<long long>(n_ / 2))) return false;
    n_ = 0;
    return true;
  }

  // The message for a failed write: only the lines of chunks that were
  // flushed whole are claimed, and the file is cut back to them.
  int report(const cli::Messages& say, std::FILE* err, const char* outName, int count) const {
    const long long written = lines_.written();
    if (!lines_.cut())
      return say.fail(err, "cannot write the verdicts to \"%s\": %s; %s", outName, lines_.reason(),
                      lines_.holds("verdict", "verdicts").c_str());
    if (written == 0)
      return say.fail(err, "cannot write the verdicts to \"%s\": %s; the file holds none of the %d",
                      outName, lines_.reason(), count);
    return say.fail(err,
                    "cannot write the verdicts to \"%s\": %s; the file holds the first %lld of %d",
                    outName, lines_.reason(), written, count);
  }

 private:
  cli::Lines lines_;
  std::size_t n_ = 0;
  char buf_[1 << 16];
};

inline bool sameBits(const Conic& a, const Conic& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The twelve fields a test reads, in input order.
inline constexpr double* kFields[12] = {&C1.a11, &C1.a12, &C1.a22, &C1.a13, &C1.a23, &C1.a33,
                                        &C2.a11, &C2.a12, &C2.a22, &C2.a13, &C2.a23, &C2.a33};

template <class Source>
int drive(Source& src, std::FILE* out, std::FILE* err, const char* inName, const char* outName) {
  const cli::Messages say{"conic", inName};
  Count c;
  if (const int lacking = cli::guardMemory(
          [&] { c = src.count(); },
          [&] {
            return say.fail(err, "out of memory reading the number of tests from \"%s\"", inName);
          }))
    return lacking;
  switch (c.kind) {
    case Count::kError:
      return say.fail(err, "cannot read the number of tests from \"%s\": %s", inName,
                      std::strerror(c.error));
    case Count::kEmpty:
      return say.fail(err, "the input is empty: expected the number of tests");
    case Count::kNotNumber:
      return say.fail(err, "the number of tests cannot be read");
    case Count::kOutOfRange:
      return say.fail(err, "the number of tests %s is out of range: it must be 0 to 2147483647",
                      c.text.c_str());
    case Count::kNumber:
      break;
  }
  const int count = c.value;
  if (count < 0) return say.fail(err, "the number of tests is %d; it must be 0 or more", count);

  // Verdicts are on the heap: a chunk is too large for some stacks.
  std::unique_ptr<Verdicts> verdicts;
  if (const int lacking = cli::guardMemory(
          [&] { verdicts = std::make_unique<Verdicts>(out); },
          [&] { return say.fail(err, "out of memory before test 1 of %d", count); }))
    return lacking;
  bool stuck = false;
  int failedTest = 0;  // the first number that could not be read; 0 while all were
  int failedNumber = 0;
  bool ended = false;
  for (int i = 0; i < count; ++i) {
    const bool idle = stuck;  // no read of this test can change a field
    const Conic before1 = C1;
    const Conic before2 = C2;
    for (int k = 0; k < 12 && !stuck; ++k) {
      Read r = Read::kOk;
      if (const int lacking = cli::guardMemory(
              [&] { r = src.number(*kFields[k]); },
              [&] {
                // As for a read error: the test cut off gets no verdict.
                if (!verdicts->flush()) return verdicts->report(say, err, outName, count);
                return say.fail(err, "out of memory reading number %d of test %d of %d from \"%s\"",
                                k + 1, i + 1, count, inName);
              }))
        return lacking;
      if (r == Read::kOk) continue;
      if (r == Read::kError) {
        // The test cut off gets no verdict; those before it stay.
        if (!verdicts->flush()) return verdicts->report(say, err, outName, count);
        return say.fail(err, "cannot read number %d of test %d of %d from \"%s\": %s", k + 1, i + 1,
                        count, inName, std::strerror(src.error()));
      }
      if (failedTest == 0) {
        failedTest = i + 1;
        failedNumber = k + 1;
        ended = src.ended();
      }
      stuck = src.stuck();
    }
    prepare(C1);
    const Invariants second = prepare(C2);
    const char verdict = congruent(C1, second) ? 'Y' : 'N';
    if (!verdicts->put(verdict)) return verdicts->report(say, err, outName, count);

    // Once halving changes nothing more (zeros, infinities, NaNs), every
    // later test starts from this same state and gives this same verdict.
    if (idle && sameBits(C1, before1) && sameBits(C2, before2)) {
      if (!verdicts->repeat(verdict, static_cast<long long>(count) - i - 1))
        return verdicts->report(say, err, outName, count);
      break;
    }
  }
  if (!verdicts->flush()) return verdicts->report(say, err, outName, count);
  if (failedTest == 0) return 0;
  if (ended)
    return say.fail(err,
                    "the input ends at number %d of test %d of %d; the fields not read kept their "
                    "previous values",
                    failedNumber, failedTest, count);
  return say.fail(err,
                  "number %d of test %d of %d is not a number; the fields not read kept their "
                  "previous values",
                  failedNumber, failedTest, count);
}

}  // namespace conic::detail
