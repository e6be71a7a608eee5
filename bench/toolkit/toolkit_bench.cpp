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

constexpr int kN = 10000000;

// Textbook versions: border lengths (not minus one), half-open Z window,
// Z over pattern + separator + text, Manacher on a sentinel-framed text and
// the two-array odd/even form.
namespace textbook {

void prefix(const char* s, int n, int* pi) {
  pi[0] = 0;
  for (int i = 1; i < n; ++i) {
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
    if (k == m) return true;
  }
  return false;
}

void zfunc(const char* s, int n, int* z) {
  z[0] = n;
  for (int i = 1, l = 0, r = 0; i < n; ++i) {
    int x = 0;
    if (i < r) x = std::min(r - i, z[i - l]);
    while (i + x < n && s[x] == s[i + x]) ++x;
    z[i] = x;
    if (i + x > r) l = i, r = i + x;
  }
}

int zCount(const char* t, int n, const char* p, int m, char* cat, int* z) {
  std::copy(p, p + m, cat);
  cat[m] = '\x01';
  std::copy(t, t + n, cat + m + 1);
  zfunc(cat, n + m + 1, z);
  int count = 0;
  for (int i = m + 1; i < n + m + 1; ++i) count += z[i] >= m;
  return count;
}

void manacher(const char* s, int n, char* t, int* p) {
  const int len = 2 * n + 3;
  t[0] = '^';
  for (int i = 0; i < n; ++i) t[2 * i + 1] = '#', t[2 * i + 2] = s[i];
  t[2 * n + 1] = '#';
  t[2 * n + 2] = '$';
  int c = 0, r = 0;
  for (int i = 1; i < len - 1; ++i) {
    int k = r > i ? std::min(r - i, p[2 * c - i]) : 0;
    while (t[i + k + 1] == t[i - k - 1]) ++k;
    p[i] = k;
    if (i + k > r) c = i, r = i + k;
  }
}

void manacherOddEven(const char* s, int n, int* d1, int* d2) {
  for (int i = 0, l = 0, r = -1; i < n; ++i) {
    int k = i > r ? 1 : std::min(d1[l + r - i], r - i + 1);
    while (i - k >= 0 && i + k < n && s[i - k] == s[i + k]) ++k;
    d1[i] = k--;
    if (i + k > r) l = i - k, r = i + k;
  }
  for (int i = 0, l = 0, r = -1; i < n; ++i) {
    int k = i > r ? 0 : std::min(d2[l + r - i + 1], r - i + 1);
    while (i - k - 1 >= 0 && i + k < n && s[i - k - 1] == s[i + k]) ++k;
    d2[i] = k--;
    if (i + k > r) l = i - k - 1, r = i + k;
  }
}

}  // namespace textbook

struct Input {
  std::vector<char> text;  // kN characters
  std::string pattern;     // 32 characters that do not occur in text
};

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
        in.pattern = std::string(31, 'a') + "b";
        return in;
      }(),
  };
  return inputs[which];
}

const char* kTextName[2] = {"random_ab", "all_a"};

void perChar(benchmark::State& state, double chars) {
  state.counters["per_char"] = benchmark::Counter(
      chars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_calc_pi(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> pi(kN);
  for (auto _ : state) {
    SL::KMP::calc_pi(in.text.data(), kN, pi.data());
    benchmark::DoNotOptimize(pi.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_textbook_prefix(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> pi(kN);
  for (auto _ : state) {
    textbook::prefix(in.text.data(), kN, pi.data());
    benchmark::DoNotOptimize(pi.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_kmp_run(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> pi(m);
  SL::KMP::calc_pi(in.pattern.data(), m, pi.data());
  bool found = false;
  for (auto _ : state) {
    found = SL::KMP::run(in.text.data(), kN, in.pattern.data(), m, pi.data());
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + (found ? " (found!)" : ""));
  perChar(state, kN);
}

void BM_textbook_kmp_find(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> pi(m);
  textbook::prefix(in.pattern.data(), m, pi.data());
  bool found = false;
  for (auto _ : state) {
    found = textbook::kmpFind(in.text.data(), kN, in.pattern.data(), m, pi.data());
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + (found ? " (found!)" : ""));
  perChar(state, kN);
}

void BM_calc_z(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> z(kN);
  for (auto _ : state) {
    SL::Z::calc_z(in.text.data(), kN, z.data());
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_textbook_z(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> z(kN);
  for (auto _ : state) {
    textbook::zfunc(in.text.data(), kN, z.data());
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_z_run(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<int> z(m);
  SL::Z::calc_z(in.pattern.data(), m, z.data());
  int count = 0;
  for (auto _ : state) {
    count = SL::Z::run(in.text.data(), kN, in.pattern.data(), m, z.data());
    benchmark::DoNotOptimize(count);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + " count " + std::to_string(count));
  perChar(state, kN);
}

void BM_textbook_z_count(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  const int m = static_cast<int>(in.pattern.size());
  std::vector<char> cat(kN + m + 1);
  std::vector<int> z(kN + m + 1);
  int count = 0;
  for (auto _ : state) {
    count = textbook::zCount(in.text.data(), kN, in.pattern.data(), m, cat.data(), z.data());
    benchmark::DoNotOptimize(count);
  }
  state.SetLabel(std::string(kTextName[state.range(0)]) + " count " + std::to_string(count));
  perChar(state, kN);
}

void BM_manacher(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<char> s = in.text;
  std::vector<int> rad(2 * kN + 2);
  for (auto _ : state) {
    SL::Manacher(s.data(), kN, rad.data());
    benchmark::DoNotOptimize(rad.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_textbook_manacher(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<char> t(2 * kN + 3);
  std::vector<int> p(2 * kN + 3);
  for (auto _ : state) {
    textbook::manacher(in.text.data(), kN, t.data(), p.data());
    benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

void BM_textbook_manacher_odd_even(benchmark::State& state) {
  const Input& in = input(static_cast<int>(state.range(0)));
  std::vector<int> d1(kN), d2(kN);
  for (auto _ : state) {
    textbook::manacherOddEven(in.text.data(), kN, d1.data(), d2.data());
    benchmark::DoNotOptimize(d1.data());
    benchmark::DoNotOptimize(d2.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kTextName[state.range(0)]);
  perChar(state, kN);
}

// Crossing, touching, collinear, apart: a mix drawn from a small grid and
// from the unit square, cycled through so each call sees a different pair.
std::vector<std::pair<CG::Seg, CG::Seg>> makeSegmentPairs() {
  std::mt19937_64 rng(5);
  std::vector<std::pair<CG::Seg, CG::Seg>> pairs(4096);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto coord = [&] {
      return i % 2 == 0 ? static_cast<double>(rng() % 5)
                        : static_cast<double>(rng() >> 11) * 0x1p-53;
    };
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
    const auto& pr = pairs[i++ & 4095];
    benchmark::DoNotOptimize(CG::isIntersect(pr.first, pr.second));
  }
}

// The same four steps in plain double arithmetic, the textbook form.
bool textbookIntersect(const CG::Seg& s, const CG::Seg& t) {
  using P = reference::Point<double>;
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

BENCHMARK(BM_calc_pi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_prefix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kmp_run)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_kmp_find)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calc_z)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_z)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_z_run)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_z_count)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_manacher)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_manacher)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_textbook_manacher_odd_even)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_isIntersect);
BENCHMARK(BM_textbook_isIntersect);

}  // namespace

BENCHMARK_MAIN();
