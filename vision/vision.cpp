#include "vision/vision.hpp"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "toolkit/globals.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"
#include "toolkit/stdio_fast.hpp"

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

// A failed read of the input file: names the file, the number being read
// (`what`) and the system's reason, `error` being errno saved at the failure.
[[gnu::format(printf, 3, 4)]] int cannotRead(std::FILE* err, int error, const char* what, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, what);
    std::fprintf(err, "vision: cannot read \"%s\" at ", kInputName);
    std::vfprintf(err, what, args);
    std::fprintf(err, ": %s\n", std::strerror(error));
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
  // A read error ends a number as the end of input does; the stream's error
  // indicator, tested after every number while errno still holds the
  // reason, tells them apart. The number it cut off is never used.
  std::int32_t count = 0;
  bool got = readInt(count, in);
  if (toolkit_io::failed(in)) return cannotRead(err, errno, "the number of positions");
  if (!got) return fail(err, "the input is empty: expected the number of positions");
  // Refused before any array is written.
  if (count < 0 || count > kMaxN)
    return fail(err, "the number of positions is %d; it must be 0 to %d", count, kMaxN);
  n = count;
  for (int i = 1; i <= n; ++i) {
    got = readInt(A[i], in);
    if (toolkit_io::failed(in)) return cannotRead(err, errno, "height %d of %d", i, n);
    if (!got) return fail(err, "the input ends after %d of %d heights", i - 1, n);
  }

  eliminate();
  sortThresholds();

  std::int32_t q = 0;
  got = readInt(q, in);
  if (toolkit_io::failed(in)) return cannotRead(err, errno, "the number of queries");
  if (!got) return fail(err, "the input ends before the number of queries");
  if (q < 0) return fail(err, "the number of queries is %d; it must be 0 or more", q);
  for (std::int32_t i = 0; i < q; ++i) {
    std::int64_t x = 0;
    got = readInt(x, in);
    if (toolkit_io::failed(in)) return cannotRead(err, errno, "query %d of %d", i + 1, q);
    if (!got) return fail(err, "the input ends after %d of %d queries", i, q);
    if (!writeLine(out, countBelow(x)))
      return fail(err, "cannot write answer %d of %d: %s", i + 1, q, std::strerror(errno));
  }
  return 0;
}

}  // namespace vision
