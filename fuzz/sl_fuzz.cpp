// SPDX-License-Identifier: MIT
// The string routines against the reference layer's versions on arbitrary short byte
// strings (any byte, "$", "#" and the zero byte included). Texts, patterns and
// tables are exact-size heap blocks, so a read or write past them is reported.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reference/strings.hpp"
#include "testing/fuzz_input.hpp"
#include "toolkit/sl.hpp"

namespace {

// An exact-size heap copy (at least one byte, so the pointer is real).
std::unique_ptr<char[]> copy(const std::string& s) {
  auto p = std::make_unique<char[]>(s.size() + (s.empty() ? 1 : 0));
  std::memcpy(p.get(), s.data(), s.size());
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 300) return fuzzing::kPassedOver;
  const std::size_t m = data[0] % 17;
  if (m > size - 1) return fuzzing::kPassedOver;
  const std::string p(reinterpret_cast<const char*>(data + 1), m);
  const std::string t(reinterpret_cast<const char*>(data + 1 + m), size - 1 - m);
  const int pm = static_cast<int>(p.size());
  const int tn = static_cast<int>(t.size());
  auto P = copy(p);
  auto T = copy(t);

  const std::size_t entries = p.empty() ? 1 : p.size();
  auto pi = std::make_unique<int[]>(entries);
  auto z = std::make_unique<int[]>(entries);
  SL::KMP::calc_pi(P.get(), pm, pi.get());
  SL::Z::calc_z(P.get(), pm, z.get());
  const std::vector<int> want_pi = reference::strings::naivePi(p);
  const std::vector<int> want_z = reference::strings::naiveZ(p);
  fuzzing::check(std::equal(want_pi.begin(), want_pi.end(), pi.get()), "prefix table");
  fuzzing::check(std::equal(want_z.begin(), want_z.end(), z.get()), "Z table");
  fuzzing::check(
      SL::KMP::run(T.get(), tn, P.get(), pm, pi.get()) == reference::strings::naiveContains(t, p),
      "KMP::run");
  fuzzing::check(
      SL::Z::run(T.get(), tn, P.get(), pm, z.get()) == reference::strings::naiveCount(t, p),
      "Z::run");

  constexpr int kUntouched = -77;
  auto rad = std::make_unique<int[]>(2 * t.size() + 2);
  for (std::size_t i = 0; i < 2 * t.size() + 2; ++i) rad[i] = kUntouched;
  SL::Manacher(T.get(), tn, rad.get());
  const std::vector<int> want_rad = reference::strings::naiveRadii(t, kUntouched);
  fuzzing::check(std::equal(want_rad.begin(), want_rad.end(), rad.get()), "Manacher radii");
  fuzzing::check(std::memcmp(T.get(), t.data(), t.size()) == 0, "Manacher changed its text");
  return 0;
}
