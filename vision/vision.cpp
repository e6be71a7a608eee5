// SPDX-License-Identifier: MIT
// vision's run: the reads, the limits, the messages and the flushed answer lines.
// Checked by tests/vision/{driver,flush,stress,exhaustive}_test.cpp and fuzz/vision_fuzz.cpp.
#include "vision/vision.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "cli/memory.hpp"
#include "cli/messages.hpp"
#include "cli/output.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/platform.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

// vision carries the toolkit's MT with this starting value; nothing reads it.
int MT::n = 10;

namespace vision {

int ____Case;  // carried, never used

namespace {

constexpr cli::Messages kSay{"vision", kInputName};

bool writeLine(cli::Lines& out, int count) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf - 1, count).ptr;
  *end++ = '\n';
  return out.put(buf, static_cast<std::size_t>(end - buf), 1);
}

// A count read as its 64-bit value and taken to 32 bits as the reader's
// wrap-around takes it, so that a refusal can say what was written.
struct Count {
  std::uint64_t read;  // the number written, modulo 2^64
  std::int32_t value;  // what it is at 32 bits
  bool wrapped() const { return read > 0x7FFFFFFFu; }
};

bool readCount(Count& c, std::FILE* in) {
  std::int64_t v = 0;
  if (!readInt(v, in)) return false;
  c.read = static_cast<std::uint64_t>(v);
  c.value = static_cast<std::int32_t>(v);  // modular since C++20
  return true;
}

// "the number of positions is 200000" or, when it wrapped around, "the
// number of positions 4294967295 wraps around to -1 at 32 bits".
std::string describe(const char* what, const Count& c) {
  if (!c.wrapped()) return std::string(what) + " is " + std::to_string(c.value);
  return std::string(what) + " " + std::to_string(c.read) + " wraps around to " +
         std::to_string(c.value) + " at 32 bits";
}

}  // namespace

void reset() {
  n = 0;
  p = 0;
  B.clear();
  l[1] = 0;
  r[1] = 0;
}

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  // A read error ends a number as the end of input does; the stream's error
  // indicator, tested after every number while errno still holds the
  // reason, tells them apart. The number it cut off is never used.
  Count count{};
  bool got = readCount(count, in);
  if (OS::failed(in)) return kSay.cannotRead(err, errno, "the number of positions");
  if (!got) return kSay.fail(err, "the input is empty: expected the number of positions");
  // Refused before any array is written.
  if (count.value < 0 || count.value > kMaxN)
    return kSay.fail(err, "%s; it must be 0 to %d",
                     describe("the number of positions", count).c_str(), kMaxN);
  n = count.value;
  for (int i = 1; i <= n; ++i) {
    got = readInt(A[i], in);
    if (OS::failed(in)) return kSay.cannotRead(err, errno, "height %d of %d", i, n);
    if (!got) return kSay.fail(err, "the input ends after %d of %d heights", i - 1, n);
  }

  const int lacking = cli::guardMemory(
      [] {
        // All n thresholds at once: growing B step by step would need half as
        // much again while it copies.
        B.reserve(static_cast<std::size_t>(n));
        eliminate();
      },
      [&] { return kSay.fail(err, "out of memory for the thresholds of %d positions", n); });
  if (lacking != 0) return lacking;
  sortThresholds();

  Count queries{};
  got = readCount(queries, in);
  if (OS::failed(in)) return kSay.cannotRead(err, errno, "the number of queries");
  if (!got) return kSay.fail(err, "the input ends before the number of queries");
  if (queries.value < 0)
    return kSay.fail(err, "%s; it must be 0 or more",
                     describe("the number of queries", queries).c_str());
  const std::int32_t q = queries.value;
  cli::Lines lines(out);
  for (std::int32_t i = 0; i < q; ++i) {
    std::int64_t x = 0;
    got = readInt(x, in);
    if (OS::failed(in)) return kSay.cannotRead(err, errno, "query %d of %d", i + 1, q);
    if (!got) return kSay.fail(err, "the input ends after %d of %d queries", i, q);
    if (!writeLine(lines, countBelow(x)))
      return kSay.fail(err, "cannot write answer %d of %d to \"%s\": %s; %s", i + 1, q, kOutputName,
                       lines.reason(), lines.holds("answer", "answers").c_str());
  }
  return 0;
}

}  // namespace vision
