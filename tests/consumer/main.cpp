// SPDX-License-Identifier: MIT
// Prints the Z-function of a few words and whether a few segment pairs meet.
#include <cstdio>
#include <cstring>

#include "toolkit/cg.hpp"
#include "toolkit/sl.hpp"

int main() {
  const char* const words[] = {"aabaaab", "aaaaa", "abcab"};
  for (const char* word : words) {
    const int m = static_cast<int>(std::strlen(word));
    int z[16];
    SL::Z::calc_z(word, m, z);
    std::printf("z(%s):", word);
    for (int i = 0; i < m; ++i) std::printf(" %d", z[i]);
    std::printf("\n");
  }
  const struct {
    const char* name;
    CG::Seg s, t;
  } cases[] = {
      {"T-junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 5}}},
      {"apart by 1e-10", {{0, 0}, {2, 0}}, {{1, 1e-10}, {1, 5}}},
      {"crossing", {{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}},
      {"ends 5e-10 apart", {{0, 0}, {1, 1}}, {{1 + 5e-10, 1}, {5, -3}}},
      {"parallel", {{0, 0}, {4, 0}}, {{0, 1}, {4, 1}}},
  };
  for (const auto& c : cases)
    std::printf("isIntersect(%s): %s\n", c.name, CG::isIntersect(c.s, c.t) ? "true" : "false");
  return 0;
}
