// SPDX-License-Identifier: MIT
// motif's merge without the remembered entries: a table search per filling, for motif_bench.
// Stands in for motif/merge.hpp in motif_bench_without_remembered (bench/motif/CMakeLists.txt).
#pragma once

#include "motif/dfs.hpp"

namespace motif::merging {

inline void begin() {}

inline void merge(int mask, int total) {
  arrive(des->entry(des->findOrInsert(mask, Entry{0, 0}).first).second, total);
}

inline void forget() {}

}  // namespace motif::merging
