// SPDX-License-Identifier: MIT
#include "toolkit/globals.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "toolkit/cg.hpp"
#include "toolkit/reader.hpp"
#include "toolkit/sl.hpp"

// Like every program that carries MT, this one defines MT::n itself.
namespace MT {
int n = 0;
}  // namespace MT

std::vector<const void*> secondUnitAddresses();  // toolkit_second_unit.cpp

namespace {

// A fixed mix of calls: coin and dice share the one generator.
std::vector<int> mixedDraws(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(i % 3 == 1 ? RNG::dice() : RNG::coin());
  return out;
}

// Taken before main runs, so nothing in this process has drawn yet.
const std::vector<int> firstDraws = mixedDraws(200);

static_assert(std::is_same_v<decltype(MT::n), int> && sizeof(int) == 4);
static_assert(std::is_same_v<decltype(CLOCK::s0), std::uint64_t>);
static_assert(std::is_same_v<decltype(CLOCK::s1), std::uint64_t>);
static_assert(std::is_same_v<decltype(CLOCK::rd), std::uint64_t>);
static_assert(std::is_same_v<decltype(CLOCK::k), std::uint64_t>);
static_assert(std::is_same_v<decltype(CLOCK::T), double>);
static_assert(sizeof(BIGNUM::__buf) >= 109 && sizeof(BIGNUM::__buf) <= 112);

TEST(ToolkitGlobals, StartAtZero) {
  EXPECT_EQ(CLOCK::s0, 0u);
  EXPECT_EQ(CLOCK::s1, 0u);
  EXPECT_EQ(CLOCK::rd, 0u);
  EXPECT_EQ(CLOCK::k, 0u);
  EXPECT_EQ(CLOCK::T, 0.0);
  for (std::size_t i = 0; i < sizeof(BIGNUM::__buf); ++i) EXPECT_EQ(BIGNUM::__buf[i], 0) << i;
}

// Each call takes exactly one draw and maps it as documented; nothing reseeds.
TEST(ToolkitRng, OneDrawPerCallMappedToItsRange) {
  for (unsigned seed : {1u, 7u, 123456789u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    std::vector<int> raw;
    for (int i = 0; i < 20000; ++i) raw.push_back(std::rand());
    std::srand(seed);
    bool coinSeen[2] = {}, faceSeen[6] = {};
    for (int i = 0; i < 20000; ++i) {
      if (i % 5 < 2) {
        const int c = RNG::coin();
        ASSERT_TRUE(c == 0 || c == 1) << c;
        ASSERT_EQ(c, raw[i] & 1) << "call " << i;
        coinSeen[c] = true;
      } else {
        const int d = RNG::dice();
        ASSERT_TRUE(d >= 0 && d <= 5) << d;
        ASSERT_EQ(d, raw[i] % 6) << "call " << i;
        faceSeen[d] = true;
      }
    }
    EXPECT_TRUE(coinSeen[0] && coinSeen[1]);
    for (int f = 0; f < 6; ++f) EXPECT_TRUE(faceSeen[f]) << "face " << f;
  }
}

// An unseeded generator starts as srand(1) leaves it, so every run of a
// program making the same calls sees the same results: these.
TEST(ToolkitRng, AFreshProcessFollowsTheUnseededSequence) {
  std::srand(1);
  EXPECT_EQ(firstDraws, mixedDraws(200));
  std::srand(1);
  EXPECT_EQ(firstDraws, mixedDraws(200));
}

// Two translation units including every header link into one program and
// share one copy of each global and routine.
TEST(ToolkitHeaders, OneDefinitionAcrossTranslationUnits) {
  const std::vector<const void*> here = {
      static_cast<const void*>(SL::ss),          static_cast<const void*>(&CLOCK::s0),
      static_cast<const void*>(&CLOCK::T),       static_cast<const void*>(BIGNUM::__buf),
      static_cast<const void*>(&MT::n),          reinterpret_cast<const void*>(&SL::Manacher),
      reinterpret_cast<const void*>(&RNG::coin), reinterpret_cast<const void*>(&CG::isIntersect),
  };
  EXPECT_EQ(secondUnitAddresses(), here);
}

}  // namespace
