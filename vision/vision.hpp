// Visibility solver: positions 1..n with integer heights along a line; a
// viewer stands at position 0. Positions 2..n are eliminated highest
// threshold first (the height at 0 of the line through a position and its
// current left neighbour), with a segment tree of positions over a doubly
// linked list. The sorted thresholds answer "how many positions does a viewer
// at height h see" as "how many recorded thresholds lie strictly below h".
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "toolkit/extended.hpp"

namespace vision {

// The input file that main() opens and run()'s messages name.
inline constexpr const char* kInputName = "vision05.in";

// Largest n for which every array access stays in bounds: r[n] holds n + 1
// and removing the last live position writes l[n + 1].
inline constexpr int kMaxN = 100008;

extern int ____Case;  // carried, never used; 0

extern int n;
extern int A[kMaxN + 2];       // heights, A[1..n]
extern int l[kMaxN + 2];       // left links; -1 marks a removed position
extern int r[kMaxN + 1];       // right links; n + 1 is the end marker
extern int T[400040];          // segment tree of positions over 2..n
extern int p;                  // position being removed, then its right neighbour
extern std::vector<double> B;  // recorded thresholds

// Threshold of position i in extended precision; -1e15 once i is removed.
EXT::Real f(int i);
// Whether x beats y: f(x) rounded to double against f(y) unrounded.
bool cmp(int x, int y);
void Update(int k);
void Build(int k, int lo, int hi);   // requires lo <= hi
void Modify(int k, int lo, int hi);  // refresh the path to the leaf of p
void del(int i);
void Process();  // one elimination step; needs a live position in 2..n

// Links positions 1..n, builds the tree over 2..n (when n > 1) and records
// -1.0 for position 1 (when n > 0): the state before the first Process().
void prepare();

// prepare(), then n - 1 steps: fills B with the thresholds of heights
// A[1..n], unsorted, in removal order after the -1.0 of position 1.
void eliminate();

// Sorts B ascending.
void sortThresholds();

// Number of entries of the sorted B strictly below x, compared exactly: x
// is never rounded to a double that could pass or reach an entry.
int countBelow(std::int64_t x);

// Clears all state a run leaves behind, so that run() can be called again.
void reset();

// The whole program on open streams. Writes one flushed line per query to
// `out`. On bad input, a failed read of `in` (never taken for its end; no
// answer is written from a number the failure cut off) or a failed write it
// writes one line to `err` (when not null) and returns 1; answers already
// written stay. Returns 0 otherwise.
int run(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace vision
