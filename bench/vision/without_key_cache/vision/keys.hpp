// SPDX-License-Identifier: MIT
// vision's elimination without the cached keys: f recomputed at every comparison, for vision_bench.
// Stands in for vision/keys.hpp in vision_bench_without_key_cache (bench/vision/CMakeLists.txt).
#pragma once

#include "vision/elimination.hpp"

namespace vision::keys {

inline void refresh(int) {}
inline bool beats(int x, int y) { return cmp(x, y); }
inline double recorded(int i) { return static_cast<double>(f(i)); }

}  // namespace vision::keys
