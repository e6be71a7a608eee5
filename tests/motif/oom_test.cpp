// SPDX-License-Identifier: MIT
// motif running out of memory at each allocation in turn: the global operator
// new of this test program fails on demand, as on an exhausted machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "motif/motif.hpp"
#include "run_text.hpp"

// Defined beside this program's operator new (oom_new.cpp).
namespace oom_testing {
extern long allowed;  // allocations still allowed before operator new throws; negative: no limit
extern long made;     // allocations made while a limit was armed
}  // namespace oom_testing

using oom_testing::allowed;
using oom_testing::made;

namespace {

motif_test::Result runWithAllocations(const std::string& input, long limit) {
  motif::reset();
  std::FILE* in = TESTING::openBytes(input);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  motif_test::Result r;
  made = 0;
  allowed = limit;
  r.status = motif::run(in, out, err);
  allowed = -1;
  r.out = TESTING::contents(out);
  r.err = TESTING::contents(err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return r;
}

TEST(MotifOutOfMemory, EveryAllocationThatFailsEndsTheRunWithItsRow) {
  // The second grid's rows grow the tables and the remembered entries past
  // their first chunks; every grid's table takes new nodes.
  const std::string input = "1 2 ??\n3 10 " + std::string(10, '?') + " 00000?????" + " " +
                            std::string(10, '?') + "\n1 2 ??\n";
  const motif_test::Result whole = runWithAllocations(input, std::numeric_limits<long>::max());
  ASSERT_EQ(whole.status, 0) << whole.err;
  const long needed = made;
  ASSERT_GT(needed, 3);
  for (long limit = 0; limit < needed; ++limit) {
    SCOPED_TRACE("allocations allowed: " + std::to_string(limit));
    const motif_test::Result r = runWithAllocations(input, limit);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.err.rfind("motif: test case ", 0), 0u) << r.err;
    // The lines of the grids before the failing one stay.
    const bool first = r.err.rfind("motif: test case 1: out of memory at row 1 of 1\n", 0) == 0;
    const bool second = r.err.find("motif: test case 2: out of memory at row ") == 0 &&
                        r.err.find(" of 3\n") == r.err.size() - 6;
    const bool third = r.err.rfind("motif: test case 3: out of memory at row 1 of 1\n", 0) == 0;
    EXPECT_TRUE(first || second || third) << r.err;
    EXPECT_EQ(r.out, first ? "" : second ? "0 4\n" : whole.out.substr(0, whole.out.rfind("0 4\n")));
  }
  // Nothing is left in a state that a later run could trip over.
  EXPECT_EQ(runWithAllocations(input, -1).out, whole.out);
}

}  // namespace
