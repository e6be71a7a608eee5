// SPDX-License-Identifier: MIT
// readInt at both widths against the reference layer's byte rules, over
// arbitrary bytes; the first byte chooses the width of each read.
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "reference/reader.hpp"
#include "testing/fuzz_input.hpp"
#include "toolkit/reader.hpp"

namespace {

using Model = reference::ByteReader;

// One readInt call at the width of Int against the model; whether it read.
template <class Int>
bool compareOne(std::FILE* in, Model& model) {
  Int x = 7;
  Int v = 7;
  const bool got = readInt(x, in);
  fuzzing::check(got == model.read(v), "number found differs");
  fuzzing::check(x == v, "value differs");
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return fuzzing::kPassedOver;
  const std::uint8_t widths = data[0];
  const auto bytes = fuzzing::bytesOf(data + 1, size - 1);
  TESTING::Input stream(bytes);
  std::FILE* in = stream.get();
  Model model(bytes);
  for (int call = 0;; ++call) {
    const bool wide = (widths >> (call % 8)) & 1;
    if (!(wide ? compareOne<std::int64_t>(in, model) : compareOne<std::int32_t>(in, model))) break;
    fuzzing::check(static_cast<long>(model.position()) == std::ftell(in) || model.atEnd(),
                   "stream position differs");
  }
  return 0;
}
