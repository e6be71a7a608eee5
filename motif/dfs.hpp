// SPDX-License-Identifier: MIT
// motif's row expansion, dfs, and the globals it works on.
// Checked by tests/motif/{dfs,answer,exhaustive,stress}_test.cpp and fuzz/motif_fuzz.cpp.
//
// Each state of the previous row (a row mask with its best count and way
// count) is expanded into every filling of the current row's cells, and each
// filling is merged into the current row's table. A cell "0" or "1" has one
// value, a "?" both (zero first); another character ends the path, as does the
// end of the row's text.
#pragma once

#include "motif/table.hpp"

namespace motif {

inline constexpr int kMod = 1000000007;
// Cells a row may have: the row buffer Map holds them and the ending zero.
inline constexpr int kMaxWidth = 30;

extern int m;                    // width of the current test case
extern char Map[kMaxWidth + 1];  // the current row's text and its ending zero
extern int s0;                   // mask of the state being expanded
extern int base;                 // its best count
extern int counter;              // its way count
extern Table hash[2];            // the only two tables
extern Table* src;               // table of the previous row
extern Table* des;               // table of the current row; dfs writes only here

// Enumerates the fillings of Map's first m cells from `column` on (zero
// branch first) and merges each, with found + base occurrences and counter
// ways, into *des: a new mask enters at (0, 0), then arrive() takes it. Counts
// wrap as 32-bit integers. Call as dfs(0, 0, 0).
//
// It branches only at "?" cells; the fixed cells are worked out once per row
// text, width and column. A filling reaches its entry through the remembered
// entries (motif/merge.hpp).
void dfs(int column, int mask, int found);

// Forgets what dfs keeps between calls (the remembered entries, the worked
// out row) and gives back its storage.
void forgetRemembered();

// A filling of `total` occurrences and `counter` ways arriving at its entry
// e: a higher count replaces the entry, an equal one adds its ways (mod kMod).
inline void arrive(Entry& e, int total) {
  if (total > e.first) {
    e.first = total;
    e.second = counter;
  } else if (total == e.first) {
    e.second += counter;
    if (e.second > kMod - 1) e.second -= kMod;
  }
}

}  // namespace motif
