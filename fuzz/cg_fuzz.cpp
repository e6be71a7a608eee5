// SPDX-License-Identifier: MIT
// CG::isIntersect on arbitrary coordinates, NaN and infinities included: the
// answer must not depend on the order of the two segments or of the
// endpoints within either. The first byte can fold coordinates onto a small
// integer grid, where touching and collinear cases are common and the answer
// must be the reference layer's exact decision.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "reference/geometry.hpp"
#include "testing/fuzz_input.hpp"
#include "toolkit/cg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return fuzzing::kPassedOver;
  double c[8] = {};
  const bool grid = data[0] & 1;
  if (grid) {
    for (std::size_t i = 0; i < 8 && i + 1 < size; ++i) c[i] = data[i + 1] % 7 - 1;
  } else {
    std::memcpy(c, data + 1, std::min<std::size_t>(size - 1, sizeof c));
  }
  const CG::Po P{c[0], c[1]}, Q{c[2], c[3]}, R{c[4], c[5]}, S{c[6], c[7]};
  const bool want = CG::isIntersect({P, Q}, {R, S});
  if (grid) {
    auto at = [&](int i) {
      return reference::GridPoint{static_cast<std::int64_t>(c[i]),
                                  static_cast<std::int64_t>(c[i + 1])};
    };
    fuzzing::check(want == reference::exactIntersect(at(0), at(2), at(4), at(6)),
                   "differs from the exact decision on the grid");
  }
  const CG::Seg firsts[2] = {{P, Q}, {Q, P}};
  const CG::Seg seconds[2] = {{R, S}, {S, R}};
  for (const auto& a : firsts) {
    for (const auto& b : seconds) {
      fuzzing::check(CG::isIntersect(a, b) == want, "order of endpoints changes the answer");
      fuzzing::check(CG::isIntersect(b, a) == want, "order of segments changes the answer");
    }
  }
  return 0;
}
