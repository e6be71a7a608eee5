#include "vision/vision.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <charconv>
#include <cstring>
#include <limits>

#include "toolkit/reader.hpp"

static_assert(std::numeric_limits<long double>::digits == 64,
              "vision needs long double with a 64-bit significand (x87 extended precision)");

namespace vision {

int n;
int A[kMaxN + 2];
int l[kMaxN + 2];
int r[kMaxN + 1];
int T[400040];
int p;
std::vector<double> B;

namespace {
// Below every live threshold: those stay within 2.2e14 for n <= kMaxN.
constexpr long double kRemoved = -1e15L;
}  // namespace

long double f(int i) {
  const int a = l[i];
  if (a == -1) return kRemoved;
  // 32-bit subtraction with wrap-around, done in unsigned arithmetic.
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(A[a]) -
                                           static_cast<std::uint32_t>(A[i]));
  long double v = static_cast<long double>(a) * d;  // exact: < 64 significant bits
  v = v / (i - a);
  v = v + A[a];
  return v;
}

bool cmp(int x, int y) {
  const double fx = static_cast<double>(f(x));
  return static_cast<long double>(fx) > f(y);
}

void Update(int k) {
  const int left = T[2 * k];
  const int right = T[2 * k + 1];
  T[k] = cmp(right, left) ? right : left;
}

void Build(int k, int lo, int hi) {
  if (lo == hi) {
    T[k] = lo;
    return;
  }
  const int mid = (lo + hi) / 2;
  Build(2 * k, lo, mid);
  Build(2 * k + 1, mid + 1, hi);
  Update(k);
}

void Modify(int k, int lo, int hi) {
  if (lo == hi) return;
  const int mid = (lo + hi) / 2;
  if (mid < p)
    Modify(2 * k + 1, mid + 1, hi);
  else
    Modify(2 * k, lo, mid);
  Update(k);
}

void del(int i) {
  r[l[i]] = r[i];
  l[r[i]] = l[i];
}

void Process() {
  p = T[1];
  B.push_back(static_cast<double>(f(p)));
  del(p);
  l[p] = -1;
  Modify(1, 2, n);
  const int s = r[p];
  if (s <= n) {
    p = s;
    Modify(1, 2, n);
  }
}

void eliminate() {
  if (n <= 0) return;  // no position, nothing seen
  if (n > 1) {
    for (int i = 2; i <= n; ++i) {
      l[i] = i - 1;
      r[i] = i + 1;
    }
    Build(1, 2, n);
  }
  B.push_back(-1.0);  // position 1, never removed
  for (int step = 1; step < n; ++step) Process();
}

int countBelow(std::int64_t x) {
  const long double q = static_cast<long double>(x);  // exact for every 64-bit value
  std::size_t first = 0;
  std::size_t len = B.size();
  while (len > 0) {
    const std::size_t half = len / 2;
    if (static_cast<long double>(B[first + half]) < q) {
      first += half + 1;
      len -= half + 1;
    } else {
      len = half;
    }
  }
  return static_cast<int>(first);
}

void reset() {
  n = 0;
  p = 0;
  B.clear();
  l[1] = 0;
  r[1] = 0;
}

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
  std::sort(B.begin(), B.end());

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
