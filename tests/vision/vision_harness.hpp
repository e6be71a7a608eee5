// Drives vision::run in-process on a byte string, capturing what it writes.
#pragma once

#include <cstdio>
#include <string>

#include "reference/stream.hpp"
#include "vision/vision.hpp"

namespace vision_testing {

using Outcome = reference::Outcome;
using reference::openBytes;

// Runs vision::run on `in` (closed afterwards); the answers go to `out` when
// given, else they are captured.
inline Outcome runOnStream(std::FILE* in, std::FILE* out = nullptr) {
  vision::reset();
  return reference::runOnStream(vision::run, in, out);
}

inline Outcome runOn(const std::string& input) { return runOnStream(openBytes(input)); }

}  // namespace vision_testing
