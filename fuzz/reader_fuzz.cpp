// readInt at both widths against a direct model of its byte rules, over
// arbitrary bytes; the first byte chooses the width of each read.
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "fuzz_input.hpp"
#include "toolkit/reader.hpp"

namespace {

struct Model {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  template <class U>
  bool read(U& v) {
    while (pos < size && static_cast<std::int8_t>(data[pos]) < '0') ++pos;
    if (pos == size) return false;
    v = static_cast<U>(data[pos++] - '0');
    while (pos < size && data[pos] >= '0' && data[pos] <= '9')
      v = static_cast<U>(v * 10u + static_cast<U>(data[pos++] - '0'));
    if (pos < size) ++pos;  // the terminator is consumed
    return true;
  }
};

// One readInt call at the width of Int against the model; whether it read.
template <class Int>
bool compareOne(std::FILE* in, Model& model) {
  Int x = 7;
  std::make_unsigned_t<Int> v = 0;
  const bool got = readInt(x, in);
  fuzzing::check(got == model.read(v), "number found differs");
  fuzzing::check(!got ? x == 7 : x == static_cast<Int>(v), "value differs");
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t widths = data[0];
  std::FILE* in = fuzzing::openBytes(data + 1, size - 1);
  if (in == nullptr) return 0;
  Model model{data + 1, size - 1};
  for (int call = 0;; ++call) {
    const bool wide = (widths >> (call % 8)) & 1;
    if (!(wide ? compareOne<std::int64_t>(in, model) : compareOne<std::int32_t>(in, model))) break;
    fuzzing::check(static_cast<long>(model.pos) == std::ftell(in) || model.pos == model.size,
                   "stream position differs");
  }
  std::fclose(in);
  return 0;
}
