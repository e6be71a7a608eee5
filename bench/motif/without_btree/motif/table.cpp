// SPDX-License-Identifier: MIT
// motif's state table without the B+ tree (bench/motif/without_btree/motif/table.hpp).
// Stands in for motif/table.cpp in motif_bench_without_btree (bench/motif/CMakeLists.txt).
#include "motif/table.hpp"

#include <algorithm>

namespace motif {

void Table::clear() noexcept {
  index_.clear();
  values_.clear();
  generation_ = nextGeneration();
}

std::pair<std::uint32_t, bool> Table::findOrInsert(int key, Entry init) {
  const auto hint = index_.lower_bound(key);
  if (hint != index_.end() && hint->first == key) return {hint->second, false};
  const auto index = static_cast<std::uint32_t>(values_.size());
  values_.emplace_back(key, init);  // first, so that a failure leaves the tree as it was
  try {
    index_.emplace_hint(hint, key, index);
  } catch (...) {
    values_.pop_back();
    throw;
  }
  return {index, true};
}

bool operator==(const Table& a, const Table& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace motif
