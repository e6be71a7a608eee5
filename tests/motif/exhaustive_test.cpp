// SPDX-License-Identifier: MIT
// Every motif grid of up to 3 by 3 cells over "0", "1" and "?", and every
// single row of width 4 and 5, against the reference layer's enumeration of
// every filling and its literal programme. The grids of one shape go through
// one run, so the tables and remembered entries carry from grid to grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/motif.hpp"
#include "run_text.hpp"
#include "testing/stream.hpp"
#include "testing/text.hpp"

namespace {

// Every grid of n rows of width m, in one input.
void checkShape(int n, int m) {
  // Appended, not added: g++ 12 on 32-bit arm warns falsely of overlapping
  // copies in "..." + std::string (-Wrestrict).
  std::string trace = "grids of ";
  trace += std::to_string(n);
  trace += " by ";
  trace += std::to_string(m);
  SCOPED_TRACE(trace);
  const int cells = n * m;
  int grids = 1;
  for (int i = 0; i < cells; ++i) grids *= 3;
  std::string input, want;
  std::vector<std::string> shown;
  for (int code = 0; code < grids; ++code) {
    std::vector<std::string> rows(n, std::string(m, '0'));
    for (int i = 0, c = code; i < cells; ++i, c /= 3) rows[i / m][i % m] = "01?"[c % 3];
    input += std::to_string(n) + " " + std::to_string(m) + "\n";
    std::string grid;
    for (const std::string& row : rows) grid += row + "\n";
    input += grid;
    shown.push_back(grid);
    want += reference::motif::bestOverFillings(n, m, rows) + "\n";
  }
  const motif_test::Result got = motif_test::runText(input);
  ASSERT_EQ(got.status, 0) << got.err;
  ASSERT_TRUE(TESTING::sameLines(got.out, want, [&](std::size_t i) { return shown[i]; }));
  TESTING::Input in(input);
  const reference::motif::Result literal = reference::motif::Programme().run(in.get());
  EXPECT_EQ(literal.status, 0);
  EXPECT_EQ(literal.out, want);
}

TEST(MotifExhaustive, EveryGridUpToThreeByThree) {
  for (int n = 1; n <= 3; ++n)
    for (int m = 1; m <= 3; ++m) checkShape(n, m);
}

TEST(MotifExhaustive, EverySingleRowUpToWidthFive) {
  for (int m = 4; m <= 5; ++m) checkShape(1, m);
}

}  // namespace
