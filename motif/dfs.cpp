#include "motif/dfs.hpp"

#include <cstdint>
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

// row_entries[k]: the entry that the k-th finished filling of a dfs call
// reached, kept for the k-th filling of the next call; row_table: the table
// those entries are in; row_released: pool.released() when they were taken.
std::vector<Table::value_type*> row_entries;
Table* row_table = nullptr;
std::uint64_t row_released = 0;
std::size_t slot = 0;  // index of the next finished filling in this dfs call

// The merge rule: a finished filling with `total` occurrences and `counter`
// ways arrives at the entry `e`.
inline void apply(Entry& e, int total) {
  if (total > e.first) {
    e.first = total;
    e.second = counter;
  } else if (total == e.first) {
    e.second += counter;
    if (e.second > kMod - 1) e.second -= kMod;
  }
}

// merge() when the remembered entry does not hold `mask`: searches *des and
// remembers the entry found or inserted.
[[gnu::noinline, maybe_unused]] void mergeBySearch(int mask, int total) {
  // One search: a new entry (best 0, ways 0) would take (total, counter)
  // under either rule, so it is inserted with those values.
  const auto [it, inserted] = des->try_emplace(mask, total, counter);
  if (slot < row_entries.size())
    row_entries[slot] = &*it;
  else
    row_entries.push_back(&*it);
  ++slot;
  if (!inserted) apply(it->second, total);
}

// Merges a finished filling of the current row, with `total` occurrences and
// `counter` ways, into the entry of `mask` in *des.
inline void merge(int mask, int total) {
#ifdef MOTIF_WITHOUT_REMEMBERED  // defined only by a benchmark build, to measure the gain
  const auto [it, inserted] = des->try_emplace(mask, total, counter);
  if (!inserted) apply(it->second, total);
#else
  if (slot < row_entries.size()) {
    Table::value_type* p = row_entries[slot];
    if (p->first == mask) {
      ++slot;
      apply(p->second, total);
      return;
    }
  }
  mergeBySearch(mask, total);
#endif
}

void expand(int column, int mask, int found) {
  // The expansion recursion, with the calls that have a single successor
  // (cells "0" and "1", and the one branch of "?", which comes last) made as
  // iterations of this loop: the same paths, merged in the same order.
  for (;; ++column) {
    if (column == m) {
      merge(mask, found + base);
      return;
    }
    // Map[kMaxWidth] is always the buffer's ending zero: no path reads past it.
    if (column >= kMaxWidth) return;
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
            ? found + 1
            : found;
    if (ch == '0') {
      found = next_found;
      continue;
    }
    expand(column + 1, mask, next_found);  // "?": the zero branch runs to its end first,
    mask |= 1 << column;                   // then the one branch continues here
  }
}

}  // namespace

void dfs(int column, int mask, int found) {
  // A released node may be one of the remembered entries: forget them all.
  if (des != row_table || pool.released() != row_released) {
    row_entries.clear();
    row_table = des;
    row_released = pool.released();
  }
  slot = 0;
  expand(column, mask, found);
}

void forgetRemembered() {
  std::vector<Table::value_type*>().swap(row_entries);
  row_table = nullptr;
}

}  // namespace motif
