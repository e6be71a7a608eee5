#include "vision/vision.hpp"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "toolkit/globals.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

// vision carries the toolkit's MT with this starting value; nothing reads it.
int MT::n = 10;

namespace vision {

int ____Case;  // carried, never used

namespace {

[[gnu::format(printf, 2, 3)]] int fail(std::FILE* err, const char* fmt, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, fmt);
    std::fputs("vision: ", err);
    std::vfprintf(err, fmt, args);
    std::fputc('\n', err);
    va_end(args);
  }
  return 1;
}

bool writeLine(std::FILE* out, int count) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf - 1, count).ptr;
  *end++ = '\n';
  const auto size = static_cast<std::size_t>(end - buf);
  return std::fwrite(buf, 1, size, out) == size && std::fflush(out) == 0;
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
  std::int32_t count = 0;
  if (!readInt(count, in)) return fail(err, "the input is empty: expected the number of positions");
  // Refused before any array is written.
  if (count < 0 || count > kMaxN)
    return fail(err, "the number of positions is %d; it must be 0 to %d", count, kMaxN);
  n = count;
  for (int i = 1; i <= n; ++i)
    if (!readInt(A[i], in)) return fail(err, "the input ends after %d of %d heights", i - 1, n);

  eliminate();
  sortThresholds();

  std::int32_t q = 0;
  if (!readInt(q, in)) return fail(err, "the input ends before the number of queries");
  if (q < 0) return fail(err, "the number of queries is %d; it must be 0 or more", q);
  for (std::int32_t i = 0; i < q; ++i) {
    std::int64_t x = 0;
    if (!readInt(x, in)) return fail(err, "the input ends after %d of %d queries", i, q);
    if (!writeLine(out, countBelow(x)))
      return fail(err, "cannot write answer %d of %d: %s", i + 1, q, std::strerror(errno));
  }
  return 0;
}

}  // namespace vision
