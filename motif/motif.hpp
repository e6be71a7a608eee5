// SPDX-License-Identifier: MIT
// motif: the most occurrences of 1 0 1 above 0 1 0 over all fillings, and their count.
// Checked by tests/motif/{driver,answer,oom,program}_test.cpp, fuzz/motif_fuzz.cpp.
//
// motif: over all fillings of the "?" cells of a grid of "0", "1" and "?",
// the most occurrences of the 2-by-3 block (1 0 1 above 0 1 0) and how many
// fillings reach it, modulo 1000000007. The driver reads each test case,
// expands its rows one by one through two ordered tables (motif/dfs.hpp,
// motif/table.hpp) and writes the answer over the last table.
#pragma once

#include <cstdio>

#include "motif/dfs.hpp"

namespace scan {
class Reader;
}

namespace motif {

// The input file that main() opens and run()'s messages name.
inline constexpr const char* kInputName = "in.txt";

extern int n;     // rows of the current test case
extern int Case;  // carried, never read or written

// One test case whose header is in n and m and whose width is at
// most kMaxWidth: reads the n row tokens from `in` into Map, expands them and
// leaves the last row's table in *des. Returns the number of rows whose read
// met the end of input: each of them is a row of Map's former text. (Once
// the input has ended, a table that is empty or that such a row leaves
// unchanged is final, and the remaining rows are not expanded.) A read error
// stops it at once, in.error() set: the rows from the one whose read failed
// on count as missing, and *des is not an answer. Lets std::bad_alloc
// through when the tables outgrow memory.
int solve(scan::Reader& in);

// The answer over *des: the best count and the sum of its ways mod kMod.
Entry answer();

// Reads one row token into Map: its first kMaxWidth characters, the rest of a
// longer token being read and dropped. False (Map untouched) at end of input,
// or on a read error, in.error() telling which; a token that a read error
// cut off, even at the read that would have ended it, is a read error too.
bool readRow(scan::Reader& in);

// Clears all state a run leaves behind, so that run() can be called again as
// in a fresh process: the globals, both tables and their storage, and the
// remembered entries.
void reset();

// The whole program on open streams: test cases from `in` until its end, one
// flushed line per test case to `out`. On bad input (a header number outside
// int among it), a failed read of `in` (never taken for its end; no line is
// written for the test case it cut off), running out of memory or a failed
// write it writes one line to `err` (when not null) and returns 1; lines
// already written stay. Returns 0 otherwise. The input is read through the
// stream as the scan needs it (no further than the byte after a token), so
// the stream's own position means nothing afterwards.
int run(std::FILE* in, std::FILE* out, std::FILE* err);

// The same on a file descriptor that no stream has read from, read with
// read() as the bytes come (on Windows, _read: the descriptor must be in
// binary mode).
int run(int fd, std::FILE* out, std::FILE* err);

}  // namespace motif
