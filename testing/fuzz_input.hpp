// SPDX-License-Identifier: MIT
// Fuzz inputs as stdio streams (the reference layer's in-memory streams), and
// the check that stops a run with a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "testing/stream.hpp"

namespace fuzzing {

// What a target returns for an input its filter passes over: libFuzzer then
// keeps it out of the corpus, and the seed test (tests/fuzz) counts it.
inline constexpr int kPassedOver = -1;

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace fuzzing
