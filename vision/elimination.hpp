// SPDX-License-Identifier: MIT
// vision's threshold elimination: the globals, f, cmp and the tree's routines.
// Checked by tests/vision/{elimination,exhaustive,extended_chain}_test.cpp, fuzz/vision_fuzz.cpp.
//
// vision's threshold elimination: the globals, f, cmp and the tree's routines.
//
// Positions 1..n with integer heights along a line, a
// viewer at position 0. Each position i in 2..n has a threshold f(i), the
// height at 0 of the line through i and its current left neighbour l[i];
// positions 2..n are removed highest threshold first, each recording its
// threshold rounded to double in B, over a doubly linked list (l, r) and a
// tournament tree T of positions over 2..n.
//
// The rules compare with cmp (f(x) rounded to double against f(y) unrounded).
// The tree does not call them: each position keeps two cached doubles, the
// keys (vision/keys.hpp), refreshed whenever its left link changes, and a node
// compares keys; the keys are built so that the comparison is exactly cmp.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/extended.hpp"

namespace vision {

// Largest n for which every array access stays in bounds: r[n] holds n + 1
// and removing the last live position writes l[n + 1].
inline constexpr int kMaxN = 100008;
// Nodes of a tree built by halving over the kMaxN - 1 positions 2..kMaxN:
// every node index stays below four times the number of leaves.
inline constexpr int kTreeNodes = 4 * (kMaxN + 2);

extern int n;
extern int A[kMaxN + 2];       // heights, A[1..n]
extern int l[kMaxN + 2];       // left links; -1 marks a removed position
extern int r[kMaxN + 1];       // right links; n + 1 is the end marker
extern int T[kTreeNodes];      // T[k]: the winning position of node k's range
extern int p;                  // position being removed, then its right neighbour
extern std::vector<double> B;  // recorded thresholds

// Threshold of position i, the height at 0 of the line through i and its
// left neighbour a = l[i], in Extended: A[a] + a (A[a] - A[i]) / (i - a) in
// that order of operations, each rounded once as x87's extended precision
// does; -1e15 once i is removed. The program computes in EXT::Real; tests name
// long double and EXT::Float80.
template <class Extended = EXT::Real>
Extended f(int i) {
  const int a = l[i];
  if (a == -1) return Extended(-1e15);  // below every live threshold (within 2.2e14)
  // 32-bit subtraction with wrap-around, done in unsigned arithmetic.
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(A[a]) -
                                           static_cast<std::uint32_t>(A[i]));
  Extended v = Extended(a) * d;  // exact: < 64 significant bits
  v = v / (i - a);
  v = v + A[a];
  return v;
}
// Whether x beats y: f(x) rounded to double against f(y) unrounded.
bool cmp(int x, int y);
// Node k's winner from its children's, by the cached keys.
void Update(int k);
void Build(int k, int lo, int hi);   // requires lo <= hi
void Modify(int k, int lo, int hi);  // refresh the path to the leaf of p
void del(int i);
// One elimination step: removes the tree's winner p, records its threshold,
// refreshes the keys of p and of its right neighbour and their tree paths,
// and leaves p at that neighbour. Needs a live position in 2..n.
void Process();

// Links positions 1..n, caches every key, builds the tree over 2..n (when
// n > 1) and records -1.0 for position 1 (when n > 0): the state before the
// first Process().
void prepare();

// prepare(), then n - 1 steps: fills B with the thresholds of heights
// A[1..n], unsorted, in removal order after the -1.0 of position 1.
void eliminate();

}  // namespace vision
