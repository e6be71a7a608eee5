// SPDX-License-Identifier: MIT
// Drives motif::run in-process on given input bytes, as from a fresh process.
#pragma once

#include <cstdio>
#include <string>

#include "motif/motif.hpp"
#include "testing/stream.hpp"

namespace motif_test {

using Result = TESTING::Outcome;
inline constexpr TESTING::InProcess kMotif{motif::reset, motif::run};

// Runs the program logic on `in` (closed afterwards); when `out` is given,
// the answers go there instead of being captured.
inline Result runStream(std::FILE* in, std::FILE* out = nullptr) {
  return kMotif.onStream(in, out);
}
inline Result runText(const std::string& input, std::FILE* out = nullptr) {
  return kMotif.onText(input, out);
}

}  // namespace motif_test
