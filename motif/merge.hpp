// SPDX-License-Identifier: MIT
// motif's merge of a finished filling into *des, by the remembered entries.
// Checked by tests/motif/{dfs,stress,exhaustive}_test.cpp, fuzz/motif_fuzz.cpp.
//
// Every state of a row meets the same masks in the same order, so the k-th
// filling of a dfs call first tries the entry (by its index) that the k-th
// filling of the call before reached, while *des is that table, not emptied
// since (Table::generation()), and the masks agree; only a miss searches the
// table. Included by the expansion alone (motif/dfs.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "motif/dfs.hpp"

namespace motif::merging {

// entries[k]: the entry index that the k-th filling of the last dfs call
// reached, in `table` of `generation`.
inline std::vector<std::uint32_t> entries;
inline const Table* table = nullptr;
inline std::uint64_t generation = 0;
inline std::size_t slot = 0;  // the next filling of this call

// At the start of each dfs call.
inline void begin() {
  if (des != table || des->generation() != generation) {
    entries.clear();
    table = des;
    generation = des->generation();
  }
  slot = 0;
}

// merge() when the remembered entry is not `mask`'s: finds or inserts it.
[[gnu::noinline]] inline void mergeBySearch(int mask, int total) {
  const std::uint32_t index = des->findOrInsert(mask, Entry{0, 0}).first;
  arrive(des->entry(index).second, total);
  if (slot < entries.size())
    entries[slot] = index;
  else
    entries.push_back(index);
  ++slot;
}

// A finished filling of `mask` with `total` occurrences and `counter` ways.
inline void merge(int mask, int total) {
  if (slot < entries.size()) {
    Table::value_type& v = des->entry(entries[slot]);
    if (v.first == mask) {
      ++slot;
      arrive(v.second, total);
      return;
    }
  }
  mergeBySearch(mask, total);
}

// Forgets the remembered entries and gives back their storage.
inline void forget() {
  std::vector<std::uint32_t>().swap(entries);
  table = nullptr;
}

}  // namespace motif::merging
