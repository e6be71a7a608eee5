// Drives motif::run in-process on given input bytes, as from a fresh process.
#pragma once

#include <cstdio>
#include <string>

#include "motif/motif.hpp"
#include "reference/stream.hpp"

namespace motif_test {

// Everything a temporary stdio stream holds, from its start.
inline std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, got);
  return s;
}

using Result = reference::Outcome;
using reference::openBytes;

// Runs the program logic on `in` (closed afterwards) after motif::reset().
// When `out` is given, the answers go there instead of being captured.
inline Result runStream(std::FILE* in, std::FILE* out = nullptr) {
  motif::reset();
  return reference::runOnStream(motif::run, in, out);
}

// runStream on a stream over `input`.
inline Result runText(const std::string& input, std::FILE* out = nullptr) {
  return runStream(openBytes(input), out);
}

}  // namespace motif_test
