// motif's row expansion: each state of the previous row (a row mask with its
// best count and way count) is expanded into every filling of the current
// row's cells, and each filling is merged into the current row's table.
// A cell "0" or "1" has one value, a "?" both (zero first); another
// character ends the path, as does the end of the row's text.
//
// Checked by tests/motif/{dfs,answer,exhaustive,stress}_test.cpp and fuzz/motif_fuzz.cpp.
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

// Enumerates the fillings of Map's first m cells from `column` on
// (zero branch first) and merges each finished one, with found + base
// occurrences and counter ways, into *des: a new mask enters at (0, 0), then
// a higher count replaces the entry and an equal one adds its ways (mod
// kMod). Call as dfs(0, 0, 0). Counts wrap around as 32-bit integers.
//
// The walk branches only at the "?" cells: the row's fixed cells (and
// whether the row has a filling at all) are worked out once per row text,
// width and starting column, and the occurrences of a filling are counted
// from its whole mask.
//
// Every state of a row yields the same masks in the same order, so each call
// remembers the entry (its index in *des) that its k-th filling reached and
// the next call tries that entry first for its k-th filling. A remembered
// entry is used only while *des is the table it was taken from and has not
// been emptied since (Table::generation()), and only when its mask is the
// filling's: another row text, width or starting column costs searches,
// never a wrong merge.
void dfs(int column, int mask, int found);

// Forgets the remembered entries and gives back their storage.
void forgetRemembered();

}  // namespace motif
