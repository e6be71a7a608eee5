// SPDX-License-Identifier: MIT
// The expansion of previous-row states into the current row's table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "motif/motif.hpp"
#include "toolkit/globals.hpp"

namespace {

using motif::Entry;
using Contents = std::map<int, Entry>;

// A previous-row state as dfs takes it through the globals: mask goes to s0, best to base, ways to
// counter. Column i is bit i of a mask, so the text "01010" has columns 1 and 3 set and is mask 2
// + 8 = 10.
struct State {
  int mask, best, ways;
};

// One row of the expansion table. The last field has a default, so a case that starts from an
// empty table leaves it out.
struct ExpandCase {
  const char* what;
  // Set apart from the length of row on purpose: cases make it shorter or longer than the text, 0,
  // and even -1.
  int m;
  std::string row;            // Map's text
  std::vector<State> states;  // expanded in this order
  Contents want;              // the current row's table afterwards
  Contents before = {};       // entries of the current row's table beforehand
};

// An ordered copy, so that comparisons and failure messages don't depend on the order in which the
// table is walked.
Contents contentsOf(const motif::Table& t) { return Contents(t.begin(), t.end()); }

// Sets the globals as the driver does and expands every state with dfs(0, 0, 0).
Contents expand(const ExpandCase& c) {
  motif::reset();
  // The ending zero is copied too, and it is what stops the paths when the text is shorter than m.
  std::strcpy(motif::Map, c.row.c_str());
  motif::m = c.m;
  motif::src = &motif::hash[0];
  motif::des = &motif::hash[1];
  motif::src->emplace(7, Entry{1, 1});  // dfs must leave the previous-row table alone
  // These go in before the first dfs call, so the states merge into them by the same rule as into
  // entries dfs made: a greater total replaces, a tie adds the ways, a smaller one changes
  // nothing.
  motif::des->insert(c.before.begin(), c.before.end());
  for (const State& s : c.states) {
    motif::s0 = s.mask;
    motif::base = s.best;
    motif::counter = s.ways;
    motif::dfs(0, 0, 0);
  }
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_EQ(contentsOf(*motif::src), (Contents{{7, {1, 1}}})) << c.what;
  return contentsOf(*motif::des);
}

// The table a row of free cells gives when no filling differs in count or ways: masks 0 to 2^width
// - 1, all with the entry e.
Contents allMasks(int width, Entry e) {
  Contents t;
  for (int mask = 0; mask < (1 << width); ++mask) t[mask] = e;
  return t;
}

// Takes t by value and overwrites or adds the changed masks, so a case can state the common result
// and then its exceptions.
Contents withEntries(Contents t, const Contents& changes) {
  for (const auto& [mask, e] : changes) t[mask] = e;
  return t;
}

// Adding 1 way to this gives exactly the modulus, which must be stored as 0.
constexpr int kTop = motif::kMod - 1;  // the largest way count

TEST(MotifGlobals, StartingValues) {
  EXPECT_EQ(MT::n, 0);
  EXPECT_EQ(motif::Case, 0);
  // The OR is zero only if all four words are.
  EXPECT_EQ(CLOCK::s0 | CLOCK::s1 | CLOCK::rd | CLOCK::k, 0u);
  EXPECT_EQ(CLOCK::T, 0.0);
  for (char c : BIGNUM::__buf) EXPECT_EQ(c, 0);
}

TEST(MotifDfs, ExpansionTable) {
  // Puts "010" at columns 27 to 29. The state 5 << 27 has bits 27 and 29 set, giving 101 above it,
  // and the filling's own bit is 28.
  const std::string zeros27(27, '0');
  // clang-format off
  const std::vector<ExpandCase> cases = {
      {"a first row (mask 0) completes nothing", 5, "01010", {{0, 0, 1}}, {{10, {0, 1}}}},
      {"mask 0 with free cells: every filling, no occurrence", 5, "?????", {{0, 0, 1}},
       allMasks(5, {0, 1})},
      {"best and ways of the state are carried", 2, "0?", {{0, 3, 7}}, {{0, {3, 7}}, {2, {3, 7}}}},
      {"10101 over 01010: two occurrences sharing column 2", 5, "01010", {{21, 0, 1}},
       {{10, {2, 1}}}},
      {"1010 over ????: only 010? completes one", 4, "????", {{5, 0, 1}},
       withEntries(allMasks(4, {0, 1}), {{2, {1, 1}}, {10, {1, 1}}})},
      {"states 0, 1, 4, 5 over 010 meet at mask 2", 3, "010",
       {{0, 0, 1}, {1, 0, 1}, {4, 0, 1}, {5, 0, 1}}, {{2, {1, 1}}}},
      {"the same states in another order give the same table", 3, "010",
       {{5, 0, 1}, {4, 0, 1}, {1, 0, 1}, {0, 0, 1}}, {{2, {1, 1}}}},
      {"111 over 010: the block needs a 0 in the middle above", 3, "010", {{7, 0, 1}},
       {{2, {0, 1}}}},
      {"101 over 000", 3, "000", {{5, 0, 1}}, {{0, {0, 1}}}},
      {"101 over 011: the one branch never completes", 3, "011", {{5, 0, 1}}, {{6, {0, 1}}}},
      {"101 over 110", 3, "110", {{5, 0, 1}}, {{3, {0, 1}}}},
      {"an occurrence in the top columns 27..29 of a width of 30", 30, zeros27 + "010",
       {{5 << 27, 0, 1}}, {{1 << 28, {1, 1}}}},
      {"a tie adds the ways", 3, "010", {{0, 0, 4}, {4, 0, 5}}, {{2, {0, 9}}}},
      {"a tie reaching the modulus wraps to 0", 3, "010", {{0, 0, 1}}, {{2, {0, 0}}},
       {{2, {0, kTop}}}},
      {"a tie sum above the modulus is reduced once", 3, "010", {{0, 0, kTop}},
       {{2, {0, 999999999}}}, {{2, {0, 1000000000}}}},
      {"a greater total replaces best and ways", 3, "010", {{5, 0, 9}}, {{2, {1, 9}}},
       {{2, {0, 5}}}},
      {"a smaller total leaves the entry", 3, "010", {{5, 1, 9}}, {{2, {4, 5}}}, {{2, {4, 5}}}},
      {"a first arrival with total 0 takes the ways", 3, "0?0", {{0, 0, 6}},
       {{0, {0, 6}}, {2, {0, 6}}}},
      {"row text shorter than m: no entry", 3, "01", {{5, 0, 1}}, {}},
      {"a character other than 0, 1, ? ends its paths", 3, "0x?", {{0, 0, 1}}, {}},
      {"characters from index m on are never read", 3, "010x?", {{5, 0, 1}}, {{2, {1, 1}}}},
      {"characters from index m on are never read (free cells)", 2, "?1x", {{0, 0, 1}},
       {{2, {0, 1}}, {3, {0, 1}}}},
      {"width 0 merges each state into mask 0", 0, "1x", {{0, 0, 1}, {6, 2, 5}, {3, 2, 6}},
       {{0, {2, 11}}}},
      {"width 0 with an empty row text", 0, "", {{9, 4, 3}}, {{0, {4, 3}}}},
      {"a negative width: every path ends at the row's ending zero", -1, "???", {{0, 0, 1}}, {}},
      {"no state: no entry", 3, "???", {}, {}},
  };
  // clang-format on
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(expand(c), c.want);
  }
}

// States 0, 1 and 4 complete nothing over "010", so they tie at count 0 and the ways grow 1, 2, 3.
// State 5 is 101 above 010: its count of 1 beats 0, and the ways start again from its own 1
// instead of becoming 4.
TEST(MotifDfs, MaskTwoGoesThroughItsSuccessiveValues) {
  motif::reset();
  std::strcpy(motif::Map, "010");
  motif::m = 3;
  const std::vector<Entry> after = {{0, 1}, {0, 2}, {0, 3}, {1, 1}};
  const int states[] = {0, 1, 4, 5};
  for (int i = 0; i < 4; ++i) {
    motif::s0 = states[i];
    motif::base = 0;
    motif::counter = 1;
    motif::dfs(0, 0, 0);
    // Fatal, since at(2) below relies on mask 2 being the one entry.
    ASSERT_EQ(motif::des->size(), 1u);
    EXPECT_EQ(motif::des->at(2), after[i]) << "after the state " << states[i];
  }
}

TEST(MotifDfs, StartsFromTheGivenColumnAndMask) {
  // dfs(column, mask, found) decides the columns from `column` on.
  motif::reset();
  std::strcpy(motif::Map, "??0");
  motif::m = 3;
  // 101 above; with the given mask 2 and the final 0, the row reads 010 and completes one more
  // occurrence.
  motif::s0 = 5;
  motif::base = 1;
  motif::counter = 2;
  motif::dfs(2, 2, 3);  // columns 0 and 1 already 0 and 1, 3 occurrences found
  EXPECT_EQ(contentsOf(*motif::des), (Contents{{2, {5, 2}}}));  // 3 + 1 more + base 1
}

// dfs tries for each filling the entry that the same filling of the former
// call reached. These passes change what that entry would be: the table is
// emptied (its nodes reused), refilled, switched, or the row text, width or
// starting column changes between calls.
struct Pass {
  // 0 or 1; src is set to the other one.
  int table;        // the table of hash that des refers to
  bool empty;       // emptied first
  // Given only together with empty in the cases below. Mask 9 there lies outside a width of 3, so
  // it must survive the pass untouched, while mask 2 keeps {5, 1} because the new total of 1 is
  // smaller.
  Contents refill;  // then given these entries
  std::string row;  // Map's text
  int m;
  std::vector<State> states;
  int column = 0, mask = 0, found = 0;  // where each call starts
};

// Both tables are compared, so an entry written to the one des doesn't refer to shows up as well.
struct PassesCase {
  const char* what;
  std::vector<Pass> passes;
  Contents want0, want1;  // the two tables afterwards
};

TEST(MotifDfs, EntriesOfEarlierCallsAreTakenOnlyWhileTheyHold) {
  // clang-format off
  const std::vector<PassesCase> cases = {
      {"the table emptied, then the same row again", {
           {1, false, {}, "??", 2, {{0, 0, 1}}},
           {1, true, {}, "??", 2, {{0, 2, 3}}}},
       {}, allMasks(2, {2, 3})},
      {"the table emptied and refilled, then the same row again", {
           {1, false, {}, "???", 3, {{0, 0, 1}, {1, 0, 1}}},
           {1, true, {{2, {5, 1}}, {9, {0, 4}}}, "???", 3, {{0, 1, 1}}}},
       {}, withEntries(allMasks(3, {1, 1}), {{2, {5, 1}}, {9, {0, 4}}})},
      {"both tables emptied as a new test case does, then rows of another width", {
           {0, false, {}, "????", 4, {{0, 0, 1}}},
           {1, false, {}, "????", 4, {{5, 0, 1}, {0, 0, 1}}},
           {0, true, {}, "??", 2, {{0, 0, 1}}},
           {1, true, {}, "??", 2, {{0, 0, 1}, {3, 0, 1}}}},
       allMasks(2, {0, 1}), allMasks(2, {0, 2})},
      {"another row text into the same table", {
           {1, false, {}, "???", 3, {{0, 0, 1}}},
           {1, false, {}, "0?0", 3, {{5, 0, 1}}}},
       {}, withEntries(allMasks(3, {0, 1}), {{0, {0, 2}}, {2, {1, 1}}})},
      {"the same row text at a smaller width", {
           {1, false, {}, "???", 3, {{0, 0, 1}}},
           {1, false, {}, "???", 2, {{0, 3, 1}}}},
       {}, withEntries(allMasks(3, {0, 1}), allMasks(2, {3, 1}))},
      {"the other table, not emptied", {
           {1, false, {}, "??", 2, {{0, 0, 1}}},
           {0, false, {}, "??", 2, {{0, 1, 1}}}},
       allMasks(2, {1, 1}), allMasks(2, {0, 1})},
      {"a call from a later column of the same row", {
           {1, false, {}, "??0", 3, {{0, 0, 1}}},
           {1, false, {}, "??0", 3, {{5, 1, 2}}, 2, 2, 3}},
       {}, withEntries(allMasks(2, {0, 1}), {{2, {5, 2}}})},
  };
  // clang-format on
  for (const PassesCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Once per case and not per pass: what dfs keeps from one pass must still be there in the
    // next, or the case would test nothing.
    motif::reset();
    for (const Pass& p : c.passes) {
      motif::des = &motif::hash[p.table];
      motif::src = &motif::hash[1 - p.table];
      // Entries reached by earlier calls are gone from here on. In the first case, taking one as
      // still valid would lose the new {2, 3} or merge it with old contents.
      if (p.empty) motif::des->clear();
      motif::des->insert(p.refill.begin(), p.refill.end());
      std::strcpy(motif::Map, p.row.c_str());
      motif::m = p.m;
      for (const State& st : p.states) {
        motif::s0 = st.mask;
        motif::base = st.best;
        motif::counter = st.ways;
        // With the defaults this is dfs(0, 0, 0). The last case starts at column 2 with mask 2 and
        // 3 found: one more occurrence and base 1 make {5, 2}, which replaces {0, 1} at mask 2
        // only.
        motif::dfs(p.column, p.mask, p.found);
      }
    }
    EXPECT_EQ(contentsOf(motif::hash[0]), c.want0);
    EXPECT_EQ(contentsOf(motif::hash[1]), c.want1);
  }
  // The passes leave des, src and both tables as the last case set them; other tests use des after
  // reset() without setting it themselves.
  motif::reset();
}

}  // namespace
