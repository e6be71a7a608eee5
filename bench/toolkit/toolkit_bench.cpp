// SPDX-License-Identifier: MIT
// The SL routines on 10 million characters next to textbook versions of the
// same algorithms, in ns per character, and CG::isIntersect per call.
//   cmake --workflow --preset bench
//   build/bench/bench/toolkit/toolkit_bench --benchmark_min_time=0.3 --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "reference/geometry.hpp"
#include "toolkit/cg.hpp"
#include "toolkit/sl.hpp"

namespace {

// Times the SL string routines and CG::isIntersect against plain implementations of the same
// tasks. input() builds two fixed texts once; each string benchmark takes a text index and a
// length n, allocates its arrays before the timed loop and walks the text in windows of n
// characters. perChar then turns the timing into a cost per character. The two intersection
// benchmarks cycle through one shared table of segment pairs. The registrations at the end supply
// the arguments: the text index must be 0 or 1, and n at most kN.
constexpr int kN = 10000000;

// Textbook versions: border lengths (not minus one), half-open Z window,
// Z over pattern + separator + text, Manacher on a sentinel-framed text and
// the two-array odd/even form.
namespace textbook {

// pi[i] is the length of the longest proper prefix of s[0..i] that is also its suffix: "abab"
// gives 0 0 1 2. n must be at least 1, since pi[0] is written unconditionally.
void prefix(const char* s, int n, int* pi) {
  pi[0] = 0;
  for (int i = 1; i < n; ++i) {
    // k grows by at most one per character and the fallback loop only shrinks it, so the total
    // work is linear in n.
    int k = pi[i - 1];
    while (k > 0 && s[i] != s[k]) k = pi[k - 1];
    if (s[i] == s[k]) ++k;
    pi[i] = k;
  }
}

bool kmpFind(const char* t, int n, const char* p, int m, const int* pi) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k > 0 && t[i] != p[k]) k = pi[k - 1];
    if (t[i] == p[k]) ++k;
    // Returning at the first full match also keeps k below m, so p[k] above stays inside the
    // pattern.
    if (k == m) return true;
  }
  return false;
}

// z[i] is the length of the common prefix of s and s[i..n). The window [l, r) is the match found
// so far that reaches furthest right, and the scan only extends past r, which keeps the whole pass
// linear.
void zfunc(const char* s, int n, int* z) {
  z[0] = n;
  for (int i = 1, l = 0, r = 0; i < n; ++i) {
    int x = 0;
    // Inside the window s[i..r) repeats s[i-l..r-l), so z[i-l] can be reused, but only up to r,
    // beyond which nothing has been compared. For "aaaa" at i = 2, l = 1 and r = 4 give min(2, 3)
    // = 2, and the scan ends at once.
    if (i < r) x = std::min(r - i, z[i - l]);
    while (i + x < n && s[x] == s[i + x]) ++x;
    z[i] = x;
    if (i + x > r) l = i, r = i + x;
  }
}

int zCount(const char* t, int n, const char* p, int m, char* cat, int* z) {
  std::copy(p, p + m, cat);
  // The separator must not occur in the text. It then stops every match in the text part at m, so
  // z[i] >= m means exactly one occurrence starting there; overlapping ones are counted too.
  cat[m] = '\x01';
  std::copy(t, t + n, cat + m + 1);
  zfunc(cat, n + m + 1, z);
  int count = 0;
  for (int i = m + 1; i < n + m + 1; ++i) count += z[i] >= m;
  return count;
}

void manacher(const char* s, int n, char* t, int* p) {
  // Two sentinels, n + 1 '#' marks and n characters; t and p must both have this many elements.
  // The marks give even-length palindromes a centre of their own, and p[i] comes out as the
  // palindrome's length in s: for "aba", the 'b' sits at t[4] and p[4] = 3.
  const int len = 2 * n + 3;
  // The two ends differ from each other and from '#', so the expansion below stops there without
  // bounds checks, as long as neither sentinel occurs in s.
  t[0] = '^';
  for (int i = 0; i < n; ++i) t[2 * i + 1] = '#', t[2 * i + 2] = s[i];
  t[2 * n + 1] = '#';
  t[2 * n + 2] = '$';
  int c = 0, r = 0;
  for (int i = 1; i < len - 1; ++i) {
    // 2 * c - i is the mirror of i in the palindrome around c, whose radius is already known. It
    // is cut at r - i because the symmetry says nothing past r.
    int k = r > i ? std::min(r - i, p[2 * c - i]) : 0;
    while (t[i + k + 1] == t[i - k - 1]) ++k;
    p[i] = k;
    if (i + k > r) c = i, r = i + k;
  }
}

// d1[i] counts the odd palindromes centred on i, and d2[i] the even ones whose right middle
// character is i. "abba" gives d1 = 1 1 1 1 and d2 = 0 0 2 0.
void manacherOddEven(const char* s, int n, int* d1, int* d2) {
  for (int i = 0, l = 0, r = -1; i < n; ++i) {
    int k = i > r ? 1 : std::min(d1[l + r - i], r - i + 1);
    while (i - k >= 0 && i + k < n && s[i - k] == s[i + k]) ++k;
    // Stores the count, then lowers k to the radius, so that l and r become the inclusive ends of
    // the palindrome.
    d1[i] = k--;
    if (i + k > r) l = i - k, r = i + k;
  }
  for (int i = 0, l = 0, r = -1; i < n; ++i) {
    int k = i > r ? 0 : std::min(d2[l + r - i + 1], r - i + 1);
    while (i - k - 1 >= 0 && i + k < n && s[i - k - 1] == s[i + k]) ++k;
    // When the count is 0, k drops to -1 and the window set below would be empty (l = i, r = i -
    // 1), which the next i treats as lying outside.
    d2[i] = k--;
    if (i + k > r) l = i - k - 1, r = i + k;
  }
}

}  // namespace textbook

struct Input {
  std::vector<char> text;  // kN characters
  std::string pattern;     // 32 characters that do not occur in text
};

// Both inputs are built on the first call, which the benchmarks make before their timed loops, and
// live until exit. The fixed seed makes the random text the same on every run.
const Input& input(int which) {
  static const Input inputs[2] = {
      [] {
        Input in;
        std::mt19937_64 rng(1);
        in.text.resize(kN);
        for (char& c : in.text) c = (rng() & 1) ? 'b' : 'a';
        for (int i = 0; i < 32; ++i) in.pattern += (rng() & 1) ? 'b' : 'a';
        return in;
      }(),
      [] {
        Input in;
        in.text.assign(kN, 'a');
        // On the all-"a" text the first 31 characters match and the last one fails, over and over:
        // KMP falls back from 31 to 30, and climbs to 31 again at the next character.
        in.pattern = std::string(31, 'a') + "b";
        return in;
      }(),
  };
  return inputs[which];
}

// Successive windows of n characters of a text, one per iteration: a text
// short enough to be run over and over would otherwise be learnt by the
// branch predictor, and short texts would look cheaper per character than
// long ones for that reason alone.
template <class Char>
struct Windows {
  Char* text;
  int n;
  std::size_t at = 0;
  Char* next() {
    Char* w = text + at;
    at += static_cast<std::size_t>(n);
    // Wraps before a window could run past kN, skipping a tail shorter than n. With n = 3162278
    // the offsets are 0, 3162278, 6324556 and then 0 again; with n = kN every window starts at 0.
    if (at + static_cast<std::size_t>(n) > static_cast<std::size_t>(kN)) at = 0;
    return w;
  }
};

const char* kTextName[2] = {"random_ab", "all_a"};

void perChar(benchmark::State& state, double chars) {
  // The rate flag multiplies chars by the iteration count and divides by the elapsed time; kInvert
  // turns characters per second into seconds per character.
  state.counters["per_char"] = benchmark::Counter(
      chars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_calc_pi(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> pi(n);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    SL::KMP::calc_pi(window.next(), n, pi.data());
    benchmark::DoNotOptimize(pi.data());
    // Together with the escaped pointer above, this makes the compiler assume the array is read,
    // so the writes cannot be dropped as dead stores.
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_textbook_prefix(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> pi(n);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    textbook::prefix(window.next(), n, pi.data());
    benchmark::DoNotOptimize(pi.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_kmp_run(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> pi(m);
  // The pattern's table is prepared once, outside the loop, so only the scan of the text is timed.
  SL::KMP::calc_pi(in.pattern.data(), m, pi.data());
  bool found = false;
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    found = SL::KMP::run(window.next(), n, in.pattern.data(), m, pi.data());
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + (found ? " (found!)" : ""));
  perChar(state, n);
}

void BM_textbook_kmp_find(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> pi(m);
  textbook::prefix(in.pattern.data(), m, pi.data());
  bool found = false;
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    found = textbook::kmpFind(window.next(), n, in.pattern.data(), m, pi.data());
    benchmark::DoNotOptimize(found);
  }
  // kmpFind returns at the first match, so a hit would shorten the scan while perChar still
  // divides by n; the label makes that visible.
  state.SetLabel(std::string(kTextName[state.range(0)]) + (found ? " (found!)" : ""));
  perChar(state, n);
}

void BM_calc_z(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> z(n);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    SL::Z::calc_z(window.next(), n, z.data());
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_textbook_z(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> z(n);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    textbook::zfunc(window.next(), n, z.data());
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_z_run(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> z(m);
  // As with KMP, only the pattern is preprocessed here, and its cost stays out of the timing.
  SL::Z::calc_z(in.pattern.data(), m, z.data());
  int count = 0;
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    count = SL::Z::run(window.next(), n, in.pattern.data(), m, z.data());
    benchmark::DoNotOptimize(count);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + " count " + std::to_string(count));
  perChar(state, n);
}

void BM_textbook_z_count(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<char> cat(n + m + 1);
  std::vector<int> z(n + m + 1);
  int count = 0;
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    // Building the concatenation is part of the timed work, and both buffers must hold n + m + 1
    // elements.
    count = textbook::zCount(window.next(), n, in.pattern.data(), m, cat.data(), z.data());
    benchmark::DoNotOptimize(count);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + " count " + std::to_string(count));
  perChar(state, n);
}

void BM_manacher(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  // The window hands out writable characters, so a private copy keeps any write away from the
  // shared input.
  std::vector<char> s = in.text;
  std::vector<int> rad(2 * n + 2);
  Windows<char> window{s.data(), n};
  for (auto _ : state) {
    SL::Manacher(window.next(), n, rad.data());
    benchmark::DoNotOptimize(rad.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_textbook_manacher(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<char> t(2 * n + 3);
  std::vector<int> p(2 * n + 3);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    textbook::manacher(window.next(), n, t.data(), p.data());
    benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

void BM_textbook_manacher_odd_even(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> d1(n), d2(n);
  Windows<const char> window{in.text.data(), n};
  for (auto _ : state) {
    textbook::manacherOddEven(window.next(), n, d1.data(), d2.data());
    benchmark::DoNotOptimize(d1.data());
    benchmark::DoNotOptimize(d2.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, n);
}

// Crossing, touching, collinear, apart: a mix drawn from a small grid and
// from the unit square, cycled through so each call sees a different pair.
std::vector<std::pair<CG::Seg, CG::Seg>> makeSegmentPairs() {
  std::mt19937_64 rng(5);
  // The size must stay a power of two matching the 4095 mask in the benchmarks.
  std::vector<std::pair<CG::Seg, CG::Seg>> pairs(4096);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto coord = [&] {
      // Even pairs draw whole numbers from 0 to 4, which makes shared points and collinear
      // segments frequent. Odd pairs scale the top 53 random bits by 2^-53, giving values in [0,
      // 1).
      return i % 2 == 0 ? static_cast<double>(rng() % 5)
                        : static_cast<double>(rng() >> 11) * 0x1p-53;
    };
    // Braced initialisers are evaluated left to right, so the eight draws land in a fixed order
    // and the pairs are reproducible.
    pairs[i] = {{{coord(), coord()}, {coord(), coord()}}, {{coord(), coord()}, {coord(), coord()}}};
  }
  return pairs;
}

const std::vector<std::pair<CG::Seg, CG::Seg>>& segmentPairs() {
  static const auto pairs = makeSegmentPairs();
  return pairs;
}

void BM_isIntersect(benchmark::State& state) {
  const auto& pairs = segmentPairs();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index after 4096 pairs without a division in the timed loop.
    const auto& pr = pairs[i++ & 4095];
    benchmark::DoNotOptimize(CG::isIntersect(pr.first, pr.second));
  }
}

// The same four steps in plain double arithmetic, the textbook form.
bool textbookIntersect(const CG::Seg& s, const CG::Seg& t) {
  using P = reference::Point<double>;
  // Converting the endpoints to reference points happens inside the timed call.
  return reference::segmentsMeet<double>(P{s.p1.x, s.p1.y}, P{s.p2.x, s.p2.y}, P{t.p1.x, t.p1.y},
                                         P{t.p2.x, t.p2.y}, 1e-9);
}

void BM_textbook_isIntersect(benchmark::State& state) {
  const auto& pairs = segmentPairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& pr = pairs[i++ & 4095];
    benchmark::DoNotOptimize(textbookIntersect(pr.first, pr.second));
  }
}

// Arguments: the text (0 random over {a,b}, 1 all "a") and its length. The
// routines run at lengths 10^4 to 10^7 for the cost curves; the textbook
// baselines at 10^7 only, for the table.
void textSizes(benchmark::internal::Benchmark* b) {
  // Registers 14 runs, seven lengths per text, about half a power of ten apart so that they are
  // evenly spaced on a logarithmic axis.
  for (int which : {0, 1})
    for (int n : {10000, 31623, 100000, 316228, 1000000, 3162278, kN}) b->Args({which, n});
}

BENCHMARK(BM_calc_pi)->Apply(textSizes)->Unit(benchmark::kMillisecond);
// The product yields two runs, (0, kN) and (1, kN), matching the longest runs of the routine
// above.
BENCHMARK(BM_textbook_prefix)->ArgsProduct({{0, 1}, {kN}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kmp_run)->Apply(textSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_kmp_find)->ArgsProduct({{0, 1}, {kN}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calc_z)->Apply(textSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_z)->ArgsProduct({{0, 1}, {kN}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_z_run)->Apply(textSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_z_count)->ArgsProduct({{0, 1}, {kN}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_manacher)->Apply(textSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_manacher)->ArgsProduct({{0, 1}, {kN}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_manacher_odd_even)
    ->ArgsProduct({{0, 1}, {kN}})
    ->Unit(benchmark::kMillisecond);
// Without a Unit call these report in the library's default, nanoseconds, which suits a single
// short call.
BENCHMARK(BM_isIntersect);
BENCHMARK(BM_textbook_isIntersect);

}  // namespace

BENCHMARK_MAIN();
