#include "vision/vision.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

#include "toolkit/extended.hpp"
#include "toolkit/globals.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

// vision carries the toolkit's MT with this starting value; nothing reads it.
int MT::n = 10;

namespace vision {

int ____Case;  // carried, never used

int n;
int A[kMaxN + 2];
int l[kMaxN + 2];
int r[kMaxN + 1];
int T[400040];
int p;
std::vector<double> B;

namespace {

// Below every live threshold: those stay within 2.2e14 for n <= kMaxN.
constexpr EXT::Real kRemoved = EXT::Real(-1e15);

// Each position's threshold as the two doubles cmp needs, kept in step with
// its left link, so that the tree compares stored values instead of
// recomputing f at every node:
//   rounded: f(i) rounded to double, the left side of cmp;
//   bar:     the largest double that does not beat f(i): a double c beats
//            f(i) exactly when c > bar. bar is round(f(i)) unless that
//            rounding went up, and then the double just below it.
struct Key {
  double rounded;
  double bar;
};
Key K[kMaxN + 2];

void refresh(int i);

// cmp(x, y) from the stored keys.
bool beats(int x, int y) { return K[x].rounded > K[y].bar; }

}  // namespace

EXT::Real f(int i) {
  const int a = l[i];
  if (a == -1) return kRemoved;
  // 32-bit subtraction with wrap-around, done in unsigned arithmetic.
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(A[a]) -
                                           static_cast<std::uint32_t>(A[i]));
  EXT::Real v = EXT::Real(a) * d;  // exact: < 64 significant bits
  v = v / (i - a);
  v = v + A[a];
  return v;
}

bool cmp(int x, int y) {
  const double fx = static_cast<double>(f(x));
  return EXT::Real(fx) > f(y);
}

namespace {

void refresh(int i) {
  const EXT::Real v = f(i);
  K[i].rounded = static_cast<double>(v);
  K[i].bar = EXT::Real(K[i].rounded) > v ? std::nextafter(K[i].rounded, -HUGE_VAL) : K[i].rounded;
}

// The inner nodes from node k (over lo..hi) down to the leaf of position q,
// top first; returns how many. Fewer than 32 for any range of positions.
int pathFrom(int k, int lo, int hi, int q, int* path) {
  int depth = 0;
  while (lo < hi) {
    path[depth++] = k;
    const int mid = (lo + hi) / 2;
    if (mid < q) {
      k = 2 * k + 1;
      lo = mid + 1;
    } else {
      k = 2 * k;
      hi = mid;
    }
  }
  return depth;
}

int pathTo(int q, int* path) { return pathFrom(1, 2, n, q, path); }

}  // namespace

void Update(int k) {
  const int left = T[2 * k];
  const int right = T[2 * k + 1];
  T[k] = beats(right, left) ? right : left;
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

namespace {

// Starts the loads an upward refresh of the path will need, so that their
// cache misses overlap instead of following one another.
void warm(const int* path, int depth) {
  for (int i = 0; i < depth; ++i) {
    const int k = path[i];
    __builtin_prefetch(&K[T[2 * k]]);
    __builtin_prefetch(&K[T[2 * k + 1]]);
  }
}

}  // namespace

void Modify(int k, int lo, int hi) {
  int path[32] = {};
  const int depth = pathFrom(k, lo, hi, p, path);
  warm(path, depth);
  for (int i = depth; i > 0;) Update(path[--i]);
}

void del(int i) {
  r[l[i]] = r[i];
  l[r[i]] = l[i];
}

void Process() {
  p = T[1];
  // The step touches p's links and heights, those of its neighbours, and the
  // tree lines on the paths of p and of its right neighbour s: start those
  // loads together, as soon as each address is known.
  __builtin_prefetch(&l[p]);
  __builtin_prefetch(&r[p]);
  __builtin_prefetch(&K[p]);
  int ps[32] = {};
  const int dp = pathTo(p, ps);
  for (int i = 0; i < dp; ++i) __builtin_prefetch(&T[2 * ps[i]]);
  const int s = r[p];
  __builtin_prefetch(&l[s]);
  __builtin_prefetch(&A[s]);
  __builtin_prefetch(&K[s]);
  int ss[32] = {};
  const int ds = s <= n ? pathTo(s, ss) : 0;
  for (int i = 0; i < ds; ++i) __builtin_prefetch(&T[2 * ss[i]]);

  B.push_back(K[p].rounded);  // f(p) rounded, kept since p's last relink
  del(p);
  l[p] = -1;
  refresh(p);
  if (s <= n) {
    refresh(s);
    // The tree must end as if rebuilt: every node whose subtree holds p or s
    // recomputed after its children. Refresh s's path first, below the node
    // where it meets p's path, stopping once a node's winner is unchanged and
    // not s (nothing above it changes from this side); p's full refresh then
    // covers the rest. Same tree as refreshing both paths from the root.
    warm(ss, ds);
    int shared = 0;
    while (shared < dp && shared < ds && ps[shared] == ss[shared]) ++shared;
    for (int i = ds - 1; i >= shared; --i) {
      const int k = ss[i];
      const int before = T[k];
      Update(k);
      if (T[k] == before && before != s) break;
    }
  }
  Modify(1, 2, n);
  if (s <= n) p = s;
}

void prepare() {
  if (n <= 0) return;  // no position, nothing seen
  if (n > 1) {
    for (int i = 2; i <= n; ++i) {
      l[i] = i - 1;
      r[i] = i + 1;
      refresh(i);
    }
    Build(1, 2, n);
  }
  B.push_back(-1.0);  // position 1, never removed
}

void eliminate() {
  prepare();
  for (int step = 1; step < n; ++step) Process();
}

void sortThresholds() {
  // Thresholds come out nearly non-increasing: reversed, they are usually
  // sorted already, and a check costs far less than a sort.
  if (B.size() > 1) std::reverse(B.begin() + 1, B.end());
  if (!std::is_sorted(B.begin(), B.end())) std::sort(B.begin(), B.end());
}

int countBelow(std::int64_t x) {
  // For a double b and the exact value x, b < x exactly when b < u, with u
  // the least double not below x: the search then compares doubles only.
  double u = static_cast<double>(x);
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (x > kExact || x < -kExact) {
    const EXT::Real exact = EXT::Real(x);  // holds any 64-bit value
    if (EXT::Real(u) < exact) {
      // One step up: |u| >= 2^53 here, so it is finite and not zero.
      const auto bits = std::bit_cast<std::uint64_t>(u);
      u = std::bit_cast<double>(u > 0 ? bits + 1 : bits - 1);
    }
  }
  // The first entry not below u, by halving without branches; both possible
  // next probes are fetched ahead, so the loads of successive steps overlap.
  if (B.empty() || u <= B.front()) return 0;
  if (u > B.back()) return static_cast<int>(B.size());
  const double* base = B.data();
  std::size_t len = B.size();
  while (len > 1) {
    const std::size_t half = len / 2;
    __builtin_prefetch(base + half / 2);
    __builtin_prefetch(base + half + half / 2);
    base = base[half] < u ? base + half : base;
    len -= half;
  }
  return static_cast<int>(static_cast<std::size_t>(base - B.data()) + (*base < u));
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

int run(std::FILE* in, std::FILE* out, std::FILE* err) {
  // A read error ends a number as the end of input does; the stream's error
  // indicator, tested after every number while errno still holds the
  // reason, tells them apart. The number it cut off is never used.
  std::int32_t count = 0;
  bool got = readInt(count, in);
  if (ferror_unlocked(in)) return cannotRead(err, errno, "the number of positions");
  if (!got) return fail(err, "the input is empty: expected the number of positions");
  // Refused before any array is written.
  if (count < 0 || count > kMaxN)
    return fail(err, "the number of positions is %d; it must be 0 to %d", count, kMaxN);
  n = count;
  for (int i = 1; i <= n; ++i) {
    got = readInt(A[i], in);
    if (ferror_unlocked(in)) return cannotRead(err, errno, "height %d of %d", i, n);
    if (!got) return fail(err, "the input ends after %d of %d heights", i - 1, n);
  }

  eliminate();
  sortThresholds();

  std::int32_t q = 0;
  got = readInt(q, in);
  if (ferror_unlocked(in)) return cannotRead(err, errno, "the number of queries");
  if (!got) return fail(err, "the input ends before the number of queries");
  if (q < 0) return fail(err, "the number of queries is %d; it must be 0 or more", q);
  for (std::int32_t i = 0; i < q; ++i) {
    std::int64_t x = 0;
    got = readInt(x, in);
    if (ferror_unlocked(in)) return cannotRead(err, errno, "query %d of %d", i + 1, q);
    if (!got) return fail(err, "the input ends after %d of %d queries", i, q);
    if (!writeLine(out, countBelow(x)))
      return fail(err, "cannot write answer %d of %d: %s", i + 1, q, std::strerror(errno));
  }
  return 0;
}

}  // namespace vision
