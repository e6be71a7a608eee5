// SPDX-License-Identifier: MIT
#include "motif/dfs.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace motif {

int m;
char Map[kMaxWidth + 1];
int s0;
int base;
int counter;
Table hash[2];
Table* src = &hash[0];
Table* des = &hash[1];

namespace {

using u32 = std::uint32_t;

// Counts wrap around as 32-bit integers.
inline int wrapAdd(int a, int b) {
  return static_cast<int>(static_cast<u32>(a) + static_cast<u32>(b));
}

// row_entries[k]: the entry index that the k-th filling of the last dfs call
// reached, in row_table of row_generation.
std::vector<u32> row_entries;
const Table* row_table = nullptr;
std::uint64_t row_generation = 0;
std::size_t slot = 0;  // the next filling of this call

// A filling of `total` occurrences and `counter` ways arrives at `e`.
inline void apply(Entry& e, int total) {
  if (total > e.first) {
    e.first = total;
    e.second = counter;
  } else if (total == e.first) {
    e.second += counter;
    if (e.second > kMod - 1) e.second -= kMod;
  }
}

// merge() when the remembered entry is not `mask`'s: finds or inserts it.
[[gnu::noinline, maybe_unused]] void mergeBySearch(int mask, int total) {
  const u32 index = des->findOrInsert(mask, Entry{0, 0}).first;
  apply(des->entry(index).second, total);
  if (slot < row_entries.size())
    row_entries[slot] = index;
  else
    row_entries.push_back(index);
  ++slot;
}

inline void merge(int mask, int total) {
#ifdef MOTIF_WITHOUT_REMEMBERED  // defined only by a benchmark build, to measure the gain
  const u32 index = des->findOrInsert(mask, Entry{0, 0}).first;
  apply(des->entry(index).second, total);
#else
  if (slot < row_entries.size()) {
    Table::value_type& v = des->entry(row_entries[slot]);
    if (v.first == mask) {
      ++slot;
      apply(v.second, total);
      return;
    }
  }
  mergeBySearch(mask, total);
#endif
}

#ifdef MOTIF_WITHOUT_CELL_MASKS  // defined only by a benchmark build, to measure the gain

void expand(int column, int mask, int found) {
  // The expansion recursion, with the calls that have a single successor
  // (cells "0" and "1", and the one branch of "?", which comes last) made as
  // iterations of this loop: the same paths, merged in the same order.
  for (;; ++column) {
    if (column == m) {
      merge(mask, wrapAdd(found, base));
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

#else

// A row text from a starting column on: whether any path gets through, its
// "1" cells, its "?" cells in order, the columns decided, and those where an
// occurrence may end.
struct Plan {
  bool built = false;
  char text[kMaxWidth + 1];
  int width = 0;
  int column = 0;
  bool through = false;
  u32 ones = 0;
  u32 decided = 0;
  u32 ends = 0;
  int free_count = 0;
  u32 free_bit[kMaxWidth];
};
Plan plan;

// Of the state being expanded: the fixed bits, the columns where its mask
// has 1 0 1 ending there, and the occurrences found before the column.
u32 fixed_bits = 0;
u32 above = 0;
int found_before = 0;

const Plan& planFor(int column) {
  if (plan.built && plan.width == m && plan.column == column &&
      std::memcmp(plan.text, Map, sizeof Map) == 0)
    return plan;
  plan.built = true;
  std::memcpy(plan.text, Map, sizeof Map);
  plan.width = m;
  plan.column = column;
  plan.ones = plan.decided = plan.ends = 0;
  plan.free_count = 0;
  // Paths end at another character, the ending zero, the buffer's end.
  plan.through = column == m || (column >= 0 && column < m && m <= kMaxWidth);
  if (column == m) return plan;
  for (int c = column; plan.through && c < m; ++c) {
    const char ch = Map[c];
    const u32 bit = u32{1} << c;
    plan.decided |= bit;
    if (c >= 2) plan.ends |= bit;
    if (ch == '1')
      plan.ones |= bit;
    else if (ch == '?')
      plan.free_bit[plan.free_count++] = bit;
    else if (ch != '0')
      plan.through = false;
  }
  return plan;
}

// Set bits of x (std::popcount is a library call on a baseline x86-64).
inline u32 bitCount(u32 x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}

// One filling, `chosen` holding its free cells that are 1.
inline void leaf(u32 chosen) {
  const u32 mask = fixed_bits | chosen;
  u32 found = static_cast<u32>(found_before);
  if (above != 0) {
    // Occurrences end where this row holds 0 1 0 over c-2..c.
    const u32 zeros = plan.decided & ~(plan.ones | chosen);
    found += bitCount(above & zeros & (mask << 1) & ~(mask << 2));
  }
  merge(static_cast<int>(mask), wrapAdd(static_cast<int>(found), base));
}

// The fillings of the free cells from the j-th on, the zero branch first.
void walk(int j, u32 chosen) {
  for (;; ++j) {
    if (j == plan.free_count) {
      leaf(chosen);
      return;
    }
    walk(j + 1, chosen);
    chosen |= plan.free_bit[j];
  }
}

#endif

}  // namespace

void dfs(int column, int mask, int found) {
  if (des != row_table || des->generation() != row_generation) {
    row_entries.clear();
    row_table = des;
    row_generation = des->generation();
  }
  slot = 0;
#ifdef MOTIF_WITHOUT_CELL_MASKS
  expand(column, mask, found);
#else
  const Plan& p = planFor(column);
  if (!p.through) return;
  const u32 s = static_cast<u32>(s0);
  above = s & ~(s << 1) & (s << 2) & p.ends;
  fixed_bits = static_cast<u32>(mask) | p.ones;
  found_before = found;
  // The first state of a row inserts every filling.
  if (des->empty() && p.free_count < 31) des->reserve(std::size_t{1} << p.free_count);
  walk(0, 0);
#endif
}

void forgetRemembered() {
  std::vector<u32>().swap(row_entries);
  row_table = nullptr;
#ifndef MOTIF_WITHOUT_CELL_MASKS
  plan.built = false;
#endif
}

}  // namespace motif
