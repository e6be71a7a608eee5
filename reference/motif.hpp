// SPDX-License-Identifier: MIT
// motif written from its rules, slow and plain:
//   bestOverFillings  tries every filling of a grid and counts the block;
//   run               the literal two-table programme over a whole input: a
//                     std::map per row, one recursive call per cell, every
//                     announced row worked through.
// The block is 1 0 1 above 0 1 0 in three adjacent columns of two rows.
#pragma once

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reference::motif {

inline constexpr int kMod = 1000000007;
inline constexpr int kMaxWidth = 30;

// "best ways" over every filling of the "?" cells among the first m characters
// of each row token; "0 0" when a token is shorter than m or holds another
// character there, "0 1" when n <= 0. Exponential in the "?" cells.
inline std::string bestOverFillings(int n, int m, const std::vector<std::string>& rows) {
  if (n <= 0) return "0 1";
  if (m < 0) return "0 0";
  std::vector<std::pair<int, int>> free;  // (row, column) of each "?"
  std::vector<std::vector<int>> cell(n, std::vector<int>(m));
  for (int r = 0; r < n; ++r) {
    if (static_cast<int>(rows[r].size()) < m) return "0 0";
    for (int c = 0; c < m; ++c) {
      const char ch = rows[r][c];
      if (ch != '0' && ch != '1' && ch != '?') return "0 0";
      if (ch == '?') free.emplace_back(r, c);
      cell[r][c] = ch == '1';
    }
  }
  int best = -1;
  std::int64_t ways = 0;
  for (std::uint64_t pick = 0; pick < (std::uint64_t{1} << free.size()); ++pick) {
    for (std::size_t i = 0; i < free.size(); ++i)
      cell[free[i].first][free[i].second] = static_cast<int>((pick >> i) & 1);
    int count = 0;
    for (int r = 1; r < n; ++r)
      for (int c = 2; c < m; ++c)
        count += cell[r - 1][c - 2] == 1 && cell[r - 1][c - 1] == 0 && cell[r - 1][c] == 1 &&
                 cell[r][c - 2] == 0 && cell[r][c - 1] == 1 && cell[r][c] == 0;
    if (count > best) {
      best = count;
      ways = 0;
    }
    if (count == best) ++ways;
  }
  return std::to_string(best) + " " + std::to_string(ways % kMod);
}

struct Result {
  int status = 0;
  std::string out;
};

class Programme {
 public:
  // Test cases until the end of `in`: a header of two decimal numbers within
  // int (rows n, width m), then
  // n "%30s" row tokens, the rest of a longer token dropped. A row the input
  // no longer holds repeats the last row text read. Status 1 for a header
  // that is not two numbers, a width above kMaxWidth, or missing rows (after
  // the line of that test case).
  Result run(std::FILE* in) {
    Result res;
    for (;;) {
      long long wide_n = 0, wide_m = 0;  // a number outside int is refused, never wrapped
      const int got = std::fscanf(in, "%lld %lld", &wide_n, &wide_m);
      if (got == EOF) return {std::ferror(in) || !std::feof(in) ? 1 : 0, res.out};
      if (got != 2 || wide_n < INT_MIN || wide_n > INT_MAX || wide_m < INT_MIN ||
          wide_m > kMaxWidth)
        return {1, res.out};
      const int n = static_cast<int>(wide_n);
      m_ = static_cast<int>(wide_m);
      tables_[0].clear();
      tables_[1].clear();
      src_ = &tables_[0];
      des_ = &tables_[1];
      (*des_)[0] = {0, 1};
      bool ended = false;
      for (int r = 0; r < n; ++r) {
        if (!ended && !readRow(in)) ended = true;
        std::swap(src_, des_);
        des_->clear();
        for (const auto& [key, e] : *src_) fill(0, 0, key, e.first, e.second);
      }
      int best = 0, ways = 0;
      for (const auto& [key, e] : *des_) best = std::max(best, e.first);
      for (const auto& [key, e] : *des_)
        if (e.first == best) ways = static_cast<int>((std::int64_t{ways} + e.second) % kMod);
      res.out += std::to_string(best) + " " + std::to_string(ways) + "\n";
      if (ended) return {1, res.out};
    }
  }

 private:
  bool readRow(std::FILE* in) {
    if (std::fscanf(in, "%30s", row_) != 1) return false;
    int c = std::getc(in);
    while (c != EOF && !std::isspace(c)) c = std::getc(in);
    if (c != EOF) std::ungetc(c, in);
    return true;
  }

  bool bit(int mask, int column) const { return (mask >> column) & 1; }

  // Fillings of row_ from `column` on, the zero branch first; each finished
  // one merges into *des_ with `found` more occurrences than the state above.
  void fill(int column, int mask, int above, int base, int ways) {
    if (m_ < 0) return;  // no filling exists
    if (column == m_) {
      std::pair<int, int>& e = (*des_)[mask];  // a new entry is (0, 0)
      if (base > e.first) {
        e = {base, ways};
      } else if (base == e.first) {
        e.second = static_cast<int>((std::int64_t{e.second} + ways) % kMod);
      }
      return;
    }
    const char ch = row_[column];  // the token's ending zero stops a short one
    if (ch == '0' || ch == '?') {
      const bool block = column >= 2 && bit(above, column - 2) && !bit(above, column - 1) &&
                         bit(above, column) && !bit(mask, column - 2) && bit(mask, column - 1);
      fill(column + 1, mask, above, base + block, ways);
    }
    if (ch == '1' || ch == '?') fill(column + 1, mask | (1 << column), above, base, ways);
  }

  int m_ = 0;
  char row_[kMaxWidth + 1] = {};
  std::map<int, std::pair<int, int>> tables_[2];
  std::map<int, std::pair<int, int>>* src_ = nullptr;
  std::map<int, std::pair<int, int>>* des_ = nullptr;
};

}  // namespace reference::motif
