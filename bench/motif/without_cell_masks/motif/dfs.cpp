// SPDX-License-Identifier: MIT
// motif's dfs without the fixed-cell masks: a walk over every cell, for motif_bench to measure.
// Stands in for motif/dfs.cpp in motif_bench_without_cell_masks (bench/motif/CMakeLists.txt).
#include "motif/dfs.hpp"

#include <cstdint>

#include "motif/merge.hpp"

namespace motif {

namespace {

using u32 = std::uint32_t;

// Counts wrap around as 32-bit integers.
inline int wrapAdd(int a, int b) {
  return static_cast<int>(static_cast<u32>(a) + static_cast<u32>(b));
}

void expand(int column, int mask, int found) {
  // The expansion recursion, with the calls that have a single successor
  // (cells "0" and "1", and the one branch of "?", which comes last) made as
  // iterations of this loop: the same paths, merged in the same order.
  for (;; ++column) {
    if (column == m) {
      merging::merge(mask, wrapAdd(found, base));
      return;
    }
    // Map[kMaxWidth] is always the buffer's ending zero: no path reads past it.
    if (column < 0 || column >= kMaxWidth) return;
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
            ? wrapAdd(found, 1)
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

void dfs(int column, int mask, int found) {
  merging::begin();
  expand(column, mask, found);
}

void forgetRemembered() { merging::forget(); }

}  // namespace motif
