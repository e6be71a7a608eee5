// SPDX-License-Identifier: MIT
// motif's driver: headers, rows, limits, messages, the answer, and the globals.
// Checked by tests/motif/{driver,answer,oom,program}_test.cpp, fuzz/motif_fuzz.cpp.
#include "motif/motif.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "cli/memory.hpp"
#include "cli/messages.hpp"
#include "cli/output.hpp"
#include "scan/window.hpp"
#include "toolkit/cg.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/sl.hpp"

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

// The test case, from 1, that run() is in; the row, from 1, that solve()
// is reading or expanding; and errno saved when a read of a row failed.
int current_test = 0;
int current_row = 0;
int row_errno = 0;

constexpr cli::Messages kSay{"motif", kInputName};

// A header number outside int, refused and quoted as written, never wrapped.
int outOfRange(std::FILE* err, const scan::Reader& in, int test, const char* what) {
  return kSay.fail(err, "test case %d: the %s %s lies outside the range of int (%d to %d)", test,
                   what, scan::quote(in.token(), false).c_str(), std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max());
}

}  // namespace

bool readRow(scan::Reader& in) {
  // As "%30s" reads, the rest of a longer token read and dropped, so that it
  // is never taken for a second token; Map changes only once the whole token
  // has been read.
  char token[kMaxWidth];
  std::size_t len = 0;
  if (in.scanWord(token, kMaxWidth, len) < 0 || in.error()) return false;
  std::memcpy(Map, token, len);
  Map[len] = '\0';
  return true;
}

int solve(scan::Reader& in) {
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
      if (in.error()) {  // a read error: nothing more is expanded
        row_errno = in.errorNumber();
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

namespace {

int runOn(scan::Reader& in, std::FILE* out, std::FILE* err) {
  cli::Lines lines(out);
  for (int test = 1;; current_test = ++test) {
    // The header, as "%d %d" reads it. Every read is checked: a read error
    // is never taken for the end of the input.
    // A long number widens the window: std::bad_alloc may come through.
    int rows = 0;
    int got = in.scanInt(rows);
    if (in.error())
      return kSay.cannotRead(err, in.errorNumber(), "test case %d, the row count", test);
    if (got < 0) return 0;
    if (got == 0)
      return kSay.fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (got != 1) return outOfRange(err, in, test, "row count");
    n = rows;
    int width = 0;
    got = in.scanInt(width);
    if (in.error()) return kSay.cannotRead(err, in.errorNumber(), "test case %d, the width", test);
    // A sign and then the end of the input ends the header too, as for "%d".
    if (got < 0 || (got == 0 && in.eof()))
      return kSay.fail(
          err, "test case %d: the input ends inside the header, after the row count %d", test, n);
    if (got == 0)
      return kSay.fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (got != 1) return outOfRange(err, in, test, "width");
    m = width;
    if (m > kMaxWidth)
      return kSay.fail(err, "test case %d: the width is %d; it must be at most %d", test, m,
                       kMaxWidth);

    int missing = 0;
    const int lacking =
        cli::guardMemory([&] { missing = solve(in); },
                         [&] {
                           const int row = current_row;
                           const int rows_total = n;
                           reset();  // the tables' memory back before anything else is done
                           return kSay.fail(err, "test case %d: out of memory at row %d of %d",
                                            test, row, rows_total);
                         });
    if (lacking != 0) return lacking;
    // A read error: no line from the rows it cut off.
    if (in.error())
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

// The window to read the headers into, or a header number that widens it,
// may run out of memory (the rows never widen it).
template <class Bytes>
int runFrom(Bytes& bytes, std::FILE* out, std::FILE* err) {
  current_test = 1;
  int status = 0;
  const int lacking = cli::guardMemory(
      [&] {
        scan::Reader in(&Bytes::fill, &bytes);
        status = runOn(in, out, err);
      },
      [&] {
        return kSay.fail(err, "test case %d: out of memory reading the header", current_test);
      });
  return lacking != 0 ? lacking : status;
}

}  // namespace

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  scan::Source bytes(in);
  return runFrom(bytes, out, err);
}

int run(int fd, std::FILE* out, std::FILE* err) {
  scan::Source bytes(fd);
  return runFrom(bytes, out, err);
}

}  // namespace motif
