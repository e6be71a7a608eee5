// SPDX-License-Identifier: MIT
// vision written from its rules, slow and plain:
//   seenFrom     the exact visibility count in integer arithmetic;
//   Elimination  the literal elimination: a tournament tree over positions
//                2..n whose every node compares thresholds f recomputed there;
//   run          the whole program on input bytes: its answer lines and status.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reference/reader.hpp"
#include "reference/wide.hpp"
#include "toolkit/extended.hpp"

namespace reference::vision {

inline constexpr int kMaxPositions = 100008;

// How many of positions 1..n (heights a[1..n]) a viewer at (0, h) sees:
// position j is seen when its sight line passes strictly above every k < j,
// h*(j - k) + a[j]*k - a[k]*j > 0. Heights are taken as they are (no wrap).
inline int seenFrom(std::int64_t h, const std::vector<std::int64_t>& a) {
  const int n = static_cast<int>(a.size()) - 1;
  int seen = 0;
  for (int j = 1; j <= n; ++j) {
    bool visible = true;
    for (int k = 1; k < j && visible; ++k) {
      const Wide side = Wide(h) * Wide(j - k) + Wide(a[j]) * Wide(k) - Wide(a[k]) * Wide(j);
      visible = side > Wide(0);
    }
    seen += visible;
  }
  return seen;
}

class Elimination {
 public:
  // Heights A[1..n] (A[0] unused).
  explicit Elimination(std::vector<std::int32_t> heights)
      : n_(static_cast<int>(heights.size()) - 1),
        A_(std::move(heights)),
        l_(n_ + 2),
        r_(n_ + 2),
        T_(4 * (n_ + 1)) {}

  // The threshold of position i: the height at 0 of the line through i and
  // its left neighbour a, A[a] + a*(A[a] - A[i])/(i - a) in extended
  // precision with the difference wrapped at 32 bits; -1e15 once removed.
  EXT::Real f(int i) const {
    const int a = l_[i];
    if (a == -1) return EXT::Real(-1e15);
    const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(A_[a]) -
                                             static_cast<std::uint32_t>(A_[i]));
    EXT::Real v = EXT::Real(a) * d;
    v = v / (i - a);
    return v + A_[a];
  }

  // x beats y: f(x) rounded to double above f(y).
  bool cmp(int x, int y) const { return EXT::Real(static_cast<double>(f(x))) > f(y); }

  // The thresholds in removal order: -1 for position 1, then n - 1 steps
  // that each remove the tree's winner and record its threshold rounded.
  std::vector<double> thresholds() {
    std::vector<double> B;
    if (n_ <= 0) return B;
    B.push_back(-1.0);
    if (n_ == 1) return B;
    for (int i = 2; i <= n_; ++i) {
      l_[i] = i - 1;
      r_[i] = i + 1;
    }
    build(1, 2, n_);
    for (int step = 1; step < n_; ++step) {
      const int p = T_[1];
      B.push_back(static_cast<double>(f(p)));
      r_[l_[p]] = r_[p];
      l_[r_[p]] = l_[p];
      l_[p] = -1;
      modify(1, 2, n_, p);
      if (r_[p] <= n_) modify(1, 2, n_, r_[p]);
    }
    return B;
  }

  // The tree node k over lo..hi as the rules build it.
  const std::vector<int>& tree() const { return T_; }

 private:
  void update(int k) { T_[k] = cmp(T_[2 * k + 1], T_[2 * k]) ? T_[2 * k + 1] : T_[2 * k]; }
  void build(int k, int lo, int hi) {
    if (lo == hi) {
      T_[k] = lo;
      return;
    }
    build(2 * k, lo, (lo + hi) / 2);
    build(2 * k + 1, (lo + hi) / 2 + 1, hi);
    update(k);
  }
  void modify(int k, int lo, int hi, int q) {
    if (lo == hi) return;
    const int mid = (lo + hi) / 2;
    if (q <= mid)
      modify(2 * k, lo, mid, q);
    else
      modify(2 * k + 1, mid + 1, hi, q);
    update(k);
  }

  int n_;
  std::vector<std::int32_t> A_;
  std::vector<int> l_, r_, T_;
};

// How many thresholds lie strictly below x, compared exactly.
inline int countBelow(const std::vector<double>& B, std::int64_t x) {
  int c = 0;
  for (double b : B) c += EXT::Real(b) < EXT::Real(x);
  return c;
}

struct Result {
  int status = 0;
  std::string out;
};

// The program on its input bytes: n, n heights, q, q queries; one count line
// per query. Status 1 for an empty input, n outside 0..kMaxPositions, missing
// heights or query count, a negative query count, or missing queries (the
// lines written stay).
inline Result run(std::string_view bytes) {
  ByteReader in(bytes);
  Result res;
  std::int32_t n = 0;
  if (!in.read(n) || n < 0 || n > kMaxPositions) return {1, ""};
  std::vector<std::int32_t> A(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i)
    if (!in.read(A[i])) return {1, ""};
  std::vector<double> B = Elimination(A).thresholds();
  std::sort(B.begin(), B.end());
  std::int32_t q = 0;
  if (!in.read(q) || q < 0) return {1, ""};
  for (std::int32_t i = 0; i < q; ++i) {
    std::int64_t x = 0;
    if (!in.read(x)) {
      res.status = 1;
      return res;
    }
    res.out += std::to_string(countBelow(B, x)) + '\n';
  }
  return res;
}

}  // namespace reference::vision
