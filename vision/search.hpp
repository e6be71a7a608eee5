// SPDX-License-Identifier: MIT
// vision's queries over the recorded thresholds B.
// Checked by tests/vision/{search,exhaustive}_test.cpp and fuzz/vision_fuzz.cpp.
//
// Sorted once, then each query height answered by how many thresholds lie
// strictly below it.
#pragma once

#include <cstdint>

namespace vision {

// Sorts B ascending.
void sortThresholds();

// Number of entries of the sorted B strictly below x, compared exactly: x
// is never rounded to a double that could pass or reach an entry.
int countBelow(std::int64_t x);

}  // namespace vision
