// SPDX-License-Identifier: MIT
// vision: for each query height, how many positions a viewer at position 0 sees.
// Checked by tests/vision/{driver,flush,stress,exhaustive}_test.cpp and fuzz/vision_fuzz.cpp.
//
// The positions are 1..n and the viewer stands at that height. Reads n, the heights, the query
// count and the queries with the toolkit's reader, runs the elimination (vision/elimination.hpp)
// and answers each query by a search of the sorted thresholds (vision/search.hpp).
#pragma once

#include <cstdio>

#include "vision/elimination.hpp"
#include "vision/search.hpp"

namespace vision {

// The input file that main() opens and run()'s messages name.
inline constexpr const char* kInputName = "vision05.in";
// The output file that main() opens and run()'s write failures name.
inline constexpr const char* kOutputName = "vision05.out";

extern int ____Case;  // carried, never used; 0

// Readies the state for another run(): sets n and p to 0, empties B and
// zeroes l[1] and r[1], as a fresh process has them. Nothing else needs
// clearing: a run reads every height it uses, and prepare() rewrites the
// links of 2..n, their keys and the tree before anything reads them.
void reset();

// The whole program on open streams. Writes one flushed line per query to
// `out`. On bad input, a failed read of `in` (never taken for its end; no
// answer is written from a number the failure cut off) or a failed write it
// writes one line to `err` (when not null) and returns 1; answers already
// written stay, and after a failed write `out`, when a regular file, is cut
// back to the whole lines written. Returns 0 otherwise.
int run(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace vision
