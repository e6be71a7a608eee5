// SPDX-License-Identifier: MIT
// Prints the Z-function of a few words, whether a few segment pairs meet,
// CG's products and signs where a lowered x87 precision, flush-to-zero or a
// long double rounded to a double would change them, and the numbers readInt
// takes from a file (the reader needs the installed platform header, nothing
// of the programs'). Built with
// CONSUMER_SETS_STATE, it sets the floating-point state the headers need
// first, as a program linked with start-up code that changes it must.
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "toolkit/cg.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

int main() {
#if CONSUMER_SETS_STATE
  std::fesetenv(FE_DFL_ENV);  // glibc's default: x87 at 64 bits, no flush-to-zero
#endif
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
  // Computed at run time, in the state the program runs in (volatile: not
  // folded by the compiler). (1 + 2^-30)^2 - 1 holds 2^-60 only at a 64-bit
  // significand.
  volatile double one = 1, a = 1 + 0x1p-30, tiny = 5e-324, near = 9.99999999e-10;
  const CG::Po p{a, one}, q{one, a};
  std::printf("(1 + 2^-30, 1) ^ (1, 1 + 2^-30): %a\n", p ^ q);
  // Apart by the least subnormal: flushed to zero, the segments would meet.
  std::printf("isIntersect(a subnormal apart): %s\n",
              CG::isIntersect({{0, 0}, {0, one}}, {{tiny, 0.5}, {tiny, 0.6}}) ? "true" : "false");
  std::printf("sgn(9.99999999e-10): %d\n", CG::sgn(near));
  // Between two doubles: its own sign, not that of the double nearest it.
  volatile long double ulp = 0x1p-90L;
  const long double v = 1e-9 + ulp;
  std::printf("sgn(1e-9 + 2^-90): %d, sgn(-(1e-9 + 2^-90)): %d\n", CG::sgn(v), CG::sgn(-v));
  std::FILE* f = std::tmpfile();
  if (f == nullptr || std::fputs("  42 -7 x5\n", f) < 0) return 1;
  std::rewind(f);
  std::int32_t x = 0;
  std::printf("readInt:");
  while (readInt(x, f)) std::printf(" %d", static_cast<int>(x));
  std::printf("%s\n", std::ferror(f) ? " (a read failed)" : "");
  std::fclose(f);
  return 0;
}
