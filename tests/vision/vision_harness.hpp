// SPDX-License-Identifier: MIT
// Drives vision::run in-process on a byte string, capturing what it writes.
#pragma once

#include <cstdio>
#include <string>

#include "testing/stream.hpp"
#include "vision/vision.hpp"

namespace vision_testing {

using Outcome = TESTING::Outcome;
using TESTING::openBytes;
inline constexpr TESTING::InProcess kVision{vision::reset, vision::run};

// Runs vision::run on `in` (closed afterwards); the answers go to `out` when
// given, else they are captured.
inline Outcome runOnStream(std::FILE* in, std::FILE* out = nullptr) {
  return kVision.onStream(in, out);
}
inline Outcome runOn(const std::string& input) { return kVision.onText(input); }

}  // namespace vision_testing
