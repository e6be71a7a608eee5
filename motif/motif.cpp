#include "motif/motif.hpp"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "toolkit/cg.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/sl.hpp"

// motif carries the toolkit's MT, CLOCK, BIGNUM and RNG, with MT starting at
// 0, and its string matching and geometry; nothing here uses them.
int MT::n = 0;

namespace motif {

int n;
int Case = 0;

namespace {

[[gnu::format(printf, 2, 3)]] int fail(std::FILE* err, const char* fmt, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, fmt);
    std::fputs("motif: ", err);
    std::vfprintf(err, fmt, args);
    std::fputc('\n', err);
    va_end(args);
  }
  return 1;
}

// A formatted read that stopped short for another reason than the end of
// the input (a read error, or a stream that cannot be read at all).
bool readFailed(std::FILE* in) { return std::ferror(in) || !std::feof(in); }

}  // namespace

bool readRow(std::FILE* in) {
  static_assert(kMaxWidth == 30, "the conversion below reads at most kMaxWidth characters");
  if (std::fscanf(in, "%30s", Map) != 1) return false;
  // A token of more than kMaxWidth characters: read and drop the rest of it,
  // so that it is never taken for a second token.
  int c = std::getc(in);
  while (c != EOF && !std::isspace(c)) c = std::getc(in);
  if (c != EOF) std::ungetc(c, in);
  return true;
}

int solve(std::FILE* in) {
  hash[0].clear();
  hash[1].clear();
  src = &hash[0];
  des = &hash[1];
  des->emplace(0, Entry{0, 1});
  int missing = 0;
  for (int row = 0; row < n; ++row) {
    if (missing > 0 || !readRow(in)) ++missing;  // Map keeps its former text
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
  int best = 0;
  for (const auto& [key, e] : *des)
    if (e.first > best) best = e.first;
  int ways = 0;
  for (const auto& [key, e] : *des) {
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
  hash[0].clear();
  hash[1].clear();
  src = &hash[0];
  des = &hash[1];
  forgetRemembered();
  pool.release();
}

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  for (int test = 1;; ++test) {
    const int got = std::fscanf(in, "%d %d", &n, &m);
    // EOF: nothing converted, because the input ended (the run is over) or
    // could not be read. 0 or 1: a word that is not a number, or the end of
    // the input after the row count.
    if ((got == EOF && readFailed(in)) || (got != 2 && std::ferror(in)))
      return fail(err, "test case %d: cannot read the input: %s", test, std::strerror(errno));
    if (got == EOF) return 0;
    if (got != 2) {
      if (got == 1 && std::feof(in))
        return fail(err, "test case %d: the input ends inside the header, after the row count %d",
                    test, n);
      return fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    }
    if (m > kMaxWidth)
      return fail(err, "test case %d: the width is %d; it must be at most %d", test, m, kMaxWidth);

    const int missing = solve(in);
    const int read_errno = errno;
    const bool read_failed = missing > 0 && readFailed(in);
    const Entry a = answer();
    if (std::fprintf(out, "%d %d\n", a.first, a.second) < 0 || std::fflush(out) != 0)
      return fail(err, "test case %d: cannot write the answer: %s", test, std::strerror(errno));
    if (read_failed)
      return fail(err, "test case %d: cannot read row %d of %d: %s", test, n - missing + 1, n,
                  std::strerror(read_errno));
    if (missing > 0)
      return fail(err,
                  "test case %d: the input ends after %d of %d rows (the line written takes "
                  "each missing row to repeat the former row text)",
                  test, n - missing, n);
  }
}

}  // namespace motif
