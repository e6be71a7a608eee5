// SPDX-License-Identifier: MIT
// The solver against the reference layer's enumeration of every filling, on
// random grids.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference/motif.hpp"
#include "run_text.hpp"
#include "testing/random.hpp"
#include "testing/text.hpp"

namespace {

struct Grid {
  int n = 0, m = 0;
  std::vector<std::string> rows;  // tokens as written to the input
};

std::string bruteForce(const Grid& g) {
  return reference::motif::bestOverFillings(g.n, g.m, g.rows);
}

// A random grid with at most `max_free` "?" cells; now and then a row with a
// foreign character or too short, and often characters beyond the width.
Grid randomGrid(std::mt19937_64& rng, int max_n, int min_m, int max_m, int max_free) {
  auto pick = [&](int lo, int hi) { return TESTING::pick(rng, lo, hi); };
  Grid g;
  g.n = pick(0, 40) == 0 ? -pick(0, 2) : pick(1, max_n);
  g.m = pick(min_m, max_m);
  const int free_share = pick(0, 10);  // tenths of the cells that are "?"
  int free_left = max_free;
  for (int r = 0; r < std::max(g.n, 0); ++r) {
    std::string row;
    for (int c = 0; c < g.m; ++c) {
      if (free_left > 0 && pick(1, 10) <= free_share) {
        row += '?';
        --free_left;
      } else {
        row += pick(0, 1) ? '1' : '0';
      }
    }
    switch (pick(0, 60)) {
      case 0:
        if (g.m > 0) row[pick(0, g.m - 1)] = "x2"[pick(0, 1)];
        break;
      case 1:
        if (g.m > 0) row.resize(pick(0, g.m - 1));
        break;
      default:
        break;
    }
    const std::string extra = "01?x#";
    for (int k = pick(0, 3) == 0 ? pick(1, 8) : 0; k > 0 && row.size() < 40; --k)
      row += extra[pick(0, 4)];
    if (row.empty()) row.push_back('-');  // an empty token cannot be written; "-" is as short
    g.rows.push_back(row);
  }
  return g;
}

// Runs batches of grids (each batch one input, so the tables are reused
// across test cases) and compares every line with the brute force.
void stress(unsigned seed, int grids, int batch, int max_n, int min_m, int max_m, int max_free) {
  std::mt19937_64 rng(seed);
  for (int done = 0; done < grids;) {
    std::vector<Grid> gs;
    std::string input, want;
    for (int i = 0; i < batch && done < grids; ++i, ++done) {
      Grid g = randomGrid(rng, max_n, min_m, max_m, max_free);
      input += std::to_string(g.n) + " " + std::to_string(g.m) + "\n";
      for (const auto& row : g.rows) input += row + "\n";
      want += bruteForce(g) + "\n";
      gs.push_back(std::move(g));
    }
    const motif_test::Result r = motif_test::runText(input);
    ASSERT_EQ(r.status, 0) << "seed " << seed << ": " << r.err;
    ASSERT_TRUE(TESTING::sameLines(r.out, want, [&](std::size_t i) {
      std::string grid;
      for (const auto& row : gs[i].rows) grid += row + "\n";
      return "seed " + std::to_string(seed) + ", grid " + std::to_string(gs[i].n) + " " +
             std::to_string(gs[i].m) + ":\n" + grid;
    }));
  }
}

TEST(MotifStress, SmallGridsAgreeWithBruteForce) { stress(20240601, 6000, 100, 5, 0, 7, 14); }

TEST(MotifStress, WideGridsAgreeWithBruteForce) { stress(7, 1500, 50, 4, 8, 30, 10); }

}  // namespace
