// SPDX-License-Identifier: MIT
// vision's threshold elimination: the linked list, the tree of positions and its refreshes.
// Checked by tests/vision/{elimination,exhaustive}_test.cpp and fuzz/vision_fuzz.cpp.
#include "vision/elimination.hpp"

#include <cstdint>

#include "vision/keys.hpp"

namespace vision {

int n;
int A[kMaxN + 2];
int l[kMaxN + 2];
int r[kMaxN + 1];
int T[kTreeNodes];
int p;
std::vector<double> B;

namespace {

// The inner nodes from node k (over lo..hi) down to the leaf of position q,
// top first; returns how many. Fewer than 32 for any range of positions.
int pathFrom(int k, int lo, int hi, int q, int* path) {
  int depth = 0;
  while (lo < hi) {
    path[depth++] = k;
    const int mid = (lo + hi) / 2;
    if (mid < q) {
      k = 2 * k + 1;
      lo = mid + 1;
    } else {
      k = 2 * k;
      hi = mid;
    }
  }
  return depth;
}

int pathTo(int q, int* path) { return pathFrom(1, 2, n, q, path); }

}  // namespace

bool cmp(int x, int y) {
  const double fx = static_cast<double>(f(x));
  return EXT::Real(fx) > f(y);
}

void Update(int k) {
  const int left = T[2 * k];
  const int right = T[2 * k + 1];
  T[k] = keys::beats(right, left) ? right : left;
}

void Build(int k, int lo, int hi) {
  if (lo == hi) {
    T[k] = lo;
    return;
  }
  const int mid = (lo + hi) / 2;
  Build(2 * k, lo, mid);
  Build(2 * k + 1, mid + 1, hi);
  Update(k);
}

void Modify(int k, int lo, int hi) {
  int path[32] = {};
  const int depth = pathFrom(k, lo, hi, p, path);
  for (int i = depth; i > 0;) Update(path[--i]);
}

void del(int i) {
  r[l[i]] = r[i];
  l[r[i]] = l[i];
}

void Process() {
  p = T[1];
  const int s = r[p];
  B.push_back(keys::recorded(p));  // f(p) rounded, before the relink
  del(p);
  l[p] = -1;
  keys::refresh(p);
  if (s <= n) {
    keys::refresh(s);
    // The tree must end as if rebuilt: every node whose subtree holds p or s
    // recomputed after its children. Refresh s's path first, below the node
    // where it meets p's path, stopping once a node's winner is unchanged and
    // not s (nothing above it changes from this side); p's full refresh then
    // covers the rest. Same tree as refreshing both paths from the root.
    int ps[32] = {};
    int ss[32] = {};
    const int dp = pathTo(p, ps);
    const int ds = pathTo(s, ss);
    int shared = 0;
    while (shared < dp && shared < ds && ps[shared] == ss[shared]) ++shared;
    for (int i = ds - 1; i >= shared; --i) {
      const int k = ss[i];
      const int before = T[k];
      Update(k);
      if (T[k] == before && before != s) break;
    }
  }
  Modify(1, 2, n);
  if (s <= n) p = s;
}

void prepare() {
  if (n <= 0) return;  // no position, nothing seen
  if (n > 1) {
    for (int i = 2; i <= n; ++i) {
      l[i] = i - 1;
      r[i] = i + 1;
      keys::refresh(i);
    }
    Build(1, 2, n);
  }
  B.push_back(-1.0);  // position 1, never removed
}

void eliminate() {
  prepare();
  for (int step = 1; step < n; ++step) Process();
}

}  // namespace vision
