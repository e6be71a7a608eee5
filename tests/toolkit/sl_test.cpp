// SPDX-License-Identifier: MIT
#include "toolkit/sl.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference/strings.hpp"

namespace {

using namespace reference::strings;

constexpr int kUntouched = -77;  // fill for table entries a routine must not write

// Bytes placed so that they end right where an inaccessible page begins:
// reading a character at or beyond the given length faults, in any build.
class Guarded {
 public:
  Guarded() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(p);
    if (mprotect(base_ + page_, page_, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
  }
  ~Guarded() { munmap(base_, 2 * page_); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  char* place(const std::string& s) {
    if (s.size() > page_) throw std::length_error("too long for the guarded page");
    char* at = base_ + page_ - s.size();
    std::memcpy(at, s.data(), s.size());
    return at;
  }

 private:
  std::size_t page_;
  char* base_ = nullptr;
};

// All strings over `alphabet` of length 0 .. maxLen.
std::vector<std::string> allStrings(const std::string& alphabet, int maxLen) {
  std::vector<std::string> out = {""};
  for (std::size_t from = 0; from < out.size(); ++from) {
    if (len(out[from]) == maxLen) continue;
    for (char c : alphabet) out.push_back(out[from] + c);
  }
  return out;
}

std::vector<int> piOf(const std::string& p) {
  std::vector<int> t(std::max<std::size_t>(p.size(), 1) + 1, kUntouched);
  SL::KMP::calc_pi(p.data(), len(p), t.data());
  return t;
}

std::vector<int> zOf(const std::string& p) {
  std::vector<int> t(std::max<std::size_t>(p.size(), 1) + 1, kUntouched);
  SL::Z::calc_z(p.data(), len(p), t.data());
  return t;
}

std::vector<int> radiiOf(std::string s) {
  std::vector<int> t(2 * s.size() + 3, kUntouched);  // one spare entry past the table
  const std::string before = s;
  SL::Manacher(s.data(), len(s), t.data());
  EXPECT_EQ(s, before) << "the text must be left unchanged";
  return t;
}

std::string show(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return "\"" + out + "\"";
}

std::string seedTrace(std::uint64_t seed, int iteration) {
  return "seed " + std::to_string(seed) + ", iteration " + std::to_string(iteration);
}

TEST(ToolkitPrefixAndZTables, DocumentedExamples) {
  struct Case {
    std::string p;
    std::vector<int> pi, z;
  };
  const std::vector<Case> cases = {
      {"", {-1}, {0}},
      {"a", {-1}, {1}},
      {"#", {-1}, {1}},
      {"ab", {-1, -1}, {2, 0}},
      {"aaaa", {-1, 0, 1, 2}, {4, 3, 2, 1}},
      {"aabaaab", {-1, 0, -1, 0, 1, 1, 2}, {7, 1, 0, 2, 3, 1, 0}},
      {"abcabcab", {-1, -1, -1, 0, 1, 2, 3, 4}, {8, 0, 0, 5, 0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + show(c.p));
    std::vector<int> wantPi = c.pi, wantZ = c.z;
    wantPi.push_back(kUntouched);  // nothing written past the table
    wantZ.push_back(kUntouched);
    EXPECT_EQ(piOf(c.p), wantPi);
    EXPECT_EQ(zOf(c.p), wantZ);
  }
}

TEST(ToolkitMatchers, DocumentedExamples) {
  struct Case {
    std::string t, p;
    bool found;
    int count;
  };
  const std::vector<Case> cases = {
      {"", "", false, 1},           // empty text: no match, yet one empty count
      {"", "a", false, 0},          // empty text
      {"a", "", true, 1},           // empty pattern: once per text character
      {"abc", "", true, 3},         // not n + 1: position n is never a start
      {"ab", "abc", false, 0},      // pattern longer than the text
      {"ab", "b", true, 1},         // match at the very end
      {"ab", "a", true, 1},         // match at the very start
      {"ba", "ab", false, 0},       // the characters, in the wrong order
      {"aaaa", "aa", true, 3},      // overlaps count
      {"abababa", "aba", true, 3},  // each sharing a character with the next
      {"aaaa", "aaaa", true, 1},    // pattern equals the text
      {"aaab", "aab", true, 1},     // fall back after a partial match
      {"a#b#a", "#", true, 2},      // "#" is an ordinary character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text " + show(c.t) + ", pattern " + show(c.p));
    const std::vector<int> pi = piOf(c.p), z = zOf(c.p);
    EXPECT_EQ(SL::KMP::run(c.t.data(), len(c.t), c.p.data(), len(c.p), pi.data()), c.found);
    EXPECT_EQ(SL::Z::run(c.t.data(), len(c.t), c.p.data(), len(c.p), z.data()), c.count);
  }
}

// Every pattern up to length 4 against every text up to length 7 over {a, b, #},
// each placed against an inaccessible page so that any read past the end faults.
TEST(ToolkitMatchers, ExhaustiveAgainstNaiveOverSmallAlphabet) {
  Guarded textBuf, patBuf;
  const std::vector<std::string> patterns = allStrings("ab#", 4);
  const std::vector<std::string> texts = allStrings("ab#", 7);
  for (const std::string& p : patterns) {
    SCOPED_TRACE("pattern " + show(p));
    const char* P = patBuf.place(p);
    std::vector<int> pi(std::max<std::size_t>(p.size(), 1)), z(pi.size());
    SL::KMP::calc_pi(P, len(p), pi.data());
    SL::Z::calc_z(P, len(p), z.data());
    ASSERT_EQ(pi, naivePi(p));
    ASSERT_EQ(z, naiveZ(p));
    for (const std::string& t : texts) {
      const char* T = textBuf.place(t);
      ASSERT_EQ(SL::KMP::run(T, len(t), P, len(p), pi.data()), naiveContains(t, p)) << show(t);
      ASSERT_EQ(SL::Z::run(T, len(t), P, len(p), z.data()), naiveCount(t, p)) << show(t);
    }
  }
}

// Longer strings where windows and fall-backs go deep: random, periodic, and
// patterns cut from the text so that they occur.
TEST(ToolkitMatchers, RandomLongerStringsAgainstNaive) {
  const std::uint64_t seed = 20240605;
  std::mt19937_64 rng(seed);
  auto below = [&](std::uint64_t bound) { return static_cast<int>(rng() % bound); };
  const std::vector<std::string> alphabets = {"ab", "ab#", "abc", "a"};
  Guarded textBuf, patBuf;
  for (int it = 0; it < 20000; ++it) {
    SCOPED_TRACE(seedTrace(seed, it));
    const std::string& alpha = alphabets[below(alphabets.size())];
    auto randomString = [&](int n) {
      std::string s;
      if (below(3) == 0) {  // periodic, with a possible flaw near the end
        const int period = 1 + below(4);
        std::string unit;
        for (int i = 0; i < period; ++i) unit += alpha[below(alpha.size())];
        for (int i = 0; i < n; ++i) s += unit[i % period];
        if (n > 0 && below(2) == 0) s[below(n)] = alpha[below(alpha.size())];
      } else {
        for (int i = 0; i < n; ++i) s += alpha[below(alpha.size())];
      }
      return s;
    };
    const std::string t = randomString(below(80));
    std::string p;
    if (!t.empty() && below(2) == 0) {
      const int from = below(t.size());
      p = t.substr(from, 1 + below(std::min<std::size_t>(12, t.size() - from)));
    } else {
      p = randomString(below(14));
    }
    const char* P = patBuf.place(p);
    const char* T = textBuf.place(t);
    std::vector<int> pi(std::max<std::size_t>(p.size(), 1)), z(pi.size());
    SL::KMP::calc_pi(P, len(p), pi.data());
    SL::Z::calc_z(P, len(p), z.data());
    ASSERT_EQ(pi, naivePi(p)) << show(p);
    ASSERT_EQ(z, naiveZ(p)) << show(p);
    ASSERT_EQ(SL::KMP::run(T, len(t), P, len(p), pi.data()), naiveContains(t, p))
        << show(t) << " " << show(p);
    ASSERT_EQ(SL::Z::run(T, len(t), P, len(p), z.data()), naiveCount(t, p))
        << show(t) << " " << show(p);
  }
}

// The length passed claims bytes beyond the inaccessible page; only the first
// occurrence's end may be read.
TEST(ToolkitKmpRun, StopsReadingAtTheEndOfTheFirstOccurrence) {
  Guarded buf;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"xxab", "ab"}, {"aaab", "aab"}, {"ab#ab", "b#ab"}, {"q", ""}, {"abcabd", "abd"}};
  for (const auto& [t, p] : cases) {
    SCOPED_TRACE("text " + show(t) + ", pattern " + show(p));
    const char* T = buf.place(t);
    const std::vector<int> pi = piOf(p);
    EXPECT_TRUE(SL::KMP::run(T, len(t) + 1000, p.data(), len(p), pi.data()));
  }
}

TEST(ToolkitManacher, DocumentedRadiiAndTransformedText) {
  struct Case {
    std::string s;
    std::vector<int> radii;  // entries 1 .. 2len + 1
    std::string transformed;
  };
  const std::vector<Case> cases = {
      {"", {1}, std::string("$#\0", 3)},
      {"a", {1, 2, 1}, std::string("$#a#\0", 5)},
      {"aa", {1, 2, 3, 2, 1}, std::string("$#a#a#\0", 7)},
      {"aba", {1, 2, 1, 4, 1, 2, 1}, std::string("$#a#b#a#\0", 9)},
      {"abba", {1, 2, 1, 2, 5, 2, 1, 2, 1}, std::string("$#a#b#b#a#\0", 11)},
      {"#a#", {1, 2, 1, 4, 1, 2, 1}, std::string("$###a###\0", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text " + show(c.s));
    std::vector<int> want = {kUntouched};  // entry 0 is never written
    want.insert(want.end(), c.radii.begin(), c.radii.end());
    want.push_back(kUntouched);
    EXPECT_EQ(radiiOf(c.s), want);
    EXPECT_EQ(std::string(SL::ss, c.transformed.size()), c.transformed);
  }
  const std::vector<int> r = radiiOf("abacaba");
  EXPECT_EQ(r[8], 8);  // the middle character: the whole text
}

// Every text up to length 9 over {a, b, #}: "#" is a character like any other.
TEST(ToolkitManacher, ExhaustiveAgainstNaiveOverSmallAlphabet) {
  for (const std::string& s : allStrings("ab#", 9)) {
    std::vector<int> want = naiveRadii(s, kUntouched);
    want.push_back(kUntouched);
    ASSERT_EQ(radiiOf(s), want) << show(s);
  }
}

// "$" and the zero byte count as ordinary characters too, and never let an
// expansion run past the transformed text, even over what an earlier, longer
// call left in ss.
TEST(ToolkitManacher, DollarAndZeroByteAreOrdinaryCharacters) {
  struct Case {
    std::string s;
    std::vector<int> radii;
  };
  const std::vector<Case> cases = {
      {"$", {1, 2, 1}},
      {std::string(1, '\0'), {1, 2, 1}},
      {"$$", {1, 2, 3, 2, 1}},
      {std::string("a\0", 2), {1, 2, 1, 2, 1}},
      {std::string("$a\0", 3), {1, 2, 1, 2, 1, 2, 1}},
  };
  std::string longer(40, '\0');
  radiiOf(longer);  // ss now holds "#" and zero bytes far past the texts below
  for (const Case& c : cases) {
    SCOPED_TRACE("text " + show(c.s));
    std::vector<int> want = {kUntouched};
    want.insert(want.end(), c.radii.begin(), c.radii.end());
    want.push_back(kUntouched);
    EXPECT_EQ(radiiOf(c.s), want);
  }
  for (const std::string& s : allStrings(std::string("a$#\0", 4), 7)) {
    std::vector<int> want = naiveRadii(s, kUntouched);
    want.push_back(kUntouched);
    ASSERT_EQ(radiiOf(s), want) << show(s);
  }
}

TEST(ToolkitManacher, NegativeLengthTouchesNothing) {
  radiiOf("xyz");
  const std::string before(SL::ss, 9);
  std::vector<int> table(8, kUntouched);
  char s[] = "abc";
  SL::Manacher(s, -1, table.data());
  SL::Manacher(s, -5, table.data());
  EXPECT_EQ(table, std::vector<int>(8, kUntouched));
  EXPECT_EQ(std::string(SL::ss, 9), before);
}

// The largest text fills ss to its last byte, with a "$" at the front and a
// zero byte at the back to take the bounds-checked path; one character more is
// refused without writing ss or the table.
TEST(ToolkitManacher, CapacityLimit) {
  const int cap = SL::kManacherMaxLen;
  static_assert(sizeof(SL::ss) == 2 * static_cast<std::size_t>(SL::kManacherMaxLen) + 3);
  const std::uint64_t seed = 77;
  std::mt19937_64 rng(seed);
  SCOPED_TRACE(seedTrace(seed, 0));
  std::vector<char> s(cap + 1);
  for (char& c : s) c = (rng() & 1) ? 'a' : 'b';
  s[0] = '$';
  s[cap - 1] = '\0';
  std::vector<int> rad(2 * static_cast<std::size_t>(cap) + 4, kUntouched);
  SL::Manacher(s.data(), cap, rad.data());
  // Random text: palindromes stay short, so the naive radii cost linear time.
  ASSERT_EQ(rad[0], kUntouched);
  for (int i = 1; i <= 2 * cap + 1; ++i)
    ASSERT_EQ(rad[i], naiveRadiusAt(s.data(), cap, i)) << "entry " << i;
  ASSERT_EQ(rad[2 * cap + 2], kUntouched);
  EXPECT_EQ(SL::ss[2 * cap + 1], '#');
  EXPECT_EQ(SL::ss[2 * cap + 2], '\0');

  const std::vector<char> ssBefore(SL::ss, SL::ss + sizeof(SL::ss));
  std::fill(rad.begin(), rad.end(), kUntouched);
  SL::Manacher(s.data(), cap + 1, rad.data());
  EXPECT_TRUE(std::all_of(rad.begin(), rad.end(), [](int v) { return v == kUntouched; }));
  EXPECT_TRUE(std::equal(ssBefore.begin(), ssBefore.end(), SL::ss));
}

}  // namespace
