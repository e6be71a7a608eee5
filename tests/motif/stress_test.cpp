// The solver against a brute force that tries every filling of small grids
// and counts the block directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_text.hpp"

namespace {

struct Grid {
  int n = 0, m = 0;
  std::vector<std::string> rows;  // tokens as written to the input
};

bool isCell(char c) { return c == '0' || c == '1' || c == '?'; }

// "best ways" by enumerating every filling of the "?" cells among the first m
// characters of each row.
std::string bruteForce(const Grid& g) {
  if (g.n <= 0) return "0 1";
  std::vector<std::pair<int, int>> free;  // (row, column) of each "?"
  for (int r = 0; r < g.n; ++r) {
    if (static_cast<int>(g.rows[r].size()) < g.m) return "0 0";  // no filling exists
    for (int c = 0; c < g.m; ++c) {
      if (!isCell(g.rows[r][c])) return "0 0";
      if (g.rows[r][c] == '?') free.emplace_back(r, c);
    }
  }
  std::vector<std::vector<int>> cell(g.n, std::vector<int>(g.m));
  for (int r = 0; r < g.n; ++r)
    for (int c = 0; c < g.m; ++c) cell[r][c] = g.rows[r][c] == '1';
  int best = -1;
  std::int64_t ways = 0;
  for (std::uint32_t pick = 0; pick < (1u << free.size()); ++pick) {
    for (std::size_t i = 0; i < free.size(); ++i)
      cell[free[i].first][free[i].second] = (pick >> i) & 1;
    int count = 0;
    for (int r = 1; r < g.n; ++r)
      for (int c = 2; c < g.m; ++c)
        count += cell[r - 1][c - 2] == 1 && cell[r - 1][c - 1] == 0 && cell[r - 1][c] == 1 &&
                 cell[r][c - 2] == 0 && cell[r][c - 1] == 1 && cell[r][c] == 0;
    if (count > best) {
      best = count;
      ways = 0;
    }
    if (count == best) ++ways;
  }
  return std::to_string(best) + " " + std::to_string(ways % 1000000007);
}

// A random grid with at most `max_free` "?" cells; now and then a row with a
// foreign character or too short, and often characters beyond the width.
Grid randomGrid(std::mt19937& rng, int max_n, int min_m, int max_m, int max_free) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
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
  std::mt19937 rng(seed);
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
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream got(r.out), expected(want);
    std::string got_line, want_line;
    for (std::size_t i = 0; i < gs.size(); ++i) {
      std::getline(got, got_line);
      std::getline(expected, want_line);
      std::string grid;
      for (const auto& row : gs[i].rows) grid += row + "\n";
      ASSERT_EQ(got_line, want_line) << "grid " << gs[i].n << " " << gs[i].m << ":\n" << grid;
    }
    ASSERT_FALSE(std::getline(got, got_line)) << "an extra line: " << got_line;
  }
}

TEST(Stress, SmallGridsAgreeWithBruteForce) { stress(20240601, 6000, 100, 5, 0, 7, 14); }

TEST(Stress, WideGridsAgreeWithBruteForce) { stress(7, 1500, 50, 4, 8, 30, 10); }

}  // namespace
