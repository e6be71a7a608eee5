// SPDX-License-Identifier: MIT
// conic's run in-process, the two runs it is compared with (the same loop
// reading with fscanf, and the reference layer's literal program), and the
// inputs and helpers the conic tests share.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "conic/conic.hpp"
#include "reference/conic.hpp"
#include "testing/conic_fscanf.hpp"
#include "testing/stream.hpp"

namespace conic_test {

using Outcome = TESTING::Outcome;

inline int programRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  return conic::run(in, out, err);
}
inline int fscanfRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  return TESTING::conic_fscanf::run(in, out, err);
}
inline int literalRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  return reference::conic::run(in, out, err);
}

inline constexpr TESTING::InProcess kConic{conic::reset, programRun};
inline constexpr TESTING::InProcess kFscanf{conic::reset, fscanfRun};
inline constexpr TESTING::InProcess kLiteral{[] {}, literalRun};  // keeps no state

// run() on `input` in memory, from the state of a fresh program.
inline Outcome runOn(const std::string& input) { return kConic.onMemory(input); }

inline const char* const kWorkedExample =
    "3\n"
    "1 0 1 0 0 -1\n1 0 1 -4 -6 12\n"
    "1 0 4 0 0 -4\n2.5 3 2.5 0 0 -4\n"
    "1 0 1 0 0 -1\n2 0 2 0 0 -2\n";

// One line per verdict letter.
inline std::string lines(const std::string& verdicts) {
  std::string s;
  for (char v : verdicts) (s += v) += '\n';
  return s;
}

// Coefficients of x^2, xy, y^2, x, y and the constant, as in the input.
using Equation = std::array<double, 6>;

inline void load(conic::Conic& c, const Equation& e) {
  c.a11 = e[0];
  c.a12 = e[1];
  c.a22 = e[2];
  c.a13 = e[3];
  c.a23 = e[4];
  c.a33 = e[5];
}

}  // namespace conic_test
