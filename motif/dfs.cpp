// SPDX-License-Identifier: MIT
// motif's dfs: the fillings of a row worked out by the masks of its fixed cells.
// Checked by tests/motif/{dfs,answer,exhaustive,stress}_test.cpp and fuzz/motif_fuzz.cpp.
#include "motif/dfs.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "motif/merge.hpp"

namespace motif {

namespace {

using u32 = std::uint32_t;

// Counts wrap around as 32-bit integers.
inline int wrapAdd(int a, int b) {
  return static_cast<int>(static_cast<u32>(a) + static_cast<u32>(b));
}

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
  merging::merge(static_cast<int>(mask), wrapAdd(static_cast<int>(found), base));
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

}  // namespace

void dfs(int column, int mask, int found) {
  merging::begin();
  const Plan& p = planFor(column);
  if (!p.through) return;
  const u32 s = static_cast<u32>(s0);
  above = s & ~(s << 1) & (s << 2) & p.ends;
  fixed_bits = static_cast<u32>(mask) | p.ones;
  found_before = found;
  // The first state of a row inserts every filling.
  if (des->empty() && p.free_count < 31) des->reserve(std::size_t{1} << p.free_count);
  walk(0, 0);
}

void forgetRemembered() {
  merging::forget();
  plan.built = false;
}

}  // namespace motif
