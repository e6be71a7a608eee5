// SPDX-License-Identifier: MIT
// motif's driver: headers, rows, limits, messages, the answer, and the globals.
// Checked by tests/motif/{driver,answer,oom,program}_test.cpp, fuzz/motif_fuzz.cpp.
#include "motif/motif.hpp"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <string>

#include "cli/messages.hpp"
#include "cli/output.hpp"
#include "cli/platform.hpp"
#include "toolkit/cg.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/sl.hpp"
#include "toolkit/stdio_fast.hpp"

// motif carries the toolkit's MT, CLOCK, BIGNUM and RNG, with MT starting at
// 0, and its string matching and geometry; nothing here uses them.
int MT::n = 0;

namespace motif {

int n;
int Case = 0;
int m;
char Map[kMaxWidth + 1];
int s0;
int base;
int counter;
Table hash[2];
Table* src = &hash[0];
Table* des = &hash[1];

namespace {

// The row, from 1, that solve() is reading or expanding, and errno saved
// when a read of a row failed.
int current_row = 0;
int row_errno = 0;

// White space as scanf sees it in the "C" locale, the only one motif runs in.
inline bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr cli::Messages kSay{"motif", kInputName};

// One number of a header, read as "%d" reads it (white space skipped, an
// optional sign, decimal digits, the byte after them put back), but with its
// full value: a number outside int is refused, never wrapped.
struct HeaderNumber {
  enum Kind { kNumber, kEnd, kNotNumber, kReadError, kOutOfRange } kind = kNumber;
  int value = 0;
  cli::NumberText text;  // as written: sign and digits
  int error = 0;         // errno of a read error

  void keep(int c) { text.add(static_cast<char>(c)); }
};

HeaderNumber readNumber(std::FILE* in) {
  HeaderNumber r;
  int c;
  do c = IO::getByte(in);
  while (isSpace(c));
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    r.keep(c);
    c = IO::getByte(in);
  }
  // Stops growing once past 2^31, the largest magnitude an int may take.
  constexpr std::uint64_t kBound = std::uint64_t{1} << 31;
  std::uint64_t v = 0;
  bool digits = false;
  for (; c >= '0' && c <= '9'; c = IO::getByte(in)) {
    digits = true;
    r.keep(c);
    if (v <= kBound) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (c != EOF) {
    std::ungetc(c, in);
  } else if (std::ferror(in)) {
    r.kind = HeaderNumber::kReadError;
    r.error = errno;
    return r;
  }
  if (!digits) {
    r.kind = r.text.length() == 0 && c == EOF ? HeaderNumber::kEnd : HeaderNumber::kNotNumber;
  } else if (v > (negative ? kBound : kBound - 1)) {
    r.kind = HeaderNumber::kOutOfRange;
  } else {
    r.value = negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : static_cast<int>(v);
  }
  return r;
}

[[gnu::format(printf, 3, 4)]] int outOfRange(std::FILE* err, const HeaderNumber& number,
                                             const char* what, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, what);
    std::fprintf(err, "%s: ", kSay.program);
    std::vfprintf(err, what, args);
    std::fprintf(err, " %s lies outside the range of int (%d to %d)\n",
                 number.text.quoted(false).c_str(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::max());
    va_end(args);
  }
  return 1;
}

}  // namespace

bool readRow(std::FILE* in) {
  // As "%30s" reads, then the rest of a longer token read and dropped, so
  // that it is never taken for a second token; every read is checked, and
  // Map changes only once the whole token has been read. One thread reads
  // the input, so the reads need no lock.
  int c;
  do c = IO::getByte(in);
  while (isSpace(c));
  if (c == EOF) return false;
  char token[kMaxWidth + 1];
  int len = 0;
  for (; c != EOF && !isSpace(c); c = IO::getByte(in))
    if (len < kMaxWidth) token[len++] = static_cast<char>(c);
  if (c == EOF) {
    if (std::ferror(in)) return false;
  } else {
    std::ungetc(c, in);
  }
  token[len] = '\0';
  std::memcpy(Map, token, static_cast<std::size_t>(len) + 1);
  return true;
}

int solve(std::FILE* in) {
  current_row = n > 0 ? 1 : 0;  // the seed below starts the first row
  hash[0].clear();
  hash[1].clear();
  src = &hash[0];
  des = &hash[1];
  des->emplace(0, Entry{0, 1});
  int missing = 0;
  for (int row = 0; row < n; ++row) {
    current_row = row + 1;
    if (missing > 0) {
      ++missing;
    } else if (!readRow(in)) {
      if (std::ferror(in)) {  // a read error: nothing more is expanded
        row_errno = errno;
        return n - row;
      }
      ++missing;  // the end of input: Map keeps its former text
    }
    std::swap(src, des);
    des->clear();
    for (const auto& [key, e] : *src) {
      s0 = key;
      base = e.first;
      counter = e.second;
      dfs(0, 0, 0);
    }
    // Once the input has ended every further row has the same text, so the
    // expansion is one fixed map of tables: an empty table or one that it
    // leaves unchanged stays as it is for the remaining rows.
    if (missing > 0 && (des->empty() || *des == *src)) {
      missing += n - 1 - row;
      break;
    }
  }
  return missing;
}

Entry answer() {
  // One pass in ascending order: a larger best count starts the sum again.
  int best = 0;
  int ways = 0;
  for (const auto& [key, e] : *des) {
    if (e.first > best) {
      best = e.first;
      ways = 0;
    }
    if (e.first != best) continue;
    ways += e.second;
    if (ways > kMod - 1) ways -= kMod;
  }
  return {best, ways};
}

void reset() {
  n = 0;
  m = 0;
  std::memset(Map, 0, sizeof Map);
  s0 = 0;
  base = 0;
  counter = 0;
  hash[0].release();
  hash[1].release();
  src = &hash[0];
  des = &hash[1];
  forgetRemembered();
}

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  cli::Lines lines(out);
  for (int test = 1;; ++test) {
    // The header, as "%d %d" reads it. Every read is checked: a read error
    // is never taken for the end of the input.
    const HeaderNumber rows = readNumber(in);
    if (rows.kind == HeaderNumber::kReadError)
      return kSay.cannotRead(err, rows.error, "test case %d, the row count", test);
    if (rows.kind == HeaderNumber::kEnd) return 0;
    if (rows.kind == HeaderNumber::kNotNumber)
      return kSay.fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (rows.kind == HeaderNumber::kOutOfRange)
      return outOfRange(err, rows, "test case %d: the row count", test);
    n = rows.value;
    const HeaderNumber width = readNumber(in);
    if (width.kind == HeaderNumber::kReadError)
      return kSay.cannotRead(err, width.error, "test case %d, the width", test);
    // A sign and then the end of the input ends the header too, as for "%d".
    if (width.kind == HeaderNumber::kEnd ||
        (width.kind == HeaderNumber::kNotNumber && std::feof(in)))
      return kSay.fail(
          err, "test case %d: the input ends inside the header, after the row count %d", test, n);
    if (width.kind == HeaderNumber::kNotNumber)
      return kSay.fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (width.kind == HeaderNumber::kOutOfRange)
      return outOfRange(err, width, "test case %d: the width", test);
    m = width.value;
    if (m > kMaxWidth)
      return kSay.fail(err, "test case %d: the width is %d; it must be at most %d", test, m,
                       kMaxWidth);

    int missing = 0;
    const int lacking =
        platform::guardMemory([&] { missing = solve(in); },
                              [&] {
                                const int row = current_row;
                                const int rows_total = n;
                                reset();  // the tables' memory back before anything else is done
                                return kSay.fail(err, "test case %d: out of memory at row %d of %d",
                                                 test, row, rows_total);
                              });
    if (lacking != 0) return lacking;
    // A read error: no line from the rows it cut off.
    if (std::ferror(in))
      return kSay.cannotRead(err, row_errno, "test case %d, row %d of %d", test, n - missing + 1,
                             n);
    const Entry a = answer();
    char line[24];
    char* end = std::to_chars(line, line + 11, a.first).ptr;
    *end++ = ' ';
    end = std::to_chars(end, end + 11, a.second).ptr;
    *end++ = '\n';
    if (!lines.put(line, static_cast<std::size_t>(end - line), 1))
      return kSay.fail(err, "test case %d: cannot write the answer: %s; %s", test, lines.reason(),
                       lines.holds("line", "lines").c_str());
    if (missing > 0)
      return kSay.fail(err,
                       "test case %d: the input ends after %d of %d rows (the line written takes "
                       "each missing row to repeat the former row text)",
                       test, n - missing, n);
  }
}

}  // namespace motif
