// Grid pattern solver: over all fillings of the "?" cells of a grid of "0",
// "1" and "?", the most occurrences of the 2-by-3 block (1 0 1 above 0 1 0)
// and how many fillings reach it, modulo 1000000007. A row-by-row programme
// over row masks kept in two ordered tables (Parts 3.1 and 3.2).
#pragma once

#include <cstdio>
#include <map>
#include <utility>

namespace motif {

inline constexpr int kMod = 1000000007;
// Cells a row may have: the row buffer Map holds them and the ending zero.
inline constexpr int kMaxWidth = 30;

// A state: the best count and the way count (mod kMod) of one row mask.
using Entry = std::pair<int, int>;
// A state table: row mask -> (best, ways), iterated in ascending mask order.
using Table = std::map<int, Entry>;

extern int n;                  // rows of the current test case
extern int m;                  // width of the current test case
extern char Map[kMaxWidth + 1];  // the current row's text and its ending zero
extern int s0;                 // mask of the state being expanded
extern int base;               // its best count
extern int counter;            // its way count
extern Table hash[2];          // the only two tables
extern Table* src;             // table of the previous row
extern Table* des;             // table of the current row; dfs writes only here
extern int Case;               // Part 1.4: declared, never read or written

// Part 3.1: enumerates the fillings of Map's first m cells from `column` on
// (zero branch first) and merges each finished one, with found + base
// occurrences and counter ways, into *des. Call as dfs(0, 0, 0).
void dfs(int column, int mask, int found);

// Part 3.2, one test case whose header is in n and m and whose width is at
// most kMaxWidth: reads the n row tokens from `in` into Map, expands them and
// leaves the last row's table in *des. Returns the number of rows whose read
// met the end of input (those rows were expanded from Map's former text).
int solve(std::FILE* in);

// The answer over *des: the best count and the sum of its ways mod kMod.
Entry answer();

// Reads one row token into Map: its first kMaxWidth characters, the rest of a
// longer token being read and dropped. False (Map untouched) at end of input.
bool readRow(std::FILE* in);

// Clears all state a run leaves behind, so that run() can be called again as
// in a fresh process.
void reset();

// The whole program on open streams: test cases from `in` until its end, one
// flushed line per test case to `out`. On bad input or a failed write it
// writes one line to `err` (when not null) and returns 1; lines already
// written stay. Returns 0 otherwise.
int run(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace motif
