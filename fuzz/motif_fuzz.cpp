// The whole motif run on arbitrary bytes as its input file, against the
// reference layer's literal programme on the same bytes: the same lines and
// the same status. Both grow as 2 to the power of a grid's "?" cells and with
// its row count (rows cut short by the end of input repeat the last one), so
// inputs with more than 8 "?" or a number above 64 are passed over.
#include <cstdint>
#include <string>

#include "motif/motif.hpp"
#include "reference/motif.hpp"
#include "testing/fuzz_input.hpp"

namespace {

bool withinBudget(const std::uint8_t* data, std::size_t size) {
  int free_cells = 0;
  long long number = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '?' && ++free_cells > 8) return false;
    if (data[i] >= '0' && data[i] <= '9') {
      number = number * 10 + (data[i] - '0');
      if (number > 64) return false;
    } else {
      number = 0;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!withinBudget(data, size)) return 0;
  const auto bytes = fuzzing::bytesOf(data, size);
  testing_support::Input in(bytes), again(bytes);
  testing_support::Capture out;
  motif::reset();
  const int status = motif::run(in.get(), out.get(), nullptr);
  const reference::motif::Result want = reference::motif::Programme().run(again.get());
  fuzzing::check(status == want.status, "exit status differs from the reference");
  fuzzing::check(out.text() == want.out, "answers differ from the reference");
  return 0;
}
