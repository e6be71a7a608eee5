// SPDX-License-Identifier: MIT
// The intersection rules of CG::isIntersect written out once over any number
// type: shared endpoint within eps, bounding boxes strictly apart, then the two
// straddle tests. Over integers with eps = 0 (reference::Wide) it is the exact
// decision for integer grids; over doubles it is the textbook floating-point
// form the benchmark measures against.
#pragma once

#include <algorithm>
#include <cstdint>

#include "reference/wide.hpp"

namespace reference {

template <class Num>
struct Point {
  Num x, y;
};

template <class Wide, class Num>
Wide cross(Point<Num> o, Point<Num> a, Point<Num> b) {
  return static_cast<Wide>(static_cast<Wide>(a.x) - o.x) * static_cast<Wide>(b.y - o.y) -
         static_cast<Wide>(static_cast<Wide>(b.x) - o.x) * static_cast<Wide>(a.y - o.y);
}

template <class Wide, class Num>
bool segmentsMeet(Point<Num> P, Point<Num> Q, Point<Num> R, Point<Num> S, Wide eps) {
  auto sgn = [eps](Wide v) { return v < -eps ? -1 : (v > eps ? 1 : 0); };
  auto near = [eps](Point<Num> a, Point<Num> b) {
    const Wide dx = static_cast<Wide>(a.x) - b.x, dy = static_cast<Wide>(a.y) - b.y;
    return dx >= -eps && dx <= eps && dy >= -eps && dy <= eps;
  };
  if (near(P, R) || near(P, S) || near(Q, R) || near(Q, S)) return true;
  if (std::max(R.x, S.x) < std::min(P.x, Q.x) || std::max(P.x, Q.x) < std::min(R.x, S.x) ||
      std::max(R.y, S.y) < std::min(P.y, Q.y) || std::max(P.y, Q.y) < std::min(R.y, S.y))
    return false;
  if (sgn(cross<Wide>(P, R, S)) * sgn(cross<Wide>(Q, R, S)) == 1) return false;
  return sgn(cross<Wide>(R, P, Q)) * sgn(cross<Wide>(S, P, Q)) != 1;
}

using GridPoint = Point<std::int64_t>;

// Exact on integer coordinates of any size up to 2^62.
inline bool exactIntersect(GridPoint P, GridPoint Q, GridPoint R, GridPoint S) {
  return segmentsMeet<Wide>(P, Q, R, S, Wide(0));
}

}  // namespace reference
