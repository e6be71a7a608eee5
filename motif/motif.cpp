#include "motif/motif.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "toolkit/cg.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/sl.hpp"

// motif carries the toolkit's MT, CLOCK, BIGNUM and RNG, with MT starting at
// 0, and its string matching and geometry; nothing here uses them.
int MT::n = 0;

namespace motif {

// The pool is defined before the tables: it is constant-initialised, and it
// is destroyed after them, when they have returned their nodes.
NodePool pool;

int n;
int m;
char Map[kMaxWidth + 1];
int s0;
int base;
int counter;
Table hash[2];
Table* src = &hash[0];
Table* des = &hash[1];
int Case = 0;

namespace {

// row_entries[k]: the entry that the k-th finished filling of a dfs call
// reached, kept for the k-th filling of the next call; row_table: the table
// those entries are in; row_released: pool.released() when they were taken.
std::vector<Table::value_type*> row_entries;
Table* row_table = nullptr;
std::uint64_t row_released = 0;
std::size_t slot = 0;  // index of the next finished filling in this dfs call

// The row, from 1, that solve() is reading or expanding, and errno saved
// when a read of a row failed.
int current_row = 0;
int row_errno = 0;

// The merge rule: a finished filling with `total` occurrences and `counter`
// ways arrives at the entry `e`.
inline void apply(Entry& e, int total) {
  if (total > e.first) {
    e.first = total;
    e.second = counter;
  } else if (total == e.first) {
    e.second += counter;
    if (e.second > kMod - 1) e.second -= kMod;
  }
}

// merge() when the remembered entry does not hold `mask`: searches *des and
// remembers the entry found or inserted.
[[gnu::noinline]] void mergeBySearch(int mask, int total) {
  // One search: a new entry (best 0, ways 0) would take (total, counter)
  // under either rule, so it is inserted with those values.
  const auto [it, inserted] = des->try_emplace(mask, total, counter);
  if (slot < row_entries.size())
    row_entries[slot] = &*it;
  else
    row_entries.push_back(&*it);
  ++slot;
  if (!inserted) apply(it->second, total);
}

// Merges a finished filling of the current row, with `total` occurrences and
// `counter` ways, into the entry of `mask` in *des.
inline void merge(int mask, int total) {
  if (slot < row_entries.size()) {
    Table::value_type* p = row_entries[slot];
    if (p->first == mask) {
      ++slot;
      apply(p->second, total);
      return;
    }
  }
  mergeBySearch(mask, total);
}

void expand(int column, int mask, int found) {
  // The expansion recursion, with the calls that have a single successor
  // (cells "0" and "1", and the one branch of "?", which comes last) made as
  // iterations of this loop: the same paths, merged in the same order.
  for (;; ++column) {
    if (column == m) {
      merge(mask, found + base);
      return;
    }
    // Map[kMaxWidth] is always the buffer's ending zero: no path reads past it.
    if (column >= kMaxWidth) return;
    const char ch = Map[column];
    if (ch == '1') {
      mask |= 1 << column;
      continue;
    }
    if (ch != '0' && ch != '?') return;  // another character ends the path
    // The zero branch: an occurrence ends at `column` when the previous row
    // holds 1 0 1 and this one 0 1 0 over columns column-2..column.
    const int next_found =
        column >= 2 && ((s0 >> (column - 2)) & 7) == 5 && ((mask >> (column - 2)) & 3) == 2
            ? found + 1
            : found;
    if (ch == '0') {
      found = next_found;
      continue;
    }
    expand(column + 1, mask, next_found);  // "?": the zero branch runs to its end first,
    mask |= 1 << column;                   // then the one branch continues here
  }
}

}  // namespace

void NodePool::grow() {
  // Chunks of 256 blocks at first, doubling up to 65536 blocks.
  const std::size_t blocks = capacity_ < 256 ? 256 : capacity_ < 65536 ? capacity_ : 65536;
  const std::size_t bytes = sizeof(Chunk) + blocks * size_;
  static_assert(sizeof(Chunk) % alignof(std::max_align_t) == 0);
  auto* c = static_cast<Chunk*>(::operator new(bytes));
  c->next = chunks_;
  c->bytes = bytes;
  chunks_ = c;
  next_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
  end_ = reinterpret_cast<char*>(c) + bytes;
  capacity_ += blocks;
  poison(next_, blocks * size_);
}

void NodePool::release() noexcept {
  if (live_ != 0) return;
  while (chunks_ != nullptr) {
    Chunk* c = chunks_;
    chunks_ = c->next;
    unpoison(c, c->bytes);
    ::operator delete(c);
  }
  free_ = nullptr;
  next_ = end_ = nullptr;
  capacity_ = 0;
}

void NodePool::poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

void NodePool::unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

void dfs(int column, int mask, int found) {
  // A released node may be one of the remembered entries: forget them all.
  if (des != row_table || pool.released() != row_released) {
    row_entries.clear();
    row_table = des;
    row_released = pool.released();
  }
  slot = 0;
  expand(column, mask, found);
}

namespace {

// White space as scanf sees it in the "C" locale, the only one motif runs in.
inline bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool readRow(std::FILE* in) {
  // As "%30s" reads, then the rest of a longer token read and dropped, so
  // that it is never taken for a second token; every read is checked, and
  // Map changes only once the whole token has been read. One thread reads
  // the input, so the reads need no lock.
  int c;
  do c = getc_unlocked(in);
  while (isSpace(c));
  if (c == EOF) return false;
  char token[kMaxWidth + 1];
  int len = 0;
  for (; c != EOF && !isSpace(c); c = getc_unlocked(in))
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
  std::vector<Table::value_type*>().swap(row_entries);
  row_table = nullptr;
  pool.release();
}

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

// A failed read of the input file: names the file, where it failed (`what`)
// and the system's reason, `error` being errno saved at the failure.
[[gnu::format(printf, 3, 4)]] int cannotRead(std::FILE* err, int error, const char* what, ...) {
  if (err != nullptr) {
    std::va_list args;
    va_start(args, what);
    std::fprintf(err, "motif: cannot read \"%s\" at ", kInputName);
    std::vfprintf(err, what, args);
    std::fprintf(err, ": %s\n", std::strerror(error));
    va_end(args);
  }
  return 1;
}

// One number of a header, read as "%d" reads it (white space skipped, an
// optional sign, decimal digits, the byte after them put back), but with its
// full value: a number outside int is refused, never wrapped.
struct HeaderNumber {
  enum Kind { kNumber, kEnd, kNotNumber, kReadError, kOutOfRange } kind = kNumber;
  int value = 0;
  std::string text;        // as written: sign and digits, the first kQuoted of them
  std::size_t length = 0;  // characters as written
  int error = 0;           // errno of a read error
  static constexpr std::size_t kQuoted = 40;

  void keep(int c) {
    if (length++ < kQuoted) text += static_cast<char>(c);
  }
  // The number as written, shortened when it is long.
  std::string quoted() const {
    if (length <= kQuoted) return text;
    return text + "... (" + std::to_string(length) + " characters)";
  }
};

HeaderNumber readNumber(std::FILE* in) {
  HeaderNumber r;
  int c;
  do c = getc_unlocked(in);
  while (isSpace(c));
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    r.keep(c);
    c = getc_unlocked(in);
  }
  // Stops growing once past 2^31, the largest magnitude an int may take.
  constexpr std::uint64_t kBound = std::uint64_t{1} << 31;
  std::uint64_t v = 0;
  bool digits = false;
  for (; c >= '0' && c <= '9'; c = getc_unlocked(in)) {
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
    r.kind = r.length == 0 && c == EOF ? HeaderNumber::kEnd : HeaderNumber::kNotNumber;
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
    std::fputs("motif: ", err);
    std::vfprintf(err, what, args);
    std::fprintf(err, " %s lies outside the range of int (%d to %d)\n", number.quoted().c_str(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    va_end(args);
  }
  return 1;
}

}  // namespace

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  for (int test = 1;; ++test) {
    // The header, as "%d %d" reads it. Every read is checked: a read error
    // is never taken for the end of the input.
    const HeaderNumber rows = readNumber(in);
    if (rows.kind == HeaderNumber::kReadError)
      return cannotRead(err, rows.error, "test case %d, the row count", test);
    if (rows.kind == HeaderNumber::kEnd) return 0;
    if (rows.kind == HeaderNumber::kNotNumber)
      return fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (rows.kind == HeaderNumber::kOutOfRange)
      return outOfRange(err, rows, "test case %d: the row count", test);
    n = rows.value;
    const HeaderNumber width = readNumber(in);
    if (width.kind == HeaderNumber::kReadError)
      return cannotRead(err, width.error, "test case %d, the width", test);
    // A sign and then the end of the input ends the header too, as for "%d".
    if (width.kind == HeaderNumber::kEnd ||
        (width.kind == HeaderNumber::kNotNumber && std::feof(in)))
      return fail(err, "test case %d: the input ends inside the header, after the row count %d",
                  test, n);
    if (width.kind == HeaderNumber::kNotNumber)
      return fail(err, "test case %d: the header is not two numbers (rows, width)", test);
    if (width.kind == HeaderNumber::kOutOfRange)
      return outOfRange(err, width, "test case %d: the width", test);
    m = width.value;
    if (m > kMaxWidth)
      return fail(err, "test case %d: the width is %d; it must be at most %d", test, m, kMaxWidth);

    int missing = 0;
    try {
      missing = solve(in);
    } catch (const std::bad_alloc&) {
      const int row = current_row;
      const int rows_total = n;
      reset();  // the tables' memory back before anything else is done
      return fail(err, "test case %d: out of memory at row %d of %d", test, row, rows_total);
    }
    // A read error: no line from the rows it cut off.
    if (std::ferror(in))
      return cannotRead(err, row_errno, "test case %d, row %d of %d", test, n - missing + 1, n);
    const Entry a = answer();
    if (std::fprintf(out, "%d %d\n", a.first, a.second) < 0 || std::fflush(out) != 0)
      return fail(err, "test case %d: cannot write the answer: %s", test, std::strerror(errno));
    if (missing > 0)
      return fail(err,
                  "test case %d: the input ends after %d of %d rows (the line written takes "
                  "each missing row to repeat the former row text)",
                  test, n - missing, n);
  }
}

}  // namespace motif
