// Drives vision::run in-process on a byte string, capturing what it writes.
#pragma once

#include <string>

#include "reference/stream.hpp"
#include "vision/vision.hpp"

namespace vision_testing {

using Outcome = reference::Outcome;

inline Outcome runOn(const std::string& input) {
  vision::reset();
  return reference::runOn(vision::run, input);
}

}  // namespace vision_testing
